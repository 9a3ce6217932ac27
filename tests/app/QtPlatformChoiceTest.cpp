#include "app/QtPlatformChoice.h"

#include <gtest/gtest.h>

namespace {

TEST(QtPlatformChoiceTest, XcbWhereAnXDisplayIsAndTheUserChoseNothing)
{
    struct Case {
        const char* display;
        const char* qpa;
        std::optional<QByteArray> forced;
    };
    const Case cases[] = {
        {":0", "", QByteArray("xcb")}, {":1", "  ", QByteArray("xcb")},
        {":0", "wayland", std::nullopt}, // the user's choice stands
        {":0", "offscreen", std::nullopt}, {"", "", std::nullopt}, // no X display: Qt says what it can do
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtPlatformChoice::forced(c.display, c.qpa), c.forced) << c.display << "|" << c.qpa;
}

} // namespace
