#pragma once

#include "platform/KeyPress.h"

#include <cstdint>

// Between our key values and the X keyboard: modifier masks and key symbols.
namespace X11KeyMapping {
// Super is Mod4 and Alt is Mod1 on every common X keyboard map.
std::uint16_t modifierMask(KeyModifiers modifiers);
KeyModifiers modifiersFromMask(std::uint16_t mask);
// The modifiers a grab cares about; Caps Lock, Num Lock and the rest are left out.
std::uint16_t relevantMask();

// 0 when the combination has no key symbol.
std::uint32_t keysym(const HotkeyCombination& combination);
KeyPress keyPress(std::uint32_t keysym, std::uint16_t mask);
} // namespace X11KeyMapping
