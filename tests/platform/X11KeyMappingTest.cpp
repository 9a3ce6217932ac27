/*
 * Tests how shortcut modifiers map to X core modifier masks and back, with the masks written out
 * as numbers so a wrong constant in the mapping shows. Lock and Mod2 count as no shortcut modifier
 * and are kept out of the relevant mask. It also checks key symbols derived from combinations,
 * with 0 for a character that has none, and KeyPress values built from a symbol and a state mask.
 */
#include "platform/x11/X11KeyMapping.h"

#include <gtest/gtest.h>

namespace {

// X protocol masks, written out so a wrong constant in the mapping shows.
constexpr std::uint16_t kShift = 1, kLock = 2, kControl = 4, kMod1 = 8, kMod2 = 16, kMod4 = 64;

// One mapping checked in both directions, so it must be one-to-one for every listed case.
struct ModifierCase {
    KeyModifiers modifiers;
    std::uint16_t mask;
};

class ModifierMaskTest : public ::testing::TestWithParam<ModifierCase> { };

TEST_P(ModifierMaskTest, MapsBothWays)
{
    EXPECT_EQ(X11KeyMapping::modifierMask(GetParam().modifiers), GetParam().mask);
    EXPECT_EQ(X11KeyMapping::modifiersFromMask(GetParam().mask), GetParam().modifiers);
}

// Command maps to Mod4 and option to Mod1; the last case sets all four modifiers at once, and the
// empty case maps to 0.
INSTANTIATE_TEST_SUITE_P(, ModifierMaskTest,
    ::testing::Values(ModifierCase{{}, 0}, ModifierCase{KeyModifier::command, kMod4},
        ModifierCase{KeyModifier::shift, kShift}, ModifierCase{KeyModifier::option, kMod1},
        ModifierCase{KeyModifier::control, kControl},
        ModifierCase{KeyModifier::command | KeyModifier::shift, std::uint16_t(kMod4 | kShift)},
        ModifierCase{KeyModifier::control | KeyModifier::option | KeyModifier::shift | KeyModifier::command,
            std::uint16_t(kControl | kMod1 | kShift | kMod4)}));

TEST(X11KeyMappingTest, LockModifiersAreNoShortcutModifiers)
{
    // With only Lock and Mod2 set, the mask reads as no modifiers, and relevantMask shares no bit
    // with them.
    EXPECT_EQ(X11KeyMapping::modifiersFromMask(kLock | kMod2), KeyModifiers{});
    EXPECT_EQ(X11KeyMapping::relevantMask() & (kLock | kMod2), 0);
}

TEST(X11KeyMappingTest, KeySymbolsOfCharactersAndNamedKeys)
{
    struct Case {
        HotkeyCombination combination;
        std::uint32_t keysym;
    };
    // Upper and lower case give the same symbol; a character without a Latin-1 symbol and an empty
    // combination both give 0.
    const Case cases[] = {
        {{NamedKey::none, U'p', {}}, 0x70},
        {{NamedKey::none, U'P', {}}, 0x70}, // upper case grabs the same key
        {{NamedKey::none, U' ', {}}, 0x20},
        {{NamedKey::none, U'=', {}}, 0x3d},
        {{NamedKey::deleteBackward, 0, {}}, 0xff08},
        {{NamedKey::deleteForward, 0, {}}, 0xffff},
        {{NamedKey::escape, 0, {}}, 0xff1b},
        {{NamedKey::none, U'⌘', {}}, 0}, // no Latin-1 key symbol
        {{NamedKey::none, 0, {}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(X11KeyMapping::keysym(c.combination), c.keysym) << unsigned(c.combination.character);
}

TEST(X11KeyMappingTest, KeyPressFromASymbolAndState)
{
    // Control plus Lock gives control alone, and the character comes back in lower case as "p".
    const KeyPress p = X11KeyMapping::keyPress(0x50, kControl | kLock);
    EXPECT_EQ(p.named, NamedKey::none);
    EXPECT_EQ(p.charactersIgnoringModifiers, QStringLiteral("p"));
    EXPECT_EQ(p.modifiers, KeyModifiers(KeyModifier::control));

    // A named key brings no characters; Mod4 reads back as command.
    const KeyPress del = X11KeyMapping::keyPress(0xff08, kMod4);
    EXPECT_EQ(del.named, NamedKey::deleteBackward);
    EXPECT_TRUE(del.charactersIgnoringModifiers.isEmpty());
    EXPECT_EQ(del.modifiers, KeyModifiers(KeyModifier::command));

    // A function key has neither a name of ours nor a character.
    const KeyPress f1 = X11KeyMapping::keyPress(0xffbe, 0);
    EXPECT_EQ(f1.named, NamedKey::none);
    EXPECT_TRUE(f1.charactersIgnoringModifiers.isEmpty());
}

} // namespace
