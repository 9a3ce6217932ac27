#include "app/QtPlatformChoice.h"

#include <QHash>

#include <gtest/gtest.h>

#include <optional>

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

// Qt reads them as it starts; the programs Markora starts get the user's environment back.
TEST(QtPlatformChoiceTest, QtsLeanerWaysAreSetForQtAloneAndTheUsersOwnStand)
{
    const QByteArray names[] = {"QT_XCB_NO_MITSHM", "QT_NO_GLIB", "QT_QPA_PLATFORM"};
    QHash<QByteArray, std::optional<QByteArray>> saved;
    for (const QByteArray& name : names)
        saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the user's platform: no X display is looked for

    qunsetenv("QT_XCB_NO_MITSHM");
    qputenv("QT_NO_GLIB", "0");
    ASSERT_TRUE(QtPlatformChoice::apply());
    EXPECT_EQ(qgetenv("QT_XCB_NO_MITSHM"), "1");
    EXPECT_EQ(qgetenv("QT_NO_GLIB"), "0") << "the user's own value";
    QtPlatformChoice::started();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"));
    EXPECT_EQ(qgetenv("QT_NO_GLIB"), "0");

    qunsetenv("QT_NO_GLIB");
    ASSERT_TRUE(QtPlatformChoice::apply());
    EXPECT_EQ(qgetenv("QT_NO_GLIB"), "1");
    QtPlatformChoice::started();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_NO_GLIB"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"));

    for (const QByteArray& name : names) {
        if (const auto value = saved.value(name))
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
}

} // namespace
