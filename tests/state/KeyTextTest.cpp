/*
 * Tests how KeyText reads and writes shortcut texts made of modifier symbols and one key. A
 * parameterised suite checks parse() against each case's modifier set, table character and code.
 * Other tests cover keyPart and namesUnknownKey, single-character lookUp, and the two symbol
 * orders of forBinding and forHotkey. The last test runs every four-bit modifier value through
 * both formats and back. The expected codes are written into the cases, so they must agree with
 * KeyText::kKeyTable.
 */
#include "state/KeyText.h"

#include <gtest/gtest.h>

namespace {

// Default construction gives the empty modifier set.
constexpr KeyModifiers kNone;
// All four modifiers, for the cases that use every symbol.
constexpr KeyModifiers kAll = KeyModifier::control | KeyModifier::option | KeyModifier::shift | KeyModifier::command;

// One parse expectation; when parses is false, the remaining fields are not checked.
struct ParseCase {
    const char* text; // UTF-8
    bool parses;
    KeyModifiers modifiers;
    // The key as the table holds it, in lower case, even when the text uses upper case.
    char key;
    std::uint32_t code;
};

// Lets gtest print a failing case as its quoted text instead of its raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class KeyTextParse : public ::testing::TestWithParam<ParseCase> { };

} // namespace

TEST_P(KeyTextParse, GivesModifiersAndTheTableKey)
{
    const ParseCase& c = GetParam();
    // Texts are UTF-8 literals, so they are decoded first; each modifier symbol is then a single
    // code point.
    const auto parsed = KeyText::parse(QString::fromUtf8(c.text));
    ASSERT_EQ(parsed.has_value(), c.parses) << c.text;
    // A case expected to fail ends here, once the failure itself has been confirmed.
    if (!parsed)
        return;
    EXPECT_EQ(parsed->modifiers, c.modifiers) << c.text;
    EXPECT_EQ(parsed->key, c.key) << c.text;
    EXPECT_EQ(parsed->code, c.code) << c.text;
}

// clang-format off
const ParseCase kParseCases[] = {
    {"⌘⇧P",   true,  KeyModifier::command | KeyModifier::shift, 'p', 35},
    {"⇧⌘p",   true,  KeyModifier::command | KeyModifier::shift, 'p', 35},  // any order, any case
    {"⌃1",    true,  KeyModifier::control, '1', 18},
    {"P",     true,  kNone, 'p', 35},                                      // no modifier needed
    {"P⌘",    true,  KeyModifier::command, 'p', 35},                       // symbols count anywhere
    {"⌘⌘P",   true,  KeyModifier::command, 'p', 35},                       // a repeated symbol adds nothing
    {"⌃⌥⇧⌘ ", true,  kAll, ' ', 49},                                       // space is a key
    {"⌥`",    true,  KeyModifier::option, '`', 50},
    {"⌃\\",   true,  KeyModifier::control, '\\', 42},
    {"⌘AB",   false, kNone, 0, 0},                                         // a key of two characters is no key
    {"⌘F1",   false, kNone, 0, 0},                                         // a name the table does not hold
    {"⌘⇧F13", false, kNone, 0, 0},                                         // not Super+Shift+3
    {"⌘⇧Enter", false, kNone, 0, 0},                                       // not Super+Shift+R
    {"",      false, kNone, 0, 0},
    {"⌘⇧",    false, kNone, 0, 0},                                         // modifiers only
    {"⌘!",    false, kNone, 0, 0},                                         // shifted symbol: not in the table
    {"⌘P!",   false, kNone, 0, 0},
    {"⌘é",    false, kNone, 0, 0},
    {"⌘😀",   false, kNone, 0, 0},
    {"⌘\u212A", false, kNone, 0, 0},                                       // Kelvin sign is not K
    {"⌘\u0130", false, kNone, 0, 0},                                       // dotted capital I is not i
    {"⌘\t",   false, kNone, 0, 0},
    {"⌘p\u0301", false, kNone, 0, 0},                                      // a combining mark is the last code point
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Texts, KeyTextParse, ::testing::ValuesIn(kParseCases));

// Each entry must parse alone, upper-cased, and after ⌃. Characters with no case, such as digits,
// give the same text twice.
TEST(KeyText, EveryTableKeyParsesInEitherCase)
{
    for (const KeyText::KeyTableEntry& entry : KeyText::kKeyTable) {
        const QString key = QString(QLatin1Char(entry.key));
        for (const QString& text : {key, key.toUpper(), QStringLiteral("⌃") + key.toUpper()}) {
            const auto parsed = KeyText::parse(text);
            ASSERT_TRUE(parsed.has_value()) << text.toStdString();
            EXPECT_EQ(parsed->code, entry.code) << text.toStdString();
            EXPECT_EQ(parsed->key, entry.key);
        }
    }
}

// keyPart removes modifier symbols wherever they sit and keeps the rest in order, so "⌘F⇧13"
// leaves "F13". In these cases namesUnknownKey is true only where more than one character is left.
TEST(KeyText, TellsANamedKeyTheTableLacksFromAnyOtherText)
{
    const struct {
        const char* text;
        const char* key;
        bool unknownName;
    } cases[] = {
        {"⌘⇧F13", "F13", true},
        {"⌘⇧Enter", "Enter", true},
        {"⌘F⇧13", "F13", true}, // symbols anywhere, the key is what is left
        {"⌘⇧P", "P", false},
        {"⌃é", "é", false}, // one character: simply not a table key
        {"⌘⇧", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyText::keyPart(QString::fromUtf8(c.text)), QString::fromUtf8(c.key)) << c.text;
        EXPECT_EQ(KeyText::namesUnknownKey(QString::fromUtf8(c.text)), c.unknownName) << c.text;
    }
}

TEST(KeyText, LooksUpOneCharacterOnly)
{
    // Lookup ignores case for a single character, so "P" and "p" share code 35. Longer or empty
    // text, a shifted symbol and a modifier symbol have no entry.
    EXPECT_EQ(KeyText::lookUp(QStringLiteral("P"))->code, 35U);
    EXPECT_EQ(KeyText::lookUp(QStringLiteral("p"))->code, 35U);
    EXPECT_EQ(KeyText::lookUp(QStringLiteral(" "))->code, 49U);
    for (const char* text : {"!", "F1", "", "pp", "⌘"})
        EXPECT_FALSE(KeyText::lookUp(QString::fromUtf8(text)).has_value()) << text;
}

// forBinding writes ⌃⌥⇧⌘ and forHotkey writes ⌘⇧⌥⌃, however the flags were combined. Both
// upper-case the key, and with no modifiers the key stands alone.
TEST(KeyText, FormatsBindingsAndHotkeysInTheirOwnOrder)
{
    EXPECT_EQ(KeyText::forBinding(KeyModifier::control, QStringLiteral("1")), QStringLiteral("⌃1"));
    EXPECT_EQ(
        KeyText::forBinding(KeyModifier::shift | KeyModifier::control, QStringLiteral("a")), QStringLiteral("⌃⇧A"));
    EXPECT_EQ(KeyText::forBinding(kAll, QStringLiteral("k")), QStringLiteral("⌃⌥⇧⌘K"));
    EXPECT_EQ(KeyText::forHotkey(kAll, QStringLiteral("p")), QStringLiteral("⌘⇧⌥⌃P"));
    EXPECT_EQ(
        KeyText::forHotkey(KeyModifier::shift | KeyModifier::command, QStringLiteral("p")), QStringLiteral("⌘⇧P"));
    EXPECT_EQ(KeyText::forHotkey(kNone, QStringLiteral(" ")), QStringLiteral(" "));
}

TEST(KeyText, EveryModifierSetSurvivesFormatAndParse)
{
    // Each value from 0 to 15 becomes a modifier set, and both formats must parse back to that
    // same set with the key 'm'.
    for (unsigned bits = 0; bits < 16; ++bits) {
        const KeyModifiers modifiers = KeyModifiers::fromInt(int(bits));
        for (const QString& text :
            {KeyText::forBinding(modifiers, QStringLiteral("m")), KeyText::forHotkey(modifiers, QStringLiteral("m"))}) {
            const auto parsed = KeyText::parse(text);
            ASSERT_TRUE(parsed.has_value()) << text.toStdString();
            EXPECT_EQ(parsed->modifiers, modifiers) << text.toStdString();
            EXPECT_EQ(parsed->key, 'm');
        }
    }
}
