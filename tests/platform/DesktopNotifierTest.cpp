/*
 * Builds the Notify message with DBusDesktopNotifier::notifyCall without sending it, and checks
 * its service, method, text, sound hint and timeout.
 */
#include "platform/DesktopNotifier.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

TEST(DesktopNotifierTest, TheNoticeAsksForTheDefaultMessageSound)
{
    const QDBusMessage call = DBusDesktopNotifier::notifyCall(QStringLiteral("Exported"), QStringLiteral("a.png"));
    EXPECT_EQ(call.service(), "org.freedesktop.Notifications");
    EXPECT_EQ(call.member(), "Notify");
    const QList<QVariant> arguments = call.arguments();
    // In the Notify argument order, index 6 is the hints map and index 7 is the timeout, where -1
    // leaves the choice to the server.
    ASSERT_EQ(arguments.size(), 8);
    EXPECT_EQ(arguments[0].toString(), "Markora");
    EXPECT_EQ(arguments[3].toString(), "Exported");
    EXPECT_EQ(arguments[4].toString(), "a.png");
    EXPECT_EQ(arguments[6].toMap().value(QStringLiteral("sound-name")).toString(), "message-new-instant");
    EXPECT_EQ(arguments[7].toInt(), -1);
}

} // namespace
