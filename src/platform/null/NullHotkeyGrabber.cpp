#include "platform/null/NullHotkeyGrabber.h"

#include "platform/HotkeyRegistry.h"

int NullHotkeyGrabber::grab(const HotkeyCombination& combination, const HotkeyName&)
{
    ++m_grabCalls;
    if (m_taken.contains(combination))
        return HotkeyRegistry::kHotKeyExistsError;
    m_held.append(combination);
    return HotkeyRegistry::kNoError;
}

void NullHotkeyGrabber::ungrab(const HotkeyCombination& combination)
{
    m_held.removeOne(combination);
}

int NullHotkeyGrabber::probe(const HotkeyCombination& combination)
{
    return m_taken.contains(combination) ? HotkeyRegistry::kHotKeyExistsError : HotkeyRegistry::kNoError;
}

void NullHotkeyGrabber::press(const HotkeyCombination& combination)
{
    if (m_held.contains(combination) && onPressed)
        onPressed(combination);
}
