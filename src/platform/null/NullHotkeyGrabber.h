#pragma once

#include "platform/HotkeyGrabber.h"

#include <QList>

// Grabs nothing on any desktop: it remembers what it holds, refuses what it is told is taken
// by another program, and presses keys when asked. Serves tests and runs without X11.
class NullHotkeyGrabber final : public HotkeyGrabber {
public:
    int grab(const HotkeyCombination& combination, const HotkeyName& name) override;
    void ungrab(const HotkeyCombination& combination) override;
    int probe(const HotkeyCombination& combination) override;

    // Another program holds it: grabbing it fails as on X11.
    void takeByOtherProgram(const HotkeyCombination& combination) { m_taken.append(combination); }
    // Runs the press only if we hold the combination, as a real grab would.
    void press(const HotkeyCombination& combination);

    const QList<HotkeyCombination>& held() const { return m_held; }
    int grabCalls() const { return m_grabCalls; }

private:
    QList<HotkeyCombination> m_held;
    QList<HotkeyCombination> m_taken;
    int m_grabCalls = 0;
};
