/*
 * Tests the switch between draw and interact modes through the order of everything a change
 * produces. ModeEventLog routes Qt console messages into its events list through a process-wide
 * handler. It also appends a line for each of the manager's two signals and for each haptic tap,
 * so one list shows the whole sequence. Each signal line records the manager's current mode at
 * emission: the tray signal fires before the mode changes and the change signal after. Only one
 * log should be live at a time, since the handler finds it through a single static pointer.
 */
#include "state/InteractionModeManager.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Records console lines, both signals and haptic taps in the order they happen.
class ModeEventLog {
public:
    explicit ModeEventLog(InteractionModeManager& manager)
        : m_manager(manager)
    {
        // The pointer is set before the handler is installed, so a message that arrives once the
        // handler is in place always finds this log.
        s_current = this;
        m_previousHandler = qInstallMessageHandler(&ModeEventLog::onMessage);
        // Builds one slot per signal name; each slot reads currentMode() when the signal fires,
        // not when the connection is made.
        const auto record = [this](const char* name) {
            return [this, name](InteractionMode mode) {
                events << QStringLiteral("%1 mode=%2 current=%3")
                              .arg(QLatin1String(name), InteractionModeManager::rawValue(mode),
                                  InteractionModeManager::rawValue(m_manager.currentMode()));
            };
        };
        // m_context is the receiver context, so both connections are dropped when the log is
        // destroyed and cannot append to a destroyed list.
        QObject::connect(&manager, &InteractionModeManager::updateMenuBarIcon, &m_context, record("UpdateMenuBarIcon"));
        QObject::connect(
            &manager, &InteractionModeManager::interactionModeChanged, &m_context, record("InteractionModeChanged"));
        // Replaces any haptic callback on the manager, so each tap lands in events at the point it
        // happens.
        manager.hapticFeedback = [this] { events << QStringLiteral("haptic"); };
    }
    ~ModeEventLog()
    {
        // The previous handler is put back first, so messages logged after this log ends reach it
        // again.
        qInstallMessageHandler(m_previousHandler);
        s_current = nullptr;
    }
    ModeEventLog(const ModeEventLog&) = delete;
    ModeEventLog& operator=(const ModeEventLog&) = delete;

    QStringList events;

private:
    // The message type and context are ignored, and while no log is live the text is dropped.
    static void onMessage(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (s_current)
            s_current->events << text;
    }
    static inline ModeEventLog* s_current = nullptr;
    InteractionModeManager& m_manager;
    QObject m_context;
    QtMessageHandler m_previousHandler = nullptr;
};

// One switch to interact: the console line, the tray signal still seeing draw, the change signal
// seeing interact, then the tap.
const QString kToInteract[] = {
    QStringLiteral("📱 Mode Indicator: Interact - Click through to underlying applications"),
    QStringLiteral("UpdateMenuBarIcon mode=interact current=draw"),
    QStringLiteral("InteractionModeChanged mode=interact current=interact"),
    QStringLiteral("haptic"),
};
const QString kToDraw[] = {
    QStringLiteral("📱 Mode Indicator: Draw - Capture input for drawing and annotation"),
    QStringLiteral("UpdateMenuBarIcon mode=draw current=interact"),
    QStringLiteral("InteractionModeChanged mode=draw current=draw"),
    QStringLiteral("haptic"),
};

// Each pointer must address at least four strings, since exactly four are copied from each part,
// in the order the parts are given.
QStringList concat(std::initializer_list<const QString*> parts)
{
    QStringList out;
    for (const QString* p : parts)
        for (int i = 0; i < 4; ++i)
            out << p[i];
    return out;
}

} // namespace

TEST(InteractionModeManagerTest, StartsInDrawModeSilently)
{
    InteractionModeManager manager;
    ModeEventLog log(manager);
    EXPECT_EQ(manager.currentMode(), InteractionMode::draw);
    EXPECT_TRUE(manager.canSwitchMode());
    // Switching to the mode that is already current produces no console line, signal or tap.
    manager.switchTo(InteractionMode::draw);
    EXPECT_TRUE(log.events.isEmpty());
}

TEST(InteractionModeManagerTest, EachChangeIsAnnouncedInOrderWithOldModeVisibleToTheTrayFirst)
{
    InteractionModeManager manager;
    ModeEventLog log(manager);
    manager.toggleMode();
    EXPECT_EQ(manager.currentMode(), InteractionMode::interact);
    manager.toggleMode();
    EXPECT_EQ(manager.currentMode(), InteractionMode::draw);
    EXPECT_EQ(log.events, concat({kToInteract, kToDraw}));
}

TEST(InteractionModeManagerTest, LockedManagerIgnoresSwitchAndToggle)
{
    InteractionModeManager manager;
    ModeEventLog log(manager);
    // While locked, both switchTo and toggleMode leave the mode at draw and emit nothing; once
    // unlocked, the next switch runs its full sequence.
    manager.setCanSwitchMode(false);
    manager.switchTo(InteractionMode::interact);
    manager.toggleMode();
    EXPECT_EQ(manager.currentMode(), InteractionMode::draw);
    EXPECT_TRUE(log.events.isEmpty());
    manager.setCanSwitchMode(true);
    manager.switchTo(InteractionMode::interact);
    EXPECT_EQ(log.events, concat({kToInteract}));
}

TEST(InteractionModeManagerTest, RawValuesRoundTripAndRejectOthers)
{
    for (InteractionMode mode : {InteractionMode::interact, InteractionMode::draw})
        EXPECT_EQ(InteractionModeManager::fromRawValue(InteractionModeManager::rawValue(mode)), mode);
    // Parsing is exact: empty text, another letter case, a trailing space and a drawing tool's raw
    // text are all rejected.
    for (const char* bad : {"", "Draw", "INTERACT", "draw ", "cursor"})
        EXPECT_FALSE(InteractionModeManager::fromRawValue(QString::fromUtf8(bad)).has_value()) << bad;
}
