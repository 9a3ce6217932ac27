#include "platform/PortalHotkeyGrabber.h"

#include "platform/HotkeyRegistry.h"
#include "platform/HotkeyTriggers.h"
#include "platform/null/NullHotkeyGrabber.h"

#include "support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const HotkeyCombination kSuperShiftP{NamedKey::none, U'p', KeyModifier::command | KeyModifier::shift};
const HotkeyCombination kSuperShiftD{NamedKey::none, U'd', KeyModifier::command | KeyModifier::shift};
const HotkeyCombination kControl1{NamedKey::none, U'1', KeyModifier::control};
const HotkeyCombination kControl2{NamedKey::none, U'2', KeyModifier::control};
const HotkeyName kToggle{QStringLiteral("toggle-overlay"), QStringLiteral("Toggle Overlay"), true};
const HotkeyName kPen{QStringLiteral("tool-pen"), QStringLiteral("Pen")};
const HotkeyName kHighlighter{QStringLiteral("tool-highlighter"), QStringLiteral("Highlighter")};

bool waitFor(const std::function<bool()>& condition, int ms = 10000)
{
    return waitUntil(condition, ms);
}

// A private bus with the fake portal of the end-to-end test on it; the portal's log is what it
// was asked.
class PortalHotkeyGrabberTest : public PrivateBusTest {
protected:
    void TearDown() override { grabber.reset(); }

    void startPortal(const QStringList& arguments = {})
    {
        m_portal = &privateBus.startHelper(QStringLiteral("markora_fake_portal"), arguments);
        ASSERT_TRUE(waitFor([this] { return logHas(QStringLiteral("ready")); })) << "the fake portal did not start";
    }

    void connectGrabber(const QStringList& portalArguments = {})
    {
        startPortal(portalArguments);
        QString whyNot;
        grabber = PortalHotkeyGrabber::connectTo(privateBus.connection(), desktopTriggers, &whyNot);
        ASSERT_TRUE(grabber) << qPrintable(whyNot);
    }

    void control(const QString& method, const QList<QVariant>& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/control"), QStringLiteral("org.markora.FakePortal"), method);
        call.setArguments(arguments);
        const QDBusMessage reply = privateBus.connection().call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    }

    bool logHas(const QString& line)
    {
        m_log += m_portal ? QString::fromUtf8(m_portal->readAllStandardOutput()) : QString();
        return m_log.split(QLatin1Char('\n')).contains(line);
    }
    // What the portal was asked of its sessions.
    QStringList sessionCalls()
    {
        logHas({});
        return m_log.split(QLatin1Char('\n'))
            .filter(QRegularExpression(QStringLiteral("^(CreateSession|BindShortcuts|Close) ")));
    }
    QStringList binds() { return sessionCalls().filter(QRegularExpression(QStringLiteral("^BindShortcuts"))); }
    // The portal's own lines that start so.
    QStringList logLines(const QString& start)
    {
        logHas({});
        return m_log.split(QLatin1Char('\n')).filter(QRegularExpression(QLatin1Char('^') + start));
    }
    bool waitForBinds(int count)
    {
        return waitFor([this, count] { return binds().size() >= count; });
    }
    bool waitForCall(const QString& line)
    {
        return waitFor([this, &line] { return sessionCalls().contains(line); });
    }

    QDBusConnection& bus() { return privateBus.connection(); }

    // Where the grabber records the desktop's triggers; it goes after the grabber.
    HotkeyTriggers desktopTriggers;
    std::unique_ptr<PortalHotkeyGrabber> grabber;

private:
    QProcess* m_portal = nullptr;
    QString m_log;
};

} // namespace

// A session binds once, so the main hotkey and the overlay's shortcuts have a session each, and
// a change of a set closes its session and binds the new set in a new one. A show registers
// many hotkeys in one turn, a new main hotkey is grabbed before the old one is let go, and a
// change of the bindings gives keys back and takes them again: one bind each, or none.
TEST_F(PortalHotkeyGrabberTest, EachSetIsBoundOnceInASessionOfItsOwn)
{
    connectGrabber();
    ASSERT_EQ(grabber->grab(kSuperShiftP, kToggle), HotkeyRegistry::kNoError);
    ASSERT_TRUE(waitForBinds(1));
    // The overlay shown.
    grabber->grab(kControl1, kPen);
    grabber->grab(kControl2, kHighlighter);
    ASSERT_TRUE(waitForBinds(2));
    grabber->grab(kSuperShiftD, kToggle);
    grabber->ungrab(kSuperShiftP);
    ASSERT_TRUE(waitForBinds(3));
    grabber->ungrab(kControl1);
    grabber->grab(kControl1, kPen);
    waitFor([] { return false; }, 300);
    // Hidden, and shown again.
    grabber->ungrab(kControl1);
    grabber->ungrab(kControl2);
    ASSERT_TRUE(waitForCall(QStringLiteral("Close 2")));
    grabber->grab(kControl1, kPen);
    ASSERT_TRUE(waitForBinds(4));
    // A recorder listens, and gives the keys back when it ends.
    grabber->ungrab(kSuperShiftD);
    grabber->ungrab(kControl1);
    ASSERT_TRUE(waitForCall(QStringLiteral("Close 4")));
    grabber->grab(kSuperShiftD, kToggle);
    grabber->grab(kControl1, kPen);
    ASSERT_TRUE(waitForBinds(6));
    waitFor([] { return false; }, 300);

    EXPECT_EQ(sessionCalls(),
        QStringList({
            QStringLiteral("CreateSession 1 response 0"),
            QStringLiteral("BindShortcuts 1 [toggle-overlay=LOGO+SHIFT+p] response 0"),
            QStringLiteral("CreateSession 2 response 0"),
            QStringLiteral("BindShortcuts 2 [tool-pen=CTRL+1 tool-highlighter=CTRL+2] response 0"),
            QStringLiteral("Close 1"),
            QStringLiteral("CreateSession 3 response 0"),
            QStringLiteral("BindShortcuts 3 [toggle-overlay=LOGO+SHIFT+d] response 0"),
            QStringLiteral("Close 2"),
            QStringLiteral("CreateSession 4 response 0"),
            QStringLiteral("BindShortcuts 4 [tool-pen=CTRL+1] response 0"),
            QStringLiteral("Close 3"),
            QStringLiteral("Close 4"),
            QStringLiteral("CreateSession 5 response 0"),
            QStringLiteral("CreateSession 6 response 0"),
            QStringLiteral("BindShortcuts 5 [toggle-overlay=LOGO+SHIFT+d] response 0"),
            QStringLiteral("BindShortcuts 6 [tool-pen=CTRL+1] response 0"),
        }));
}

// The portal answers after a while; what changes meanwhile goes into the next session's one
// bind, and a set given back before its session exists is never bound.
TEST_F(PortalHotkeyGrabberTest, ChangesWhileThePortalAnswersWaitForItsAnswer)
{
    connectGrabber();
    control(QStringLiteral("Delay"), {300u});
    grabber->grab(kControl1, kPen);
    ASSERT_TRUE(waitForCall(QStringLiteral("CreateSession 1 response 0")));
    grabber->grab(kControl2, kHighlighter);
    ASSERT_TRUE(waitForBinds(1));
    grabber->ungrab(kControl2);
    ASSERT_TRUE(waitForBinds(2));
    grabber->ungrab(kControl1);
    ASSERT_TRUE(waitForCall(QStringLiteral("Close 2")));
    grabber->grab(kSuperShiftP, kToggle);
    ASSERT_TRUE(waitForCall(QStringLiteral("CreateSession 3 response 0")));
    grabber->ungrab(kSuperShiftP);
    ASSERT_TRUE(waitForCall(QStringLiteral("Close 3")));
    waitFor([] { return false; }, 500);

    EXPECT_EQ(sessionCalls(),
        QStringList({
            QStringLiteral("CreateSession 1 response 0"),
            QStringLiteral("BindShortcuts 1 [tool-pen=CTRL+1 tool-highlighter=CTRL+2] response 0"),
            QStringLiteral("Close 1"),
            QStringLiteral("CreateSession 2 response 0"),
            QStringLiteral("BindShortcuts 2 [tool-pen=CTRL+1] response 0"),
            QStringLiteral("Close 2"),
            QStringLiteral("CreateSession 3 response 0"),
            QStringLiteral("Close 3"),
        }));
}

TEST_F(PortalHotkeyGrabberTest, AnActivatedIdPressesItsCombinationInItsOwnSessionOnly)
{
    connectGrabber();
    QList<HotkeyCombination> pressed;
    grabber->onPressed = [&pressed](const HotkeyCombination& c) { pressed << c; };
    grabber->grab(kSuperShiftP, kToggle);
    grabber->grab(kControl1, kPen);
    ASSERT_TRUE(waitForBinds(2));

    control(QStringLiteral("Activate"), {QStringLiteral("tool-pen")});
    control(QStringLiteral("Activate"), {QStringLiteral("no-such-shortcut")});
    // Ids of the other session.
    control(QStringLiteral("ActivateIn"), {1u, QStringLiteral("tool-pen")});
    control(QStringLiteral("ActivateIn"), {2u, QStringLiteral("toggle-overlay")});
    control(QStringLiteral("Activate"), {QStringLiteral("toggle-overlay")});
    ASSERT_TRUE(waitFor([&pressed] { return pressed.size() >= 2; }));
    waitFor([] { return false; }, 200);
    EXPECT_EQ(pressed, QList<HotkeyCombination>({kControl1, kSuperShiftP}));

    // Let go of: its id no longer presses anything, before and after its session is closed.
    grabber->ungrab(kControl1);
    control(QStringLiteral("Activate"), {QStringLiteral("tool-pen")});
    ASSERT_TRUE(waitForCall(QStringLiteral("Close 2")));
    control(QStringLiteral("ActivateIn"), {2u, QStringLiteral("tool-pen")});
    control(QStringLiteral("Activate"), {QStringLiteral("tool-pen")});
    waitFor([] { return false; }, 300);
    EXPECT_EQ(pressed.size(), 2);
}

TEST_F(PortalHotkeyGrabberTest, TheUsersTriggersAreRecordedAndARefusedBindReportsItsCombinations)
{
    connectGrabber();
    QSignalSpy refused(grabber.get(), &PortalHotkeyGrabber::refused);
    control(QStringLiteral("Choose"), {QStringLiteral("tool-pen"), QStringLiteral("Ctrl+Alt+K")});
    grabber->grab(kSuperShiftP, kToggle);
    grabber->grab(kControl1, kPen);
    ASSERT_TRUE(waitForBinds(2));
    // The triggers are shared for the run: wait for this answer's.
    EXPECT_TRUE(waitFor(
        [this] { return desktopTriggers.trigger(QStringLiteral("tool-pen")) == QStringLiteral("Ctrl+Alt+K"); }));
    EXPECT_EQ(desktopTriggers.trigger(QStringLiteral("toggle-overlay")), QStringLiteral("LOGO+SHIFT+p"));
    EXPECT_EQ(refused.count(), 0);

    // Only the changed set's new session is bound, and refused.
    control(QStringLiteral("Refuse"), {2u});
    grabber->grab(kControl2, kHighlighter);
    ASSERT_TRUE(refused.wait(10000));
    EXPECT_EQ(refused.at(0).at(0).value<QList<HotkeyCombination>>(), QList<HotkeyCombination>({kControl1, kControl2}));
    EXPECT_EQ(refused.at(0).at(1).toUInt(), 2u);
    // Not asked for again while it stays the same.
    grabber->ungrab(kControl2);
    grabber->grab(kControl2, kHighlighter);
    waitFor([] { return false; }, 300);
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(binds().size(), 3);
}

TEST_F(PortalHotkeyGrabberTest, ARefusedSessionRefusesWhatWasAskedForAndEveryLaterGrab)
{
    startPortal({QStringLiteral("--refuse-sessions")});
    QString whyNot;
    grabber = PortalHotkeyGrabber::connectTo(bus(), desktopTriggers, &whyNot);
    ASSERT_TRUE(grabber) << qPrintable(whyNot);
    QSignalSpy refused(grabber.get(), &PortalHotkeyGrabber::refused);
    // Asked for before the portal answered: reported with the answer.
    EXPECT_EQ(grabber->grab(kSuperShiftP, kToggle), HotkeyRegistry::kNoError);
    ASSERT_TRUE(refused.wait(10000));
    EXPECT_EQ(refused.at(0).at(0).value<QList<HotkeyCombination>>(), QList<HotkeyCombination>({kSuperShiftP}));
    EXPECT_NE(grabber->grab(kControl1, kPen), HotkeyRegistry::kNoError);
    waitFor([] { return false; }, 300);
    EXPECT_EQ(sessionCalls(), QStringList({QStringLiteral("CreateSession 1 response 2")}));
}

TEST_F(PortalHotkeyGrabberTest, RepliesOfTheWrongShapeAreIgnored)
{
    connectGrabber({QStringLiteral("--odd-replies")});
    QList<HotkeyCombination> pressed;
    grabber->onPressed = [&pressed](const HotkeyCombination& c) { pressed << c; };
    QSignalSpy triggers(&desktopTriggers, &HotkeyTriggers::changed);
    grabber->grab(kSuperShiftD, {QStringLiteral("odd-toggle"), QStringLiteral("Toggle")});
    ASSERT_TRUE(waitForBinds(1));
    control(QStringLiteral("Activate"), {QStringLiteral("odd-toggle")});
    ASSERT_TRUE(waitFor([&pressed] { return !pressed.isEmpty(); }));
    waitFor([] { return false; }, 200);
    EXPECT_EQ(pressed, QList<HotkeyCombination>({kSuperShiftD}));
    EXPECT_EQ(triggers.count(), 0);
    EXPECT_FALSE(desktopTriggers.trigger(QStringLiteral("odd-toggle")));
}

TEST_F(PortalHotkeyGrabberTest, WithoutThePortalOrItsGlobalShortcutsThereIsNoGrabberAndAReason)
{
    QString whyNot;
    EXPECT_FALSE(PortalHotkeyGrabber::connectTo(bus(), desktopTriggers, &whyNot));
    EXPECT_EQ(whyNot, QStringLiteral("no desktop portal on the session bus"));

    startPortal({QStringLiteral("--no-global-shortcuts")});
    EXPECT_FALSE(PortalHotkeyGrabber::connectTo(bus(), desktopTriggers, &whyNot));
    EXPECT_TRUE(whyNot.startsWith(QStringLiteral("the desktop portal has no GlobalShortcuts"))) << qPrintable(whyNot);
}

// The desktops differ in where they take a session's shortcuts: KDE Plasma 5.27 only from
// CreateSession (its BindShortcuts binds nothing and would open its settings), others only
// through BindShortcuts. Every case runs against both.
struct PortalKind {
    const char* name;
    QStringList arguments;
};

class PortalKinds : public PortalHotkeyGrabberTest, public ::testing::WithParamInterface<PortalKind> {
protected:
    void connect() { connectGrabber(GetParam().arguments); }
    bool bindsAtCreate() const { return !GetParam().arguments.isEmpty(); }
};

INSTANTIATE_TEST_SUITE_P(, PortalKinds,
    ::testing::Values(
        PortalKind{"BindsWhenAsked", {}}, PortalKind{"BindsAtCreate", {QStringLiteral("--shortcuts-at-create")}}),
    [](const ::testing::TestParamInfo<PortalKind>& kind) { return std::string(kind.param.name); });

// What the portal holds is bound, once per session, and a set keeps its handle token across
// sessions so that the desktop keeps one entry per set.
TEST_P(PortalKinds, EachSetIsBoundWhereThePortalTakesItAndKeepsItsToken)
{
    connect();
    QSignalSpy bound(grabber.get(), &PortalHotkeyGrabber::bound);
    QSignalSpy refused(grabber.get(), &PortalHotkeyGrabber::refused);
    QList<HotkeyCombination> pressed;
    grabber->onPressed = [&pressed](const HotkeyCombination& c) { pressed << c; };
    control(QStringLiteral("Choose"), {QStringLiteral("tool-pen"), QStringLiteral("Ctrl+Alt+J")});
    grabber->grab(kSuperShiftP, kToggle);
    grabber->grab(kControl1, kPen);
    grabber->grab(kControl2, kHighlighter);
    ASSERT_TRUE(waitFor([&bound] { return bound.count() >= 2; }));
    QList<HotkeyCombination> boundCombinations;
    for (const QList<QVariant>& signal : bound)
        boundCombinations << signal.at(0).value<QList<HotkeyCombination>>();
    EXPECT_EQ(boundCombinations.size(), 3);
    for (const HotkeyCombination& c : {kSuperShiftP, kControl1, kControl2})
        EXPECT_TRUE(boundCombinations.contains(c));
    EXPECT_EQ(refused.count(), 0);
    EXPECT_EQ(desktopTriggers.trigger(QStringLiteral("tool-pen")), QStringLiteral("Ctrl+Alt+J"));

    control(QStringLiteral("Activate"), {QStringLiteral("tool-pen")});
    ASSERT_TRUE(waitFor([&pressed] { return !pressed.isEmpty(); }));
    EXPECT_EQ(pressed, QList<HotkeyCombination>({kControl1}));

    // Hidden, and shown again: a new session under the same token.
    grabber->ungrab(kControl1);
    grabber->ungrab(kControl2);
    ASSERT_TRUE(waitForCall(QStringLiteral("Close 2")));
    grabber->grab(kControl1, kPen);
    ASSERT_TRUE(waitFor([&bound] { return bound.count() >= 3; }));

    EXPECT_EQ(logLines(QStringLiteral("Registered ")),
        QStringList({QStringLiteral("Registered 1 [toggle-overlay=LOGO+SHIFT+p]"),
            QStringLiteral("Registered 2 [tool-pen=CTRL+1 tool-highlighter=CTRL+2]"),
            QStringLiteral("Registered 3 [tool-pen=CTRL+1]")}));
    EXPECT_EQ(logLines(QStringLiteral("Token ")),
        QStringList({QStringLiteral("Token 1 markora"), QStringLiteral("Token 2 markora_overlay"),
            QStringLiteral("Token 3 markora_overlay")}));
    // Where the session took the set, nothing asks the desktop to bind it again.
    EXPECT_EQ(binds().size(), bindsAtCreate() ? 0 : 3) << qPrintable(binds().join(QLatin1Char('\n')));
    EXPECT_TRUE(logLines(QStringLiteral("CreateSession .*\\(")).isEmpty());
}

// A shortcut the portal answers for but leaves out of what it holds is refused, not counted;
// the main hotkey is then grabbed through the fallback until the portal holds it.
TEST_P(PortalKinds, AShortcutThePortalLeavesOutIsRefusedAndTheMainHotkeyFallsBack)
{
    connect();
    NullHotkeyGrabber fallback;
    grabber->setFallback(&fallback);
    QSignalSpy bound(grabber.get(), &PortalHotkeyGrabber::bound);
    QSignalSpy refused(grabber.get(), &PortalHotkeyGrabber::refused);
    QList<HotkeyCombination> pressed;
    grabber->onPressed = [&pressed](const HotkeyCombination& c) { pressed << c; };
    control(QStringLiteral("Drop"), {QStringLiteral("toggle-overlay")});
    grabber->grab(kSuperShiftP, kToggle);
    grabber->grab(kControl1, kPen);
    ASSERT_TRUE(waitFor([&] { return refused.count() >= 1 && bound.count() >= 1; }));
    waitFor([] { return false; }, 200);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).value<QList<HotkeyCombination>>(), QList<HotkeyCombination>({kSuperShiftP}));
    EXPECT_EQ(refused.at(0).at(1).toUInt(), 2u);
    EXPECT_EQ(bound.at(0).at(0).value<QList<HotkeyCombination>>(), QList<HotkeyCombination>({kControl1}));
    // Only the lasting one falls back.
    EXPECT_EQ(fallback.held(), QList<HotkeyCombination>({kSuperShiftP}));
    fallback.press(kSuperShiftP);
    EXPECT_EQ(pressed, QList<HotkeyCombination>({kSuperShiftP}));

    // New keys the portal holds: the fallback lets go of the old ones.
    control(QStringLiteral("Drop"), {QString()});
    grabber->grab(kSuperShiftD, kToggle);
    grabber->ungrab(kSuperShiftP);
    ASSERT_TRUE(waitFor([&bound] { return bound.count() >= 2; }));
    EXPECT_EQ(bound.at(1).at(0).value<QList<HotkeyCombination>>(), QList<HotkeyCombination>({kSuperShiftD}));
    EXPECT_TRUE(fallback.held().isEmpty());
    EXPECT_EQ(refused.count(), 1);
}

TEST_F(PortalHotkeyGrabberTest, WithoutASessionTheMainHotkeyIsGrabbedThroughTheFallback)
{
    startPortal({QStringLiteral("--refuse-sessions")});
    QString whyNot;
    grabber = PortalHotkeyGrabber::connectTo(bus(), desktopTriggers, &whyNot);
    ASSERT_TRUE(grabber) << qPrintable(whyNot);
    NullHotkeyGrabber fallback;
    grabber->setFallback(&fallback);
    QSignalSpy refused(grabber.get(), &PortalHotkeyGrabber::refused);
    grabber->grab(kSuperShiftP, kToggle);
    grabber->grab(kControl1, kPen);
    ASSERT_TRUE(refused.wait(10000));
    EXPECT_EQ(fallback.held(), QList<HotkeyCombination>({kSuperShiftP}));
    // Later grabs: the lasting one goes to the fallback at once, the others are refused.
    EXPECT_EQ(grabber->grab(kSuperShiftD, kToggle), HotkeyRegistry::kNoError);
    grabber->ungrab(kSuperShiftP);
    EXPECT_NE(grabber->grab(kControl2, kHighlighter), HotkeyRegistry::kNoError);
    EXPECT_EQ(fallback.held(), QList<HotkeyCombination>({kSuperShiftD}));
    fallback.takeByOtherProgram(kControl1);
    EXPECT_NE(grabber->grab(kControl1, {QStringLiteral("toggle-overlay"), {}, true}), HotkeyRegistry::kNoError);
}
