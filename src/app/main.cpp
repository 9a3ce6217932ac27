#include "app/AppDelegate.h"
#include "platform/JsonFilePreferences.h"
#include "platform/null/NullPlatform.h"
#include "platform/x11/X11Platform.h"
#include "state/SettingsStore.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Markora"));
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

    AppDelegate delegate;
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return QApplication::exec();
}
