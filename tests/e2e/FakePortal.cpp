// The desktop's GlobalShortcuts portal as the end-to-end test needs it, on a private session
// bus: CreateSession, BindShortcuts and ListShortcuts answer through Request objects' Response
// signal, Activated and Deactivated are sent on request. Every call is written to stdout, with
// sessions numbered from 1 in the order they were asked for.
//
//   markora_fake_portal [--no-global-shortcuts] [--refuse-sessions] [--odd-replies]
//                       [--shortcuts-at-create]
//
// As the interface documents, a session's shortcuts are bound once: a second BindShortcuts on a
// session, or one on a closed or unknown session, answers 2. Session.Close ends a session, and
// no Activated is sent for it after that. A session whose handle an open one holds is refused.
// --shortcuts-at-create behaves as KDE Plasma 5.27 does: the shortcuts are registered only from
// CreateSession's `shortcuts` option, and BindShortcuts answers 0 with an empty list and binds
// nothing. Either way, what a session now holds is logged as "Registered <session> [...]", and
// each new session's handle token as "Token <session> <token>".
// --odd-replies answers binds with a shortcut list of the wrong shape, and sends a malformed
// Activated before each good one.
// The test steers it on /control (org.markora.FakePortal): Activate(s id) on the open session
// that bound the id (else the newest open one), ActivateIn(u session, s id), Refuse(u response)
// for the binds that follow (0 accepts again), Choose(s id, s trigger), the trigger the "user"
// picks for an id in the next binds, Drop(s id), an id the desktop leaves out of the next binds
// (an empty id binds all again), and Delay(u ms) before each Response.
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

#include <algorithm>
#include <cstdio>
#include <functional>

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

// One session's object on the bus, for its Close.
class SessionObject final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    explicit SessionObject(std::function<void()> onClose)
        : m_onClose(std::move(onClose))
    {
    }

public slots:
    void Close() { m_onClose(); }

private:
    std::function<void()> m_onClose;
};

class Portal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    struct Session {
        QString path;
        bool bindAsked = false;
        bool open = true;
        QList<Shortcut> bound;
        SessionObject* object = nullptr;
    };

    uint version() const { return 2; }

    uint refuse = 0;
    uint refuseSessions = 0;
    int delayMs = 20;
    bool oddReplies = false;
    bool shortcutsAtCreate = false;
    QString dropped;
    QHash<QString, QString> chosen;
    // Numbered from 1.
    QList<Session> sessions;

    // The newest session with the handle: a closed session's handle may be taken again.
    int numberOf(const QString& path) const
    {
        for (int i = int(sessions.size()) - 1; i >= 0; --i)
            if (sessions[i].path == path)
                return i + 1;
        return 0;
    }
    Session* session(int number) { return number >= 1 && number <= sessions.size() ? &sessions[number - 1] : nullptr; }

    void close(int number)
    {
        Session* s = session(number);
        if (!s || !s->open)
            return;
        log(QStringLiteral("Close %1").arg(number));
        s->open = false;
        QDBusConnection::sessionBus().unregisterObject(s->path);
        s->object->deleteLater();
        s->object = nullptr;
    }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message)
    {
        const QString sender = senderPart(message);
        const QDBusObjectPath request(requestPath(sender, options));
        const QString token = options.value(QStringLiteral("session_handle_token"), QStringLiteral("s")).toString();
        const QString path = kPath + QStringLiteral("/session/") + sender + QLatin1Char('/') + token;
        const Session* holder = session(numberOf(path));
        const bool taken = holder && holder->open;
        const uint response = taken ? 2 : refuseSessions;
        sessions.append({path, false, response == 0, {}, nullptr});
        const int number = int(sessions.size());
        log(QStringLiteral("CreateSession %1 response %2%3")
                .arg(number)
                .arg(response)
                .arg(taken ? QStringLiteral(" (handle taken)") : QString()));
        log(QStringLiteral("Token %1 %2").arg(number).arg(token));
        QVariantMap results;
        if (response == 0) {
            sessions.back().object = new SessionObject([this, number] { close(number); });
            QDBusConnection::sessionBus().registerObject(path, sessions.back().object, QDBusConnection::ExportAllSlots);
            // Sent as a string, as the interface has it.
            results.insert(QStringLiteral("session_handle"), path);
            if (shortcutsAtCreate) {
                const QList<Shortcut> given
                    = qdbus_cast<QList<Shortcut>>(options.value(QStringLiteral("shortcuts")).value<QDBusArgument>());
                if (refuse == 0)
                    registerIn(number, given);
            }
        }
        respond(request.path(), response, results);
        return request;
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath& sessionHandle, const QList<Shortcut>& shortcuts,
        const QString&, const QVariantMap& options, const QDBusMessage& message)
    {
        const QDBusObjectPath request(requestPath(senderPart(message), options));
        QStringList words;
        for (const Shortcut& s : shortcuts)
            words << QStringLiteral("%1=%2").arg(
                s.id, s.properties.value(QStringLiteral("preferred_trigger")).toString());
        const int number = numberOf(sessionHandle.path());
        Session* s = session(number);
        uint response = refuse;
        QString why;
        if (!s) {
            response = 2;
            why = QStringLiteral(" (no such session)");
        } else if (!s->open) {
            response = 2;
            why = QStringLiteral(" (closed)");
        } else if (s->bindAsked) {
            response = 2;
            why = QStringLiteral(" (bound before)");
        } else if (shortcutsAtCreate && response == 0) {
            // Asks the user to open the desktop's shortcut settings instead.
            why = QStringLiteral(" (binds nothing)");
        }
        if (s)
            s->bindAsked = true;
        log(QStringLiteral("BindShortcuts %1 [%2] response %3%4")
                .arg(number > 0 ? QString::number(number) : QStringLiteral("?"), words.join(QLatin1Char(' ')))
                .arg(response)
                .arg(why));
        QVariantMap results;
        if (response == 0 && shortcutsAtCreate) {
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(QList<Shortcut>()));
        } else if (response == 0) {
            registerIn(number, shortcuts);
            results.insert(QStringLiteral("shortcuts"),
                oddReplies ? QVariant(QStringList{QStringLiteral("tool-pen")}) : QVariant::fromValue(s->bound));
        }
        respond(request.path(), response, results);
        return request;
    }

    QDBusObjectPath ListShortcuts(
        const QDBusObjectPath& sessionHandle, const QVariantMap& options, const QDBusMessage& message)
    {
        const QDBusObjectPath request(requestPath(senderPart(message), options));
        const int number = numberOf(sessionHandle.path());
        log(QStringLiteral("ListShortcuts %1").arg(number));
        QVariantMap results;
        const Session* s = session(number);
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(s && s->open ? s->bound : QList<Shortcut>()));
        respond(request.path(), s && s->open ? 0 : 2, results);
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
    // What the desktop keeps of the shortcuts it was given: the user's trigger, or the preferred one.
    void registerIn(int number, const QList<Shortcut>& shortcuts)
    {
        Session* s = session(number);
        QStringList words;
        for (const Shortcut& given : shortcuts) {
            if (given.id == dropped)
                continue;
            const QString preferred = given.properties.value(QStringLiteral("preferred_trigger")).toString();
            QVariantMap properties;
            properties.insert(QStringLiteral("description"), given.properties.value(QStringLiteral("description")));
            properties.insert(QStringLiteral("trigger_description"), chosen.value(given.id, preferred));
            s->bound.append({given.id, properties});
            words << QStringLiteral("%1=%2").arg(given.id, preferred);
        }
        log(QStringLiteral("Registered %1 [%2]").arg(number).arg(words.join(QLatin1Char(' '))));
    }

    static QString requestPath(const QString& sender, const QVariantMap& options)
    {
        return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/')
            + options.value(QStringLiteral("handle_token"), QStringLiteral("t")).toString();
    }

    // After the method's reply, as a portal that shows a dialog would.
    void respond(const QString& path, uint response, const QVariantMap& results) const
    {
        QTimer::singleShot(delayMs, [path, response, results] {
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
        int number = 0;
        for (int n = int(m_portal.sessions.size()); n >= 1 && number == 0; --n) {
            const Portal::Session& s = m_portal.sessions[n - 1];
            if (s.open
                && std::any_of(s.bound.cbegin(), s.bound.cend(), [&id](const Shortcut& b) { return b.id == id; }))
                number = n;
        }
        for (int n = int(m_portal.sessions.size()); n >= 1 && number == 0; --n)
            if (m_portal.sessions[n - 1].open)
                number = n;
        ActivateIn(uint(number), id);
    }
    void ActivateIn(uint number, const QString& id)
    {
        const Portal::Session* s = m_portal.session(int(number));
        if (!s || !s->open) {
            log(QStringLiteral("Activate %1: no open session %2").arg(id).arg(number));
            return;
        }
        log(QStringLiteral("Activate %1 on %2").arg(id).arg(number));
        if (m_portal.oddReplies) {
            QDBusMessage odd = QDBusMessage::createSignal(
                kPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
            odd << 7u;
            QDBusConnection::sessionBus().send(odd);
        }
        const QDBusObjectPath session(s->path);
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
    void Drop(const QString& id)
    {
        log(QStringLiteral("Drop %1").arg(id));
        m_portal.dropped = id;
    }
    void Delay(uint ms)
    {
        log(QStringLiteral("Delay %1").arg(ms));
        m_portal.delayMs = int(ms);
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
    portal.shortcutsAtCreate = app.arguments().contains(QStringLiteral("--shortcuts-at-create"));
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
