#pragma once

#include "platform/HotkeyGrabber.h"

#include <QList>

#include <functional>
#include <optional>

// The one process-wide table of system-wide hotkeys. Each combination is held at most once,
// and a press is offered to the installed handlers, newest first, until one takes it.
class HotkeyRegistry {
public:
    static constexpr int kNoError = 0;
    // The combination is held already, by this process or by another program.
    static constexpr int kHotKeyExistsError = -9878;
    // The key cannot be produced on this keyboard.
    static constexpr int kHotKeyInvalidError = -9879;

    using HotkeyRef = quint64;
    using HandlerRef = quint64;
    // Answers true when it owns the identifier.
    using Handler = std::function<bool(quint32 identifier)>;

    // Without a grabber every registration succeeds and nothing is ever pressed.
    void setGrabber(HotkeyGrabber* grabber);
    HotkeyGrabber* grabber() const { return m_grabber; }

    // A status (kNoError on success) and, on success, the reference to unregister with.
    int registerHotKey(
        const HotkeyCombination& combination, quint32 identifier, HotkeyRef* ref, const HotkeyName& name = {});
    void unregisterHotKey(HotkeyRef ref);
    bool isRegistered(const HotkeyCombination& combination) const;
    // Whether another program holds the combination: kNoError when it is free or already ours.
    // Nothing is kept, and a suspended grab stays given back.
    int probe(const HotkeyCombination& combination) const;

    // While a key recorder listens, the grabs go back to the desktop so that the keys reach the
    // focused window; registrations stay and are grabbed again when the last suspension ends.
    // Calls nest; each suspendGrabs() needs one resumeGrabs().
    void suspendGrabs();
    void resumeGrabs();
    bool grabsSuspended() const { return m_suspensions > 0; }

    HandlerRef installHandler(Handler handler);
    void removeHandler(HandlerRef ref);
    int handlerCount() const { return int(m_handlers.size()); }

    // A press of a registered combination: true when some handler took it.
    bool dispatch(const HotkeyCombination& combination);

private:
    struct Entry {
        HotkeyRef ref;
        HotkeyCombination combination;
        quint32 identifier;
        HotkeyName name;
    };
    struct HandlerEntry {
        HandlerRef ref;
        Handler handler;
    };
    HotkeyGrabber* m_grabber = nullptr;
    QList<Entry> m_entries;
    QList<HandlerEntry> m_handlers;
    quint64 m_nextRef = 1;
    int m_suspensions = 0;
};
