#pragma once

#include "platform/KeyPress.h"

#include <QString>

#include <functional>

// How a desktop that lists an application's shortcuts to the user shows one of ours. The id
// stays the same when the keys change.
struct HotkeyName {
    QString id;
    QString description;
    // Held for the whole run, as the main hotkey is, rather than only while the overlay is
    // shown. A desktop that binds a set of shortcuts only once keeps the two in sets of their own.
    bool lasting = false;
};

// The desktop's system-wide key grab: X11 or the desktop's shortcuts portal in the program, a
// fake in tests.
class HotkeyGrabber {
public:
    virtual ~HotkeyGrabber() = default;

    // 0 when the combination is now ours, else a status (see HotkeyRegistry). A grabber that
    // answers later reports a refusal itself.
    virtual int grab(const HotkeyCombination& combination, const HotkeyName& name) = 0;
    virtual void ungrab(const HotkeyCombination& combination) = 0;
    // What grab() would answer now, holding nothing afterwards. A grabber that cannot ask
    // without binding the keys answers 0.
    virtual int probe(const HotkeyCombination&) { return 0; }

    // Called by the grabber for every press (not auto-repeat) of a grabbed combination.
    std::function<void(const HotkeyCombination&)> onPressed;
};
