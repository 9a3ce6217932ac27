/*
 * Converts hotkey combinations to and from the text triggers desktops use. forCombination writes
 * one form: modifiers in a fixed order, then the key's keysym-style name, joined by "+". parse
 * reads that form and common variants, with modifier aliases and key names in any letter case.
 * Only letters, digits, the listed punctuation and the three named keys count as keys; anything
 * else gives an empty string or none.
 */
#include "platform/ShortcutTrigger.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace ShortcutTrigger {

namespace {

struct ModifierWord {
    KeyModifier modifier;
    const char* word;
};

// The hotkey text's order, ⌘⇧⌥⌃: "⌘⇧P" reads "LOGO+SHIFT+p".
constexpr std::array<ModifierWord, 4> kModifierOrder{{
    {KeyModifier::command, "LOGO"},
    {KeyModifier::shift, "SHIFT"},
    {KeyModifier::option, "ALT"},
    {KeyModifier::control, "CTRL"},
}};

// Other names desktops give the same modifiers.
struct ModifierAlias {
    const char* word;
    KeyModifier modifier;
};
// Matched without regard to case, so "Super", "META" and "Primary" all parse.
constexpr std::array<ModifierAlias, 11> kModifierAliases{{
    {"logo", KeyModifier::command},
    {"super", KeyModifier::command},
    {"meta", KeyModifier::command},
    {"win", KeyModifier::command},
    {"shift", KeyModifier::shift},
    {"alt", KeyModifier::option},
    {"option", KeyModifier::option},
    {"ctrl", KeyModifier::control},
    {"control", KeyModifier::control},
    {"primary", KeyModifier::control},
    {"cmd", KeyModifier::command},
}};

// Keysym names of the keys whose character is not its own name.
struct KeysymName {
    char32_t character;
    const char* name;
};
// forCombination writes these names; parse accepts the name or the bare character, so "minus" and
// "-" read the same.
constexpr std::array<KeysymName, 12> kKeysymNames{{
    {U'=', "equal"},
    {U'-', "minus"},
    {U']', "bracketright"},
    {U'[', "bracketleft"},
    {U'\'', "apostrophe"},
    {U';', "semicolon"},
    {U'\\', "backslash"},
    {U',', "comma"},
    {U'/', "slash"},
    {U'.', "period"},
    {U'`', "grave"},
    {U' ', "space"},
}};

struct NamedKeyName {
    NamedKey key;
    const char* name;
    const char* alias;
};
// The first name is written; parse accepts either, in any case.
constexpr std::array<NamedKeyName, 3> kNamedKeys{{
    {NamedKey::deleteBackward, "BackSpace", "Backspace"},
    {NamedKey::deleteForward, "Delete", "Del"},
    {NamedKey::escape, "Escape", "Esc"},
}};

bool isKeyCharacter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
}

// An unknown word here makes the whole parse fail.
std::optional<KeyModifier> modifierFor(const QString& word)
{
    for (const ModifierAlias& alias : kModifierAliases)
        if (word.compare(QLatin1String(alias.word), Qt::CaseInsensitive) == 0)
            return alias.modifier;
    return std::nullopt;
}

// The key part of a trigger; fills `combination` and answers whether it is a key of ours.
bool readKey(const QString& word, HotkeyCombination& combination)
{
    for (const NamedKeyName& named : kNamedKeys)
        if (word.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0
            || word.compare(QLatin1String(named.alias), Qt::CaseInsensitive) == 0) {
            combination.named = named.key;
            return true;
        }
    for (const KeysymName& symbol : kKeysymNames)
        if (word.compare(QLatin1String(symbol.name), Qt::CaseInsensitive) == 0) {
            combination.character = symbol.character;
            return true;
        }
    // After named keys and keysym names, exactly one character must remain: "F1" or "Tab" fail
    // here.
    const QList<uint> codePoints = word.toUcs4();
    if (codePoints.size() != 1)
        return false;
    char32_t c = codePoints.first();
    // Upper-case letters fold to lower case, so "Ctrl+P" parses like "Ctrl+p"; the written form
    // always uses lower case.
    if (c >= U'A' && c <= U'Z')
        c = c - U'A' + U'a';
    const bool symbol
        = std::any_of(kKeysymNames.begin(), kKeysymNames.end(), [c](const KeysymName& s) { return s.character == c; });
    if (!isKeyCharacter(c) && !symbol)
        return false;
    combination.character = c;
    return true;
}

} // namespace

QString forCombination(const HotkeyCombination& combination)
{
    QString key;
    // A named key goes first, then a keysym name, and only then a bare letter or digit; any other
    // character leaves the key empty, and the empty result means no trigger exists for it.
    for (const NamedKeyName& named : kNamedKeys)
        if (named.key == combination.named && combination.named != NamedKey::none)
            key = QLatin1String(named.name);
    if (combination.named == NamedKey::none) {
        for (const KeysymName& symbol : kKeysymNames)
            if (symbol.character == combination.character)
                key = QLatin1String(symbol.name);
        if (key.isEmpty() && isKeyCharacter(combination.character))
            key = QString::fromUcs4(&combination.character, 1);
    }
    if (key.isEmpty())
        return {};
    QStringList parts;
    // Command and shift with 'p' give "LOGO+SHIFT+p", whatever order the flags were set in.
    for (const ModifierWord& m : kModifierOrder)
        if (combination.modifiers.testFlag(m.modifier))
            parts << QLatin1String(m.word);
    parts << key;
    return parts.join(QLatin1Char('+'));
}

std::optional<HotkeyCombination> parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A list ("Meta+P, Ctrl+K") names several combinations.
    if (trimmed.isEmpty() || trimmed.contains(QLatin1String(", ")))
        return std::nullopt;
    // Every word but the last must be a modifier and the last is the key; repeated modifiers
    // merge. "Ctrl++" splits into "Ctrl", "" and "", and the empty word is no modifier, so the
    // plus key cannot be parsed.
    const QStringList words = trimmed.split(QLatin1Char('+'));
    HotkeyCombination combination;
    for (int i = 0; i < words.size() - 1; ++i) {
        const auto modifier = modifierFor(words[i].trimmed());
        if (!modifier)
            return std::nullopt;
        combination.modifiers |= *modifier;
    }
    // Modifiers alone, such as "Ctrl+Shift", fail here: "Shift" is no key.
    if (!readKey(words.last().trimmed(), combination))
        return std::nullopt;
    return combination;
}

} // namespace ShortcutTrigger
