#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QDBusMessage;

// The Response of one desktop portal Request object: answers once, then goes.
class PortalResponseListener final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(uint response, const QVariantMap& results)>;

    // The portal's "other" response, for failures that never reached it.
    static constexpr uint kResponseOther = 2;

    PortalResponseListener(QDBusConnection bus, Handler handler, QObject* parent);

    // A portal may answer on another path than the one asked for: each is listened on.
    void listenOn(const QString& path);
    // A call that failed before any Request existed.
    void fail() { finish(kResponseOther, {}); }

public slots:
    void response(const QDBusMessage& message);

private:
    void finish(uint code, const QVariantMap& results);

    QDBusConnection m_bus;
    Handler m_handler;
    QStringList m_paths;
};
