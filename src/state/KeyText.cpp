/*
 * Turns key-combination text into a modifier set plus one entry of kKeyTable, and turns a modifier
 * set and key back into text. parse sorts each code point into a modifier symbol or the key part,
 * and the key part must be exactly one code point that the table has once it is ASCII-folded.
 * keyPart and namesUnknownKey expose that key part so callers can refuse multi-character key
 * names. forBinding and forHotkey write the symbols in two different fixed orders. A compile-time
 * check keeps the table lower-case with unique keys and codes, which the folding lookup relies on.
 */
#include "state/KeyText.h"

namespace KeyText {

namespace {

// Pairs a symbol with its flag; the two arrays below hold the same four pairs and differ only in
// the order format writes them.
struct Symbol {
    char32_t symbol;
    KeyModifier modifier;
};

constexpr std::array<Symbol, 4> kBindingOrder{{
    {kControl, KeyModifier::control},
    {kOption, KeyModifier::option},
    {kShift, KeyModifier::shift},
    {kCommand, KeyModifier::command},
}};
constexpr std::array<Symbol, 4> kHotkeyOrder{{
    {kCommand, KeyModifier::command},
    {kShift, KeyModifier::shift},
    {kOption, KeyModifier::option},
    {kControl, KeyModifier::control},
}};

// kBindingOrder serves here only as a set of four symbols, so its order does not change the
// result.
std::optional<KeyModifier> modifierOf(char32_t c)
{
    for (const Symbol& s : kBindingOrder)
        if (s.symbol == c)
            return s.modifier;
    return std::nullopt;
}

std::optional<KeyTableEntry> lookUpCodePoint(char32_t c)
{
    // Only ASCII letters fold: the table is ASCII, and a wider case mapping would let
    // characters such as the Kelvin sign stand for a letter key.
    if (c >= U'A' && c <= U'Z')
        c = c - U'A' + U'a';
    // entry.key goes through unsigned char so it compares as a code point; "P" folds to 'p' and
    // matches {'p', 35}.
    for (const KeyTableEntry& entry : kKeyTable)
        if (char32_t(static_cast<unsigned char>(entry.key)) == c)
            return entry;
    return std::nullopt;
}

// Appends the symbol of each set flag in the array's order, then the upper-cased key:
// command|shift with "p" in hotkey order gives "⌘⇧P".
QString format(const std::array<Symbol, 4>& order, KeyModifiers modifiers, const QString& key)
{
    QString text;
    for (const Symbol& s : order)
        if (modifiers.testFlag(s.modifier))
            text += QString::fromUcs4(&s.symbol, 1);
    return text + key.toUpper();
}

// Lower-case keys are needed because lookUpCodePoint folds only its argument, never the table; a
// repeated key would leave the later entry unreachable.
constexpr bool keyTableIsSound()
{
    for (std::size_t i = 0; i < kKeyTable.size(); ++i) {
        if (kKeyTable[i].key >= 'A' && kKeyTable[i].key <= 'Z')
            return false;
        for (std::size_t j = i + 1; j < kKeyTable.size(); ++j)
            if (kKeyTable[i].key == kKeyTable[j].key || kKeyTable[i].code == kKeyTable[j].code)
                return false;
    }
    return true;
}
static_assert(keyTableIsSound(), "each key once, each code once, lower case only");

} // namespace

// A repeated symbol is ORed in again, so "⌘⌘P" parses like "⌘P"; "", "⌘" and "PQ" have no single
// key and give none.
std::optional<Combination> parse(const QString& text)
{
    KeyModifiers modifiers;
    QList<uint> key;
    for (const char32_t c : text.toUcs4()) {
        if (const auto modifier = modifierOf(c))
            modifiers |= *modifier;
        else
            key.append(c);
    }
    if (key.size() != 1)
        return std::nullopt;
    const auto entry = lookUpCodePoint(char32_t(key.first()));
    if (!entry)
        return std::nullopt;
    return Combination{modifiers, entry->key, entry->code};
}

QString keyPart(const QString& text)
{
    QString key;
    for (const char32_t c : text.toUcs4())
        if (!modifierOf(c))
            key += QString::fromUcs4(&c, 1);
    return key;
}

// "⌘F13" has key part "F13" and counts; an empty or single-character key part never does, even
// when the table lacks it.
bool namesUnknownKey(const QString& text)
{
    const QString key = keyPart(text);
    return key.toUcs4().size() > 1 && !lookUp(key);
}

std::optional<KeyTableEntry> lookUp(const QString& key)
{
    const QList<uint> codePoints = key.toUcs4();
    if (codePoints.size() != 1)
        return std::nullopt;
    return lookUpCodePoint(char32_t(codePoints.first()));
}

QString forBinding(KeyModifiers modifiers, const QString& key)
{
    return format(kBindingOrder, modifiers, key);
}

QString forHotkey(KeyModifiers modifiers, const QString& key)
{
    return format(kHotkeyOrder, modifiers, key);
}

// Shift alone gives false; the flags' AND is tested as a bool.
bool holdsHotkeyModifier(KeyModifiers modifiers)
{
    return modifiers & (KeyModifier::control | KeyModifier::option | KeyModifier::command);
}

} // namespace KeyText
