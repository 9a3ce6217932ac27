#pragma once

#include <QFlags>

// The four modifiers a shortcut can carry: command is Super on Linux, option is Alt.
enum class KeyModifier : unsigned {
    shift = 1u << 0,
    control = 1u << 1,
    option = 1u << 2,
    command = 1u << 3,
};
Q_DECLARE_FLAGS(KeyModifiers, KeyModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(KeyModifiers)
