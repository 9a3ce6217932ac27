#pragma once

#include <QString>

// Writes one plain-text crash log when the process dies of an uncaught exception or a fatal
// signal, then lets it die as it would have. Everything the handlers need is prepared at
// install, so the signal path only makes calls that are safe inside a signal handler.
class CrashReporter {
public:
    // Call first thing at start, on the main thread. An empty text is logged as "?".
    static void install(const QString& shortVersion, const QString& buildVersion);
    // The application's own version, no build number.
    static void install();

    // $XDG_STATE_HOME/Markora/Logs, else ~/.local/state/Markora/Logs; empty without a home.
    static QString logFolder();
};
