#include "app/AppDelegate.h"
#include "app/CrashReporter.h"
#include "app/ExportManager.h"
#include "app/HotkeyServiceChoice.h"
#include "app/LaunchArguments.h"
#include "app/OverlayWindowManager.h"
#include "app/QtPlatformChoice.h"
#include "platform/JsonFilePreferences.h"
#include "platform/SafeFile.h"
#include "platform/SingleInstance.h"
#include "platform/null/NullPlatform.h"
#include "platform/x11/X11Platform.h"
#include "state/AnnotationFile.h"
#include "state/SettingsStore.h"
#include "state/ToolBindingsStore.h"
#include "ui/BrandStyle.h"
#include "ui/FloatingToolbar.h"
#include "ui/ToolbarPanelView.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/settings/SettingsWindow.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

ExportManager::ExportFormat exportFormatFor(FloatingToolbar::ExportFormat format)
{
    switch (format) {
    case FloatingToolbar::ExportFormat::png:
        return ExportManager::ExportFormat::png;
    case FloatingToolbar::ExportFormat::pdf:
        return ExportManager::ExportFormat::pdf;
    case FloatingToolbar::ExportFormat::jpeg:
        return ExportManager::ExportFormat::jpeg;
    }
    return ExportManager::ExportFormat::png;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!QtPlatformChoice::apply())
        return 1;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Markora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MARKORA_VERSION));
    // What the settings window's About card shows as the build and the application's identifier.
    app.setProperty("buildVersion", QStringLiteral(MARKORA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("markora"));
    QApplication::setWindowIcon(BrandStyle::applicationIcon());

    const std::optional<LaunchRequest> request = LaunchArguments::parse(QCoreApplication::arguments().mid(1));
    if (!request) {
        std::fprintf(stderr, "%s", LaunchArguments::usage().toUtf8().constData());
        return 2;
    }
    // Started again (from the menu, say): the running Markora does what was asked, this one ends.
    SingleInstance instance(SingleInstance::defaultSocketPath(qEnvironmentVariable("DISPLAY")));
    switch (instance.claim(LaunchArguments::word(*request))) {
    case SingleInstance::Start::handedOver:
        std::printf("ℹ️ Markora is already running: handed it --%s\n", LaunchArguments::word(*request).constData());
        return 0;
    case SingleInstance::Start::failed:
        std::fprintf(stderr, "❌ Could not reach the running Markora: %s\n", qPrintable(instance.errorString()));
        return 1;
    case SingleInstance::Start::run:
        break;
    }
    if (*request == LaunchRequest::quit)
        return 0;
    if (!instance.listen()) {
        std::printf("⚠️ A second start of Markora cannot reach this one: %s\n", qPrintable(instance.errorString()));
        std::fflush(stdout);
    }
    // A size limit or a full disk fails the write, which the file layer reports; it must not
    // end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    SafeFile::removeLeftovers({QDir(JsonFilePreferences::defaultFolder()).filePath(QStringLiteral("preferences.json")),
        QDir(AnnotationFile::defaultFolder()).filePath(QStringLiteral("annotations.json"))});
    // First, so a crash anywhere after this leaves a log.
    CrashReporter::install(QStringLiteral(MARKORA_VERSION), QStringLiteral(MARKORA_VERSION));
    // A tray program: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One preferences store for every reader, with the defaults registered before anything reads.
    JsonFilePreferences preferences;
    Preferences::setShared(&preferences);
    SettingsStore::registerDefaults(preferences);

    if (!X11Platform::install()) {
        NullPlatform::install();
        std::printf("⚠️ Not on an X11 display: no system-wide hotkeys\n");
        std::fflush(stdout);
    }
    HotkeyServiceChoice::apply();

    ExportManager exportManager;
    OverlayWindowManager::setToolbarContentFactory([&exportManager](DrawingState& state, InteractionModeManager& mode,
                                                       std::function<void(QSizeF)> onSizeChange,
                                                       std::function<void()> onClose) -> QWidget* {
        auto* panel = new ToolbarPanelView(
            state, mode, [onSizeChange](QSize size) { onSizeChange(QSizeF(size)); }, std::move(onClose));
        panel->toolbar()->setExportHandler([&exportManager, &state](FloatingToolbar::ExportFormat format, QSizeF size) {
            exportManager.showExportPanel(state, exportFormatFor(format), size);
        });
        return panel;
    });

    AppDelegate delegate;
    delegate.setSettingsFactory([] { return new SettingsWindow(ToolBindingsStore::shared()); });
    delegate.setOnboardingFactory(
        [](std::function<void()> onDismiss) { return OnboardingView::createWindow(std::move(onDismiss)); });
    QObject::connect(&instance, &SingleInstance::requested, &delegate, [&delegate](const QByteArray& word) {
        if (const auto later = LaunchArguments::fromWord(word)) {
            std::printf("📨 A later start asked for --%s\n", word.constData());
            std::fflush(stdout);
            delegate.handleLaunchRequest(*later);
        }
    });
    QTimer::singleShot(0, &delegate, [&delegate, &instance, first = *request] {
        delegate.applicationDidFinishLaunching();
        // The first start opens no menu: the tray, or the hotkey, is there for that.
        if (first != LaunchRequest::menu)
            delegate.handleLaunchRequest(first);
        // Later starts' requests waited until there is something to act on them.
        instance.startAccepting();
    });
    return QApplication::exec();
}
