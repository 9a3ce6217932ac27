/*
 * Waits for the Response signal of portal Request objects on one or more paths, hands the first
 * answer to the handler, then disconnects every path and deletes itself; a malformed signal counts
 * as the "other" response.
 */
#include "platform/PortalResponseListener.h"

#include <QDBusArgument>
#include <QDBusMessage>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

PortalResponseListener::PortalResponseListener(QDBusConnection bus, Handler handler, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_handler(std::move(handler))
{
}

void PortalResponseListener::listenOn(const QString& path)
{
    // Each path is kept once in m_paths, so it is connected once and disconnected once in finish.
    if (m_paths.contains(path))
        return;
    m_paths << path;
    m_bus.connect(kService, path, kRequestInterface, QStringLiteral("Response"), this, SLOT(response(QDBusMessage)));
}

void PortalResponseListener::response(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // A signal without a uint code and a results map is answered like a failure: code 2, no
    // results.
    if (arguments.size() < 2 || arguments[0].metaType() != QMetaType::fromType<uint>()) {
        finish(kResponseOther, {});
        return;
    }
    finish(arguments[0].toUInt(), qdbus_cast<QVariantMap>(arguments[1]));
}

void PortalResponseListener::finish(uint code, const QVariantMap& results)
{
    // A cleared handler means an answer was already given: a later Response, say from a second
    // path, is dropped.
    if (!m_handler)
        return;
    for (const QString& path : std::as_const(m_paths))
        m_bus.disconnect(
            kService, path, kRequestInterface, QStringLiteral("Response"), this, SLOT(response(QDBusMessage)));
    // The handler is taken out and cleared before it runs, so a Response arriving meanwhile finds
    // nothing to call; deleteLater defers deletion, so running it after is fine.
    const Handler handler = std::move(m_handler);
    m_handler = nullptr;
    deleteLater();
    handler(code, results);
}
