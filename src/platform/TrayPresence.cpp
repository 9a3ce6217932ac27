/*
 * Tracks whether a StatusNotifierWatcher with a registered host is on the session bus. Its name
 * appearing, or its StatusNotifierHostRegistered signal, leads to a short blocking property read,
 * and its name going away clears the flag. Each change passes through lookAgain, which also counts
 * the XEmbed tray a subclass reports and emits appeared only on a change from no tray to a tray.
 */
#include "platform/TrayPresence.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kWatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
} // namespace

TrayPresence::TrayPresence()
{
    watchStatusNotifierWatcher();
    // While the base constructor runs, the virtual hasXEmbedTray call reaches this class's
    // version, which answers false. A tray found here counts as announced, so appeared fires only
    // for later arrivals.
    m_announcedPresent = isPresent();
}

TrayPresence::~TrayPresence() = default;

void TrayPresence::watchStatusNotifierWatcher()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus nothing is watched and m_statusNotifierHost stays false, so only an
    // XEmbed tray can count.
    if (!bus.isConnected())
        return;
    auto* watcher = new QDBusServiceWatcher(kWatcherService, bus,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { readStatusNotifierHost(); });
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { setStatusNotifierHost(false); });
    // A watcher may take its name before a host (the panel's tray) has registered with it.
    bus.connect(kWatcherService, kWatcherPath, kWatcherInterface, QStringLiteral("StatusNotifierHostRegistered"), this,
        SLOT(readStatusNotifierHost()));
    // serviceRegistered reports only later registrations, so a watcher that is already running is
    // asked here.
    if (bus.interface() && bus.interface()->isServiceRegistered(kWatcherService))
        readStatusNotifierHost();
}

void TrayPresence::readStatusNotifierHost()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    // Short: a watcher that does not answer is as good as none.
    const QDBusReply<QDBusVariant> reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 2000);
    // A timeout, an error reply or a value that is not true all count as no host.
    setStatusNotifierHost(reply.isValid() && reply.value().variant().toBool());
}

void TrayPresence::setStatusNotifierHost(bool host)
{
    m_statusNotifierHost = host;
    lookAgain();
}

void TrayPresence::lookAgain()
{
    const bool present = isPresent();
    // Staying present emits nothing; losing the tray resets the flag, so a tray that comes back is
    // announced again.
    if (present && !m_announcedPresent) {
        m_announcedPresent = true;
        emit appeared();
    } else if (!present) {
        m_announcedPresent = false;
    }
}
