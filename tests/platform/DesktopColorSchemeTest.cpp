/*
 * Tests DesktopColorScheme in two parts: fromPortalValue turns a raw portal reply into a
 * ColorScheme, and the reader is run against a fake appearance portal on a private session bus.
 * The fake portal prints "ready" and then one line for each request it gets, and the fixture keeps
 * that output so a test can check which read method was called. Set calls on the helper's /control
 * object change the reported value. The tests wait for portalScheme to follow and count
 * portalSchemeChanged signals.
 */
#include "platform/DesktopColorScheme.h"

#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// One table row: a label for failure output, the raw value given to fromPortalValue, and the
// scheme expected back.
struct ValueCase {
    const char* name;
    QVariant value;
    ColorScheme scheme;
};

// Wraps a value in a QDBusVariant, the way a variant arrives in a D-Bus reply; nesting the call
// twice builds a doubly wrapped reply.
QVariant wrapped(const QVariant& value)
{
    return QVariant::fromValue(QDBusVariant(value));
}

} // namespace

TEST(DesktopColorSchemeValues, ReadsThePortalsNumberAndNothingElse)
{
    // Unsigned 1 and 2 and signed 1 map to a scheme, also inside one or two variant layers. The
    // number 7, the text "1", the double 1.0, an invalid QVariant and an empty wrapper all fall to
    // noPreference.
    const std::array cases{
        ValueCase{"dark", QVariant(1u), ColorScheme::dark},
        ValueCase{"light", QVariant(2u), ColorScheme::light},
        ValueCase{"no preference", QVariant(0u), ColorScheme::noPreference},
        ValueCase{"in a variant", wrapped(1u), ColorScheme::dark},
        ValueCase{"in two variants", wrapped(wrapped(2u)), ColorScheme::light},
        ValueCase{"a signed number", QVariant(1), ColorScheme::dark},
        ValueCase{"a number past the list", QVariant(7u), ColorScheme::noPreference},
        ValueCase{"text", QVariant(QStringLiteral("1")), ColorScheme::noPreference},
        ValueCase{"a fraction", QVariant(1.0), ColorScheme::noPreference},
        ValueCase{"nothing", QVariant(), ColorScheme::noPreference},
        ValueCase{"an empty variant", wrapped(QVariant()), ColorScheme::noPreference},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(DesktopColorScheme::fromPortalValue(c.value), c.scheme) << c.name;
}

TEST(DesktopColorSchemeValues, WithoutABusItStaysWithoutPreference)
{
    DesktopColorScheme scheme;
    // A connection looked up by a name that was never opened is not connected, so watchPortal has
    // no bus to ask.
    scheme.watchPortal(QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_EQ(scheme.portalScheme(), ColorScheme::noPreference);
}

// The fake portal on a private bus: what the reader hears from it.
class DesktopColorSchemePortal : public PrivateBusTest {
protected:
    void startPortal(const QStringList& arguments)
    {
        // The arguments set the helper's starting scheme and whether it offers ReadOne.
        m_portal = &privateBus.startHelper(QStringLiteral("markora_fake_appearance_portal"), arguments);
        // Waiting for "ready" keeps later calls from racing the helper's start-up.
        ASSERT_TRUE(waitUntil([this] { return log().contains(QStringLiteral("ready")); })) << "no fake portal";
    }

    QStringList log()
    {
        // Output is appended to m_log because readAllStandardOutput drains the pipe. Each call
        // therefore returns every line since start, not only the new ones.
        m_log += QString::fromUtf8(m_portal->readAllStandardOutput());
        return m_log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void set(uint value)
    {
        // Set goes to the helper's own control interface, not the portal interface the reader
        // uses.
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/control"), QStringLiteral("org.markora.FakeAppearancePortal"), QStringLiteral("Set"));
        call << value;
        // This ASSERT only returns from set; the calling test keeps running.
        ASSERT_EQ(bus().call(call).type(), QDBusMessage::ReplyMessage);
    }

    QDBusConnection& bus() { return privateBus.connection(); }

private:
    QProcess* m_portal = nullptr;
    QString m_log;
};

TEST_F(DesktopColorSchemePortal, ReadsTheSchemeAndFollowsItsChanges)
{
    startPortal({QStringLiteral("--scheme"), QStringLiteral("1")});
    DesktopColorScheme scheme;
    // The spy is attached before watchPortal, so the change from the first read is counted.
    QSignalSpy changes(&scheme, &DesktopColorScheme::portalSchemeChanged);
    scheme.watchPortal(bus());
    ASSERT_TRUE(waitUntil([&] { return scheme.portalScheme() == ColorScheme::dark; }));
    // Exactly one read, through ReadOne, is made at start; later values must arrive as change
    // notifications.
    EXPECT_EQ(log().filter(QStringLiteral("Read")), QStringList{"ReadOne org.freedesktop.appearance color-scheme"});

    // Every step differs from the one before it: light, then noPreference, then dark again.
    for (const auto& [value, expected] : {std::pair{2u, ColorScheme::light}, std::pair{0u, ColorScheme::noPreference},
             std::pair{1u, ColorScheme::dark}}) {
        set(value);
        EXPECT_TRUE(waitUntil([&] { return scheme.portalScheme() == expected; })) << value;
    }
    // Told once per change: dark at first, then light, none and dark again.
    EXPECT_EQ(changes.size(), 4);
    set(1);
    // Setting dark while the scheme is already dark gives the notification 100 ms to arrive; an
    // unchanged count shows equal values are not announced again.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(changes.size(), 4);
}

TEST_F(DesktopColorSchemePortal, AnOlderPortalIsReadThroughRead)
{
    // --no-read-one makes the helper refuse ReadOne, so the reader has to fall back to Read.
    startPortal({QStringLiteral("--scheme"), QStringLiteral("2"), QStringLiteral("--no-read-one")});
    DesktopColorScheme scheme;
    scheme.watchPortal(bus());
    ASSERT_TRUE(waitUntil([&] { return scheme.portalScheme() == ColorScheme::light; }));
    // The trailing space in the filter leaves out ReadOne lines, so this checks that exactly one
    // Read was made.
    EXPECT_EQ(log().filter(QStringLiteral("Read ")), QStringList{"Read org.freedesktop.appearance color-scheme"});
}

TEST_F(DesktopColorSchemePortal, WithoutAPortalItStaysWithoutPreference)
{
    // No helper is started, so nobody owns the portal name on this private bus.
    DesktopColorScheme scheme;
    scheme.watchPortal(bus());
    // The bus answers at once that nobody owns the name.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    EXPECT_EQ(scheme.portalScheme(), ColorScheme::noPreference);
}
