#pragma once

#include <QtGlobal>

// Our key values: the virtual key codes of the ANSI layout that stored shortcut texts were
// made for. Character keys take theirs from the hotkey key table; these are the ones the
// editing keys use by name.
namespace KeyCodes {
inline constexpr quint32 z = 6;
inline constexpr quint32 w = 13;
inline constexpr quint32 equals = 24;
inline constexpr quint32 minus = 27;
inline constexpr quint32 p = 35;
inline constexpr quint32 deleteBackward = 51;
inline constexpr quint32 escape = 53;
inline constexpr quint32 deleteForward = 117;
} // namespace KeyCodes
