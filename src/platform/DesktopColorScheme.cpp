/*
 * Reads the desktop's color-scheme setting from the freedesktop Settings portal and keeps the last
 * known value. watchPortal subscribes to SettingChanged first and then reads with ReadOne,
 * asynchronously, falling back to Read when the portal does not know ReadOne. The reply and the
 * signal both go through takePortalValue, which decodes with fromPortalValue and emits
 * portalSchemeChanged only when the scheme differs from the stored one.
 */
#include "platform/DesktopColorScheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

} // namespace

ColorScheme DesktopColorScheme::fromPortalValue(const QVariant& value)
{
    QVariant inner = value;
    // A variant in a variant at most; anything deeper is not what the portal sends.
    for (int depth = 0; depth < 3 && inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        inner = inner.value<QDBusVariant>().variant();
    // Only integer types count: a string such as "1" gives noPreference instead of being converted
    // by toUInt.
    const int type = inner.metaType().id();
    if (type != QMetaType::UInt && type != QMetaType::Int && type != QMetaType::UChar)
        return ColorScheme::noPreference;
    switch (inner.toUInt()) {
    case 1:
        return ColorScheme::dark;
    case 2:
        return ColorScheme::light;
    default:
        return ColorScheme::noPreference;
    }
}

void DesktopColorScheme::takePortalValue(const QVariant& value)
{
    const ColorScheme scheme = fromPortalValue(value);
    // A repeat of the stored scheme emits nothing, for example a SettingChanged that carries the
    // value the read already delivered.
    if (scheme == m_portalScheme)
        return;
    m_portalScheme = scheme;
    emit portalSchemeChanged(scheme);
}

void DesktopColorScheme::watchPortal(QDBusConnection bus)
{
    // Without a session bus nothing is subscribed or read, so the scheme keeps its current value,
    // which is noPreference if it was never set.
    if (!bus.isConnected())
        return;
    // The subscription is made before the read is sent, so a change that happens while the read is
    // pending still arrives through settingChanged.
    bus.connect(
        kService, kPath, kInterface, QStringLiteral("SettingChanged"), this, SLOT(settingChanged(QDBusMessage)));
    read(bus, QStringLiteral("ReadOne"));
}

void DesktopColorScheme::read(QDBusConnection bus, const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call << kNamespace << kKey;
    // The watcher is parented to this object, so it is freed with it; otherwise the lambda frees
    // it once the call finishes.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // bus and method are captured by value so that the fallback can call read again on the same
    // connection and tell which method failed.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, bus, method](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        // An error reply, or a reply without arguments, leaves the scheme unchanged, except for
        // the ReadOne-to-Read fallback below.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            takePortalValue(reply.arguments().constFirst());
            return;
        }
        // Portals before version 2 of the interface have only Read.
        if (method == QStringLiteral("ReadOne")
            && reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
            read(bus, QStringLiteral("Read"));
    });
}

void DesktopColorScheme::settingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // SettingChanged carries namespace, key and value, so signals about any other setting are
    // ignored.
    if (arguments.size() != 3 || arguments[0].toString() != kNamespace || arguments[1].toString() != kKey)
        return;
    takePortalValue(arguments[2]);
}
