#include "platform/KeyNames.h"

#include <gtest/gtest.h>

namespace {

struct ShownCase {
    const char* stored;
    const char* shown;
};

class KeyNamesTest : public ::testing::TestWithParam<ShownCase> { };

TEST_P(KeyNamesTest, SpellsOutTheStoredText)
{
    EXPECT_EQ(KeyNames::text(QString::fromUtf8(GetParam().stored)).toStdString(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(, KeyNamesTest,
    ::testing::Values(
        // The texts the program ships: the main hotkey, tool bindings, the editing keys.
        ShownCase{"⌘⇧P", "Super+Shift+P"}, ShownCase{"⌃1", "Ctrl+1"}, ShownCase{"⌘⇧Z", "Super+Shift+Z"},
        ShownCase{"⌘⌫", "Super+Backspace"}, ShownCase{"⌫", "Backspace"}, ShownCase{"⌘⎋", "Super+Esc"},
        ShownCase{"⌘Esc", "Super+Esc"}, ShownCase{"⌘=", "Super+="}, ShownCase{"⌘−", "Super+−"},
        // One order whatever the stored one: bindings store ⌃⌥⇧⌘, the hotkey ⌘⇧⌥⌃.
        ShownCase{"⌃⌥⇧⌘K", "Super+Ctrl+Alt+Shift+K"}, ShownCase{"⌘⇧⌥⌃K", "Super+Ctrl+Alt+Shift+K"},
        ShownCase{"⇧⌃A", "Ctrl+Shift+A"}, ShownCase{"P⌘", "Super+P"}, ShownCase{"⌘⌘P", "Super+P"},
        // The other glyph keys; arrows and other characters stay.
        ShownCase{"⌦", "Delete"}, ShownCase{"⌃↩", "Ctrl+Enter"}, ShownCase{"⇥", "Tab"}, ShownCase{"⌃ ", "Ctrl+Space"},
        ShownCase{"⌘↑", "Super+↑"}, ShownCase{"⌥é", "Alt+é"},
        // What a recorder or a hand-edited file can leave: modifiers alone, nothing, glyphs in a word.
        ShownCase{"⌘⇧", "Super+Shift"}, ShownCase{"", ""}, ShownCase{"⌘⌫⌫", "Super+⌫⌫"}));

TEST(KeyNamesKeysTest, OneEntryPerKeyForKeyCaps)
{
    EXPECT_EQ(KeyNames::keys(QStringLiteral("⌘⇧Z")),
        (QStringList{QStringLiteral("Super"), QStringLiteral("Shift"), QStringLiteral("Z")}));
    EXPECT_EQ(KeyNames::keys(QStringLiteral("⌘Esc")), (QStringList{QStringLiteral("Super"), QStringLiteral("Esc")}));
    EXPECT_TRUE(KeyNames::keys(QString()).isEmpty());
    EXPECT_EQ(KeyNames::modifierNames(),
        (QStringList{QStringLiteral("Super"), QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Shift")}));
}

} // namespace
