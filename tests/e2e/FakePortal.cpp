// The desktop's GlobalShortcuts portal as the end-to-end test needs it, on a private session
// bus: CreateSession, BindShortcuts and ListShortcuts answer through Request objects' Response
// signal, Activated and Deactivated are sent on request. Every call is written to stdout.
//
//   markora_fake_portal [--no-global-shortcuts] [--refuse-sessions] [--odd-replies]
//
// --odd-replies answers binds with a shortcut list of the wrong shape, and sends a malformed
// Activated before each good one.
// The test steers it on /control (org.markora.FakePortal): Activate(s id), Refuse(u response)
// for the binds that follow (0 accepts again), and Choose(s id, s trigger), the trigger the
// "user" picks for an id in the next binds.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QHash>
#include <QStringList>
#include <QTimer>

#include <cstdio>

struct Shortcut {
    QString id;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(Shortcut)

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& s)
{
    argument.beginStructure();
    argument << s.id << s.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& s)
{
    argument.beginStructure();
    argument >> s.id >> s.properties;
    argument.endStructure();
    return argument;
}

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

void log(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString senderPart(const QDBusMessage& message)
{
    QString sender = message.service();
    return sender.mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
}

} // namespace

class Portal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    uint version() const { return 2; }

    uint refuse = 0;
    uint refuseSessions = 0;
    bool oddReplies = false;
    QHash<QString, QString> chosen;
    QString session;
    QList<Shortcut> bound;

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message)
    {
        const QString sender = senderPart(message);
        const QDBusObjectPath request(requestPath(sender, options));
        session = kPath + QStringLiteral("/session/") + sender + QLatin1Char('/')
            + options.value(QStringLiteral("session_handle_token"), QStringLiteral("s")).toString();
        log(QStringLiteral("CreateSession %1").arg(session));
        QVariantMap results;
        // Sent as a string, as the interface has it.
        results.insert(QStringLiteral("session_handle"), session);
        respond(request.path(), refuseSessions, refuseSessions == 0 ? results : QVariantMap());
        return request;
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath& sessionHandle, const QList<Shortcut>& shortcuts,
        const QString&, const QVariantMap& options, const QDBusMessage& message)
    {
        const QDBusObjectPath request(requestPath(senderPart(message), options));
        QStringList words;
        QList<Shortcut> answered;
        for (const Shortcut& s : shortcuts) {
            const QString preferred = s.properties.value(QStringLiteral("preferred_trigger")).toString();
            words << QStringLiteral("%1=%2").arg(s.id, preferred);
            QVariantMap properties;
            properties.insert(QStringLiteral("description"), s.properties.value(QStringLiteral("description")));
            properties.insert(QStringLiteral("trigger_description"), chosen.value(s.id, preferred));
            answered.append({s.id, properties});
        }
        log(QStringLiteral("BindShortcuts %1 [%2] response %3")
                .arg(sessionHandle.path() == session ? QStringLiteral("ours") : QStringLiteral("unknown-session"),
                    words.join(QLatin1Char(' ')))
                .arg(refuse));
        QVariantMap results;
        if (refuse == 0) {
            bound = answered;
            results.insert(QStringLiteral("shortcuts"),
                oddReplies ? QVariant(QStringList{QStringLiteral("tool-pen")}) : QVariant::fromValue(answered));
        }
        respond(request.path(), refuse, results);
        return request;
    }

    QDBusObjectPath ListShortcuts(const QDBusObjectPath&, const QVariantMap& options, const QDBusMessage& message)
    {
        const QDBusObjectPath request(requestPath(senderPart(message), options));
        log(QStringLiteral("ListShortcuts"));
        QVariantMap results;
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
        respond(request.path(), 0, results);
        return request;
    }

    void ConfigureShortcuts(const QDBusObjectPath&, const QString&, const QVariantMap&)
    {
        log(QStringLiteral("ConfigureShortcuts"));
    }

signals:
    void Activated(const QDBusObjectPath& session_handle, const QString& shortcut_id, qulonglong timestamp,
        const QVariantMap& options);
    void Deactivated(const QDBusObjectPath& session_handle, const QString& shortcut_id, qulonglong timestamp,
        const QVariantMap& options);

private:
    static QString requestPath(const QString& sender, const QVariantMap& options)
    {
        return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/')
            + options.value(QStringLiteral("handle_token"), QStringLiteral("t")).toString();
    }

    // After the method's reply, as a portal that shows a dialog would.
    static void respond(const QString& path, uint response, const QVariantMap& results)
    {
        QTimer::singleShot(20, [path, response, results] {
            QDBusMessage signal = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            signal << response << results;
            QDBusConnection::sessionBus().send(signal);
        });
    }
};

class Control final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.markora.FakePortal")
public:
    explicit Control(Portal& portal)
        : m_portal(portal)
    {
    }

public slots:
    void Activate(const QString& id)
    {
        log(QStringLiteral("Activate %1").arg(id));
        const QDBusObjectPath session(m_portal.session.isEmpty() ? QStringLiteral("/") : m_portal.session);
        if (m_portal.oddReplies) {
            QDBusMessage odd = QDBusMessage::createSignal(
                kPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
            odd << 7u;
            QDBusConnection::sessionBus().send(odd);
        }
        emit m_portal.Activated(session, id, 1, {});
        emit m_portal.Deactivated(session, id, 2, {});
    }
    void Refuse(uint response)
    {
        log(QStringLiteral("Refuse %1").arg(response));
        m_portal.refuse = response;
    }
    void Choose(const QString& id, const QString& trigger)
    {
        log(QStringLiteral("Choose %1=%2").arg(id, trigger));
        m_portal.chosen.insert(id, trigger);
    }

private:
    Portal& m_portal;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    const bool withShortcuts = !app.arguments().contains(QStringLiteral("--no-global-shortcuts"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    Portal portal;
    if (app.arguments().contains(QStringLiteral("--refuse-sessions")))
        portal.refuseSessions = 2;
    portal.oddReplies = app.arguments().contains(QStringLiteral("--odd-replies"));
    Control control(portal);
    QObject other;
    if (withShortcuts)
        bus.registerObject(kPath, &portal,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties);
    else
        bus.registerObject(kPath, &other);
    bus.registerObject(QStringLiteral("/control"), &control, QDBusConnection::ExportAllSlots);
    if (!bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        log(QStringLiteral("cannot own org.freedesktop.portal.Desktop: %1").arg(bus.lastError().message()));
        return 1;
    }
    log(QStringLiteral("ready"));
    return QCoreApplication::exec();
}

#include "FakePortal.moc"
