#include "app/AppComposition.h"
#include "app/AppDelegate.h"
#include "app/CrashReporter.h"
#include "app/LaunchArguments.h"
#include "app/QtPlatformChoice.h"
#include "platform/JsonFilePreferences.h"
#include "platform/SafeFile.h"
#include "platform/Scheduler.h"
#include "platform/SingleInstance.h"
#include "state/AnnotationFile.h"
#include "ui/BrandStyle.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (!QtPlatformChoice::apply())
        return 1;
    QApplication app(argc, argv);
    QtPlatformChoice::started();
    // The xcb platform turns this on as the application starts, and then drops every queued
    // pointer motion but the last: a stroke needs each sample that queued while the program was busy.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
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

    const std::unique_ptr<AppComposition> composition = composeApplication();
    AppDelegate& delegate = *composition->delegate;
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
