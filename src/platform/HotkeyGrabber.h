#pragma once

#include "platform/KeyPress.h"

#include <functional>

// The desktop's system-wide key grab: X11 in the program, a fake in tests.
class HotkeyGrabber {
public:
    virtual ~HotkeyGrabber() = default;

    // 0 when the combination is now ours, else a status (see HotkeyRegistry).
    virtual int grab(const HotkeyCombination& combination) = 0;
    virtual void ungrab(const HotkeyCombination& combination) = 0;

    // Called by the grabber for every press (not auto-repeat) of a grabbed combination.
    std::function<void(const HotkeyCombination&)> onPressed;
};
