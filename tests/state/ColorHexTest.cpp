/*
 * Checks colorFromHex against a table of texts and their expected components, checks lengths that
 * give no colour, and checks how toHex formats, rounds and clamps, including its fallback for an
 * invalid colour.
 */
#include "state/ColorHex.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// One parsing case: the text and the red, green, blue and alpha it must give.
struct HexCase {
    const char* text;
    int red, green, blue, alpha;
};

class ColorFromHex : public ::testing::TestWithParam<HexCase> { };

TEST_P(ColorFromHex, ParsesComponents)
{
    const HexCase& c = GetParam();
    const auto color = colorFromHex(QString::fromUtf8(c.text));
    ASSERT_TRUE(color.has_value()) << c.text;
    EXPECT_EQ(color->red(), c.red) << c.text;
    EXPECT_EQ(color->green(), c.green) << c.text;
    EXPECT_EQ(color->blue(), c.blue) << c.text;
    EXPECT_EQ(color->alpha(), c.alpha) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, ColorFromHex,
    ::testing::Values(HexCase{"#F4644D", 244, 100, 77, 255}, HexCase{"F4644D", 244, 100, 77, 255},
        HexCase{"  #F4644D  ", 244, 100, 77, 255}, HexCase{"##F4644D!", 244, 100, 77, 255},
        HexCase{"#abc", 0xAA, 0xBB, 0xCC, 255}, HexCase{"80FF0000", 255, 0, 0, 128},
        HexCase{"#FF000080", 0, 0, 128, 255}, HexCase{"GGGGGG", 0, 0, 0, 255}, HexCase{"ABCDEZ", 10, 188, 222, 255},
        HexCase{"0xabcd", 0, 171, 205, 255}, HexCase{"red", 0, 0, 0, 255}, HexCase{"A\u0301BCDEF", 0, 0, 10, 255}),
    [](const auto& tpi) {
        // Test names allow letters, digits and underscores only.
        std::string name = "n" + std::to_string(tpi.index) + "_";
        for (const char c : std::string(tpi.param.text))
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        return name;
    });

TEST(ColorFromHexLength, WrongLengthsGiveNoColour)
{
    for (const char* text : {"#FFFF", "#ABCDEF0", "", "#", "blue", "#ABCDE"})
        EXPECT_FALSE(colorFromHex(QString::fromUtf8(text)).has_value()) << text;
}

TEST(ToHex, FormatsAndRoundsHalvesAway)
{
    EXPECT_EQ(toHex(*colorFromHex(QStringLiteral("#F4644D"))), QStringLiteral("#F4644D"));
    // 0.5 of 255 is 127.5, which rounds up to 128, or hex 80.
    EXPECT_EQ(toHex(QColor::fromRgbF(0.5f, 0.5f, 0.5f)), QStringLiteral("#808080"));
    // A default-constructed QColor is invalid, and toHex gives this fixed colour for it.
    EXPECT_EQ(toHex(QColor()), QStringLiteral("#FF3B30"));
}

TEST(ToHex, ClampsComponentsOutsideTheUnitRange)
{
    const QColor extended = QColor::fromRgbF(1.5f, -0.25f, 0.5f);
    const QString text = toHex(extended);
    // 1.5 clamps to 255 and -0.25 to 0, so the result is still six hex digits that parse back.
    EXPECT_EQ(text, QStringLiteral("#FF0080"));
    EXPECT_TRUE(colorFromHex(text).has_value());
}

} // namespace
