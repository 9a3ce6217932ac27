#pragma once

#include "platform/HotkeyGrabber.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QDBusMessage;

// System-wide hotkeys through the desktop's GlobalShortcuts portal, for Wayland sessions where
// X11 grabs reach us only while an X11 window has the focus. One session serves the whole run;
// the portal binds a session's shortcuts as one set, so every change binds the whole set again
// on the next turn. The desktop may let the user pick other keys: its triggers are recorded in
// HotkeyTriggers, and a press arrives by shortcut id.
class PortalHotkeyGrabber final : public QObject, public HotkeyGrabber {
    Q_OBJECT
public:
    // The portal on this bus when it offers GlobalShortcuts, its session being created; else
    // none, and `whyNot` says why.
    static std::unique_ptr<PortalHotkeyGrabber> connectTo(QDBusConnection bus, QString* whyNot);
    ~PortalHotkeyGrabber() override;

    // Answers at once; the portal's refusal comes later, as `refused`.
    int grab(const HotkeyCombination& combination, const HotkeyName& name) override;
    void ungrab(const HotkeyCombination& combination) override;

    bool hasSession() const { return !m_session.isEmpty(); }

signals:
    // The portal would not bind these combinations (or gave no session for them); `response`
    // is its answer, 1 when the user cancelled, 2 otherwise.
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
        bool operator==(const Shortcut& other) const
        {
            return id == other.id && description == other.description && trigger == other.trigger;
        }
    };
    // The portal binds a set: the order of registration does not matter.
    static bool sameSet(const QList<Shortcut>& a, const QList<Shortcut>& b);
    static QList<HotkeyCombination> combinationsOf(const QList<Shortcut>& shortcuts);
    using ResponseHandler = std::function<void(uint response, const QVariantMap& results)>;

    explicit PortalHotkeyGrabber(QDBusConnection bus);
    void createSession();
    void scheduleBind();
    void bindIfChanged();
    void bindAnswered(uint response, const QVariantMap& results);
    void recordTriggers(const QVariant& shortcuts);
    // Calls a portal method that answers through a Request object, and `handler` once with its Response.
    void request(const QString& method, QList<QVariant> arguments, ResponseHandler handler);
    QString nextToken();

    QDBusConnection m_bus;
    QString m_session;
    bool m_sessionFailed = false;
    QList<Shortcut> m_shortcuts;
    QList<Shortcut> m_bound;
    QList<Shortcut> m_sent;
    bool m_bindQueued = false;
    bool m_bindInFlight = false;
    quint64 m_nextToken = 1;
};
