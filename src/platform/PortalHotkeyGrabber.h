#pragma once

#include "platform/HotkeyGrabber.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>

class HotkeyTriggers;
class QDBusMessage;

// System-wide hotkeys through the desktop's GlobalShortcuts portal, for Wayland sessions where
// X11 grabs reach us only while an X11 window has the focus. A portal session's shortcuts are
// bound once, as one set: the lasting shortcuts (the main hotkey) and the others (held while the
// overlay is shown) have a session each, and a change of a set closes its session and binds the
// new set in a new one, on the next turn. Some desktops take the set only with the new session
// (KDE Plasma 5.27), others only through BindShortcuts: the set goes with both, and a shortcut
// counts as bound only once the portal lists it. The desktop may let the user pick other keys:
// its triggers are recorded in HotkeyTriggers, and a press arrives by session and shortcut id.
class PortalHotkeyGrabber final : public QObject, public HotkeyGrabber {
    Q_OBJECT
public:
    // The portal on this bus when it offers GlobalShortcuts; else none, and `whyNot` says why.
    // The desktop's triggers go to `triggers`.
    static std::unique_ptr<PortalHotkeyGrabber> connectTo(
        QDBusConnection bus, HotkeyTriggers& triggers, QString* whyNot);
    ~PortalHotkeyGrabber() override;

    // Answers at once; the portal's refusal comes later, as `refused`.
    int grab(const HotkeyCombination& combination, const HotkeyName& name) override;
    void ungrab(const HotkeyCombination& combination) override;

    // Where a lasting shortcut the portal refuses is grabbed instead (the X11 grabber), so the
    // main hotkey still works while an X11 window has the focus. Not owned; none by default.
    void setFallback(HotkeyGrabber* fallback);

signals:
    // The portal holds these combinations now.
    void bound(const QList<HotkeyCombination>& combinations);
    // The portal would not bind these combinations (or gave no session for them, or left them
    // out of what it holds); `response` is its answer, 1 when the user cancelled, 2 otherwise.
    void refused(const QList<HotkeyCombination>& combinations, uint response);

private slots:
    void activated(const QDBusMessage& message);
    void shortcutsChanged(const QDBusMessage& message);

private:
    struct Shortcut {
        QString id;
        QString description;
        QString trigger;
        HotkeyCombination combination;
        bool lasting = false;
        bool operator==(const Shortcut& other) const
        {
            return id == other.id && description == other.description && trigger == other.trigger;
        }
    };
    // One portal session and the set it was given.
    struct Session {
        bool lasting = false;
        // The same for every session of the set, so that the desktop keeps one entry for it
        // (and the keys the user chose there) across shows and runs.
        QString token;
        QString handle;
        // What was sent to the session, whatever the answer.
        QList<Shortcut> sent;
        // A CreateSession or BindShortcuts waits for its Response.
        bool waiting = false;
    };
    // The portal binds a set: the order of registration does not matter.
    static bool sameSet(const QList<Shortcut>& a, const QList<Shortcut>& b);
    static QList<HotkeyCombination> combinationsOf(const QList<Shortcut>& shortcuts);
    // The portal's a(sa{sv}) of the shortcuts, with their descriptions and preferred triggers.
    static QVariant entriesOf(const QList<Shortcut>& shortcuts);
    using ResponseHandler = std::function<void(uint response, const QVariantMap& results)>;

    PortalHotkeyGrabber(QDBusConnection bus, HotkeyTriggers& triggers);
    QList<Shortcut> shortcutsOf(const Session& session) const;
    Session* sessionWithHandle(const QList<QVariant>& arguments);
    void scheduleSync();
    void sync(Session& session);
    void createSession(Session& session);
    void list(Session& session);
    void bind(Session& session, const QHash<QString, QString>& listed);
    // What the portal holds of the session's set, by id and trigger, is bound; the rest refused.
    void settle(Session& session, const QHash<QString, QString>& held, uint response);
    void fallBack(const QList<Shortcut>& refusedShortcuts);
    void releaseFallback(const HotkeyCombination& combination);
    void close(Session& session);
    void sessionRefused(uint response);
    void recordTriggers(const QVariant& shortcuts);
    // Calls a portal method that answers through a Request object, and `handler` once with its Response.
    void request(const QString& method, QList<QVariant> arguments, ResponseHandler handler);
    QString nextToken();

    QDBusConnection m_bus;
    HotkeyTriggers& m_triggers;
    QList<Shortcut> m_shortcuts;
    // The lasting shortcuts' session, then the others'.
    std::array<Session, 2> m_sessions;
    bool m_sessionFailed = false;
    bool m_syncQueued = false;
    quint64 m_nextToken = 1;
    HotkeyGrabber* m_fallback = nullptr;
    // Combinations the fallback holds for us.
    QList<HotkeyCombination> m_fallbackHeld;
};
