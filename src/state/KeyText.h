#pragma once

#include "platform/KeyModifiers.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// Key combinations are exchanged as text: modifier symbols, then the key's character, no
// separators ("⌘⇧P", "⌃1"). ⌃ control, ⌥ option, ⇧ shift, ⌘ command.

namespace KeyText {

inline constexpr char32_t kControl = U'⌃';
inline constexpr char32_t kOption = U'⌥';
inline constexpr char32_t kShift = U'⇧';
inline constexpr char32_t kCommand = U'⌘';

// The keys a hotkey can be registered on: one lower-case ASCII character each, with the
// virtual key code of the ANSI layout that the stored texts were made for. Function keys,
// arrows, Return, Tab, Escape, Delete, keypad keys and shifted symbols have no entry.
struct KeyTableEntry {
    char key;
    std::uint32_t code;
};

// clang-format off
inline constexpr std::array<KeyTableEntry, 48> kKeyTable{{
    {'a', 0},  {'s', 1},  {'d', 2},  {'f', 3},  {'h', 4},  {'g', 5},  {'z', 6},  {'x', 7},
    {'c', 8},  {'v', 9},  {'b', 11}, {'q', 12}, {'w', 13}, {'e', 14}, {'r', 15}, {'y', 16},
    {'t', 17}, {'1', 18}, {'2', 19}, {'3', 20}, {'4', 21}, {'6', 22}, {'5', 23}, {'=', 24},
    {'9', 25}, {'7', 26}, {'-', 27}, {'8', 28}, {'0', 29}, {']', 30}, {'o', 31}, {'u', 32},
    {'[', 33}, {'i', 34}, {'p', 35}, {'l', 37}, {'j', 38}, {'\'', 39}, {'k', 40}, {';', 41},
    {'\\', 42}, {',', 43}, {'/', 44}, {'n', 45}, {'m', 46}, {'.', 47}, {'`', 50}, {' ', 49},
}};
// clang-format on

// A key text that names a key of the table.
struct Combination {
    KeyModifiers modifiers;
    char key = 0; // the table's lower-case character; for X11 it is also the keysym
    std::uint32_t code = 0; // the table's virtual key code
};

// Walks the text by code point: each of ⌃⌥⇧⌘, in any order and anywhere, adds its modifier;
// the other characters are the key, looked up in the table ignoring ASCII case. None when there
// is no key, or the table does not have it.
std::optional<Combination> parse(const QString& text);

// The characters of a key text that are not modifier symbols.
QString keyPart(const QString& text);
// A key part of more than one character that the table does not name ("F13", "Enter"): such a
// text is refused whole, never taken for its last character.
bool namesUnknownKey(const QString& text);

// The table's entry for a one-character key text ("P", "p", " "), ignoring ASCII case.
std::optional<KeyTableEntry> lookUp(const QString& key);

// Ctrl, Alt or Super: the main hotkey needs one, or it would fire at every press of its key
// anywhere on the desktop (Shift alone still types).
bool holdsHotkeyModifier(KeyModifiers modifiers);

// A tool binding's text: ⌃⌥⇧⌘ in that order, then the key upper-cased ("⌃⇧A").
QString forBinding(KeyModifiers modifiers, const QString& key);
// The global hotkey's text: ⌘⇧⌥⌃ in that order, then the key upper-cased ("⌘⇧P").
QString forHotkey(KeyModifiers modifiers, const QString& key);

} // namespace KeyText
