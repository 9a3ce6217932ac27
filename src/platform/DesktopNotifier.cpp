#include "platform/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

QDBusMessage DBusDesktopNotifier::notifyCall(const QString& title, const QString& message)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: server default).
    // The sound theme's name for a new message: the servers that play sounds play it.
    const QVariantMap hints{{QStringLiteral("sound-name"), QStringLiteral("message-new-instant")}};
    call << QStringLiteral("Markora") << 0u << QString() << title << message << QStringList() << hints << -1;
    return call;
}

void DBusDesktopNotifier::post(const QString& title, const QString& message)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    const QDBusMessage call = notifyCall(title, message);
    // Fire and forget: a missing or failing service must not hold up the caller.
    bus.call(call, QDBus::NoBlock);
}
