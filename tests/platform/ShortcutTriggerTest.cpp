/*
 * Checks ShortcutTrigger in both directions against tables written out here. forCombination writes
 * the LOGO, SHIFT, ALT and CTRL words in that order and then the keysym name. Its combinations are
 * built from KeyText's stored texts the way the hotkey service builds them. parse accepts the
 * spellings desktops use and rejects any text no hotkey can be on. A trigger written from a
 * combination must parse back into that same combination.
 */
#include "platform/ShortcutTrigger.h"
#include "state/KeyText.h"

#include <gtest/gtest.h>

namespace {

// Each key of the hotkey table with its keysym name, written out here rather than taken from
// the code under test.
struct KeyName {
    char key;
    const char* name;
};
// clang-format off
constexpr KeyName kKeyNames[] = {
    {'a', "a"}, {'s', "s"}, {'d', "d"}, {'f', "f"}, {'h', "h"}, {'g', "g"}, {'z', "z"}, {'x', "x"},
    {'c', "c"}, {'v', "v"}, {'b', "b"}, {'q', "q"}, {'w', "w"}, {'e', "e"}, {'r', "r"}, {'y', "y"},
    {'t', "t"}, {'1', "1"}, {'2', "2"}, {'3', "3"}, {'4', "4"}, {'6', "6"}, {'5', "5"}, {'=', "equal"},
    {'9', "9"}, {'7', "7"}, {'-', "minus"}, {'8', "8"}, {'0', "0"}, {']', "bracketright"}, {'o', "o"}, {'u', "u"},
    {'[', "bracketleft"}, {'i', "i"}, {'p', "p"}, {'l', "l"}, {'j', "j"}, {'\'', "apostrophe"}, {'k', "k"},
    {';', "semicolon"}, {'\\', "backslash"}, {',', "comma"}, {'/', "slash"}, {'n', "n"}, {'m', "m"}, {'.', "period"},
    {'`', "grave"}, {' ', "space"},
};
// clang-format on
static_assert(std::size(kKeyNames) == KeyText::kKeyTable.size());

// Pairs a modifier flag with the word the trigger text uses for it.
struct ModifierWord {
    KeyModifier modifier;
    const char* word;
};
// In the order the hotkey text writes its symbols, ⌘⇧⌥⌃.
constexpr ModifierWord kWords[] = {
    {KeyModifier::command, "LOGO"},
    {KeyModifier::shift, "SHIFT"},
    {KeyModifier::option, "ALT"},
    {KeyModifier::control, "CTRL"},
};

// The combination a stored key text registers, as the hotkey service builds it.
HotkeyCombination fromStoredText(const QString& text)
{
    // A text KeyText cannot parse fails the test and yields an empty combination. The key goes
    // through unsigned char, so a byte above 127 does not turn into a huge char32_t.
    const auto parsed = KeyText::parse(text);
    EXPECT_TRUE(parsed) << qPrintable(text);
    return parsed
        ? HotkeyCombination{NamedKey::none, char32_t(static_cast<unsigned char>(parsed->key)), parsed->modifiers}
        : HotkeyCombination{};
}

} // namespace

// Every key of the table under every set of the four modifiers, stored in either symbol order.
TEST(ShortcutTrigger, EveryTableKeyWithEveryModifierSetReadsInTheShortcutsFormat)
{
    for (const KeyName& k : kKeyNames) {
        const QString key = QString(QLatin1Char(k.key));
        // The 16 values of bits cover every subset of the four modifiers. Words are added in
        // kWords order, so command with control on 'p' gives "LOGO+CTRL+p".
        for (unsigned bits = 0; bits < 16; ++bits) {
            KeyModifiers modifiers;
            QStringList words;
            for (const ModifierWord& w : kWords)
                if (bits & static_cast<unsigned>(w.modifier)) {
                    modifiers |= w.modifier;
                    words << QLatin1String(w.word);
                }
            words << QLatin1String(k.name);
            const QString expected = words.join(QLatin1Char('+'));
            // Both stored forms of a combination must give the same trigger.
            for (const QString& stored : {KeyText::forHotkey(modifiers, key), KeyText::forBinding(modifiers, key)})
                EXPECT_EQ(ShortcutTrigger::forCombination(fromStoredText(stored)), expected) << qPrintable(stored);
        }
    }
}

TEST(ShortcutTrigger, StoredTextsAndNamedKeysGiveTheirTriggers)
{
    const struct {
        HotkeyCombination combination;
        const char* trigger;
    } cases[] = {
        {fromStoredText(QStringLiteral("⌘⇧P")), "LOGO+SHIFT+p"},
        {fromStoredText(QStringLiteral("⇧⌘p")), "LOGO+SHIFT+p"},
        {fromStoredText(QStringLiteral("⌃1")), "CTRL+1"},
        {fromStoredText(QStringLiteral("⌃⌥⇧⌘=")), "LOGO+SHIFT+ALT+CTRL+equal"},
        {fromStoredText(QStringLiteral("P")), "p"},
        {{NamedKey::deleteBackward, 0, KeyModifier::command}, "LOGO+BackSpace"},
        {{NamedKey::deleteForward, 0, KeyModifier::command}, "LOGO+Delete"},
        {{NamedKey::escape, 0, KeyModifier::command}, "LOGO+Escape"},
        // No keysym name: nothing to ask the portal for.
        {{NamedKey::none, U'!', KeyModifier::command}, ""},
        {{NamedKey::none, U'P', KeyModifier::command}, ""},
        {{NamedKey::none, 0, KeyModifier::command}, ""},
    };
    // The stored text "P" reads back as lowercase p and gets a name, while a raw combination
    // holding U'P', '!' or 0 has no keysym name and gives an empty trigger.
    for (const auto& c : cases)
        EXPECT_EQ(ShortcutTrigger::forCombination(c.combination), QString::fromUtf8(c.trigger)) << c.trigger;
}

TEST(ShortcutTrigger, ReadsWhatDesktopsWriteAndRefusesWhatNoHotkeyIsOn)
{
    const HotkeyCombination superShiftP{NamedKey::none, U'p', KeyModifier::command | KeyModifier::shift};
    const HotkeyCombination controlEquals{NamedKey::none, U'=', KeyModifier::control};
    const HotkeyCombination altSpace{NamedKey::none, U' ', KeyModifier::option};
    const HotkeyCombination superEscape{NamedKey::escape, 0, KeyModifier::command};
    // Modifier names, letter case and spaces vary freely, and Esc means Escape. Function keys,
    // unknown modifiers, a missing or doubled key, modifiers alone, two shortcuts, and letters
    // outside the table give nullopt.
    const struct {
        const char* text;
        std::optional<HotkeyCombination> combination;
    } cases[] = {
        {"LOGO+SHIFT+p", superShiftP},
        {"Meta+Shift+P", superShiftP},
        {"Shift+Super+p", superShiftP},
        {" shift + logo + P ", superShiftP},
        {"Ctrl+=", controlEquals},
        {"CTRL+equal", controlEquals},
        {"Control+Equal", controlEquals},
        {"Alt+Space", altSpace},
        {"Meta+Esc", superEscape},
        {"LOGO+Escape", superEscape},
        {"", std::nullopt},
        {"Ctrl+F5", std::nullopt},
        {"Hyper+P", std::nullopt},
        {"Ctrl+", std::nullopt},
        {"Ctrl++", std::nullopt},
        {"Ctrl+Shift", std::nullopt},
        {"Meta+P, Ctrl+K", std::nullopt},
        {"Ctrl+Alt+Ü", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortcutTrigger::parse(QString::fromUtf8(c.text)), c.combination) << c.text;
}

TEST(ShortcutTrigger, ATriggerReadsBackAsTheCombinationItWasWrittenFrom)
{
    // Uses Ctrl+Alt on every table key, so each keysym name written must parse back to its key.
    for (const KeyText::KeyTableEntry& entry : KeyText::kKeyTable) {
        const HotkeyCombination combination{NamedKey::none, char32_t(static_cast<unsigned char>(entry.key)),
            KeyModifier::control | KeyModifier::option};
        EXPECT_EQ(ShortcutTrigger::parse(ShortcutTrigger::forCombination(combination)), combination) << entry.key;
    }
}
