/*
 * Checks that displayID maps null to 0 and gives each screen of the running application a nonzero
 * id that repeats on a second call and is unique among screens.
 */
#include "platform/DisplayIdentifiers.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

TEST(DisplayIdentifiersTest, EachScreenHasOneStableNonzeroIdentifier)
{
    EXPECT_EQ(DisplayIdentifiers::displayID(nullptr), 0u);
    QSet<quint32> seen;
    for (QScreen* screen : QGuiApplication::screens()) {
        const quint32 id = DisplayIdentifiers::displayID(screen);
        EXPECT_NE(id, 0u);
        EXPECT_EQ(DisplayIdentifiers::displayID(screen), id);
        EXPECT_FALSE(seen.contains(id));
        seen.insert(id);
    }
    // Fails when the application lists no screens, so an empty loop cannot pass unnoticed.
    EXPECT_FALSE(seen.isEmpty());
}
