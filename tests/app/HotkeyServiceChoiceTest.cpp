/*
 * Checks isWaylandSession: a non-empty display name alone is enough even beside an x11 type, the
 * session type matches regardless of case and trailing space, and a display of only spaces counts
 * as absent.
 */
#include "app/HotkeyServiceChoice.h"

#include <gtest/gtest.h>

TEST(HotkeyServiceChoice, AWaylandDisplayOrAWaylandSessionTypeAsksForThePortal)
{
    const struct {
        const char* waylandDisplay;
        const char* sessionType;
        bool wayland;
    } cases[] = {
        {"wayland-0", "", true},
        {"", "wayland", true},
        {"", "Wayland ", true},
        {"wayland-0", "x11", true},
        {"", "x11", false},
        {"", "tty", false},
        {"  ", "", false},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotkeyServiceChoice::isWaylandSession(c.waylandDisplay, c.sessionType), c.wayland)
            << '"' << c.waylandDisplay << "\" \"" << c.sessionType << '"';
}
