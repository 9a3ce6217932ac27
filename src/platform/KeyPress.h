#pragma once

#include "platform/KeyModifiers.h"

#include <QString>

// Keys that have no character of their own.
enum class NamedKey {
    none,
    deleteBackward,
    deleteForward,
    escape,
};

// One key-down as the key monitors see it, whichever window or program had the focus.
struct KeyPress {
    NamedKey named = NamedKey::none;
    // The key's character on the keyboard's base level, as if no modifier were held.
    QString charactersIgnoringModifiers;
    KeyModifiers modifiers;
};

// A combination to grab system-wide: a character key (lower case) or a named key.
struct HotkeyCombination {
    NamedKey named = NamedKey::none;
    char32_t character = 0;
    KeyModifiers modifiers;

    friend bool operator==(const HotkeyCombination&, const HotkeyCombination&) = default;
};
