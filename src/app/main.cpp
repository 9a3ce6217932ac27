#include "app/AppComposition.h"
#include "app/AppDelegate.h"
#include "app/CrashReporter.h"
#include "app/LaunchArguments.h"
#include "app/QtPlatformChoice.h"
#include "platform/SingleInstance.h"
#include "ui/BrandStyle.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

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
    const QString socketPath = SingleInstance::defaultSocketPath(qEnvironmentVariable("DISPLAY"));
    if (SingleInstance::send(socketPath, LaunchArguments::word(*request))) {
        std::printf("ℹ️ Markora is already running: handed it --%s\n", LaunchArguments::word(*request).constData());
        return 0;
    }
    if (*request == LaunchRequest::quit)
        return 0;
    // First, so a crash anywhere after this leaves a log.
    CrashReporter::install(QStringLiteral(MARKORA_VERSION), QStringLiteral(MARKORA_VERSION));
    // A tray program: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    const std::unique_ptr<AppComposition> composition = composeApplication();
    AppDelegate& delegate = *composition->delegate;
    SingleInstance instance(socketPath);
    if (!instance.listen()) {
        std::printf("⚠️ A second start of Markora cannot reach this one: %s\n", qPrintable(instance.errorString()));
        std::fflush(stdout);
    }
    QObject::connect(&instance, &SingleInstance::requested, &delegate, [&delegate](const QByteArray& word) {
        if (const auto later = LaunchArguments::fromWord(word))
            delegate.handleLaunchRequest(*later);
    });
    QTimer::singleShot(0, &delegate, [&delegate, first = *request] {
        delegate.applicationDidFinishLaunching();
        // The first start opens no menu: the tray, or the hotkey, is there for that.
        if (first != LaunchRequest::menu)
            delegate.handleLaunchRequest(first);
    });
    return QApplication::exec();
}
