#include "platform/PortalHotkeyGrabber.h"

#include "platform/HotkeyRegistry.h"
#include "platform/HotkeyTriggers.h"
#include "platform/ShortcutTrigger.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// One shortcut as the portal takes it: an id and its properties, a (sa{sv}).
struct PortalShortcutEntry {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcutEntry)

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// A portal that is started on demand may take a moment; one that hangs must not stop the start.
constexpr int kProbeTimeoutMs = 5000;
// The portal's "other" response, for failures that never reached it.
constexpr uint kResponseOther = 2;

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The Response of one Request object: answers once, then goes.
class ResponseListener final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(uint, const QVariantMap&)>;

    ResponseListener(QDBusConnection bus, Handler handler, QObject* parent)
        : QObject(parent)
        , m_bus(std::move(bus))
        , m_handler(std::move(handler))
    {
    }

    void listenOn(const QString& path)
    {
        if (m_paths.contains(path))
            return;
        m_paths << path;
        m_bus.connect(
            kService, path, kRequestInterface, QStringLiteral("Response"), this, SLOT(response(QDBusMessage)));
    }

    // A call that failed before any Request existed.
    void fail() { finish(kResponseOther, {}); }

public slots:
    void response(const QDBusMessage& message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() < 2 || arguments[0].metaType() != QMetaType::fromType<uint>()) {
            finish(kResponseOther, {});
            return;
        }
        finish(arguments[0].toUInt(), qdbus_cast<QVariantMap>(arguments[1]));
    }

private:
    void finish(uint code, const QVariantMap& results)
    {
        if (!m_handler)
            return;
        for (const QString& path : std::as_const(m_paths))
            m_bus.disconnect(
                kService, path, kRequestInterface, QStringLiteral("Response"), this, SLOT(response(QDBusMessage)));
        const Handler handler = std::move(m_handler);
        m_handler = nullptr;
        deleteLater();
        handler(code, results);
    }

    QDBusConnection m_bus;
    Handler m_handler;
    QStringList m_paths;
};

// A string or an object path, as portals send handles.
QString handleText(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString();
    return {};
}

// The portal's a(sa{sv}) list as id and trigger text; anything of another shape gives nothing.
QHash<QString, QString> triggersIn(const QVariant& shortcuts)
{
    QHash<QString, QString> triggers;
    if (shortcuts.metaType() != QMetaType::fromType<QDBusArgument>())
        return triggers;
    const auto argument = shortcuts.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(sa{sv})"))
        return triggers;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString id;
        QVariantMap properties;
        argument.beginStructure();
        argument >> id >> properties;
        argument.endStructure();
        const QVariant trigger = properties.value(QStringLiteral("trigger_description"));
        if (!id.isEmpty() && trigger.metaType() == QMetaType::fromType<QString>())
            triggers.insert(id, trigger.toString());
    }
    argument.endArray();
    return triggers;
}

} // namespace

std::unique_ptr<PortalHotkeyGrabber> PortalHotkeyGrabber::connectTo(QDBusConnection bus, QString* whyNot)
{
    auto reason = [whyNot](const QString& text) {
        if (whyNot)
            *whyNot = text;
        return nullptr;
    };
    if (!bus.isConnected())
        return reason(QStringLiteral("no session bus"));
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kProbeTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
            || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            return reason(QStringLiteral("no desktop portal on the session bus"));
        return reason(QStringLiteral("the desktop portal has no GlobalShortcuts (%1)").arg(reply.errorName()));
    }
    const QVariant version = reply.arguments().value(0).value<QDBusVariant>().variant();
    if (version.metaType() != QMetaType::fromType<uint>() || version.toUInt() < 1)
        return reason(QStringLiteral("the desktop portal has no GlobalShortcuts version"));
    say(QStringLiteral("🔑 Hotkeys through the desktop's GlobalShortcuts portal (version %1)").arg(version.toUInt()));
    std::unique_ptr<PortalHotkeyGrabber> grabber(new PortalHotkeyGrabber(std::move(bus)));
    grabber->createSession();
    return grabber;
}

PortalHotkeyGrabber::PortalHotkeyGrabber(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this, SLOT(activated(QDBusMessage)));
    m_bus.connect(
        kService, kPath, kInterface, QStringLiteral("ShortcutsChanged"), this, SLOT(shortcutsChanged(QDBusMessage)));
}

PortalHotkeyGrabber::~PortalHotkeyGrabber() = default;

QString PortalHotkeyGrabber::nextToken()
{
    return QStringLiteral("markora%1").arg(m_nextToken++);
}

void PortalHotkeyGrabber::request(const QString& method, QList<QVariant> arguments, ResponseHandler handler)
{
    // The Request's path is known before the call, and listened on first, so that a quick
    // Response is not missed; a portal that answers with another path is listened on there too.
    const QString token = nextToken();
    QString sender = m_bus.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0).replace(QLatin1Char('.'), QLatin1Char('_'));
    auto* listener = new ResponseListener(m_bus, std::move(handler), this);
    listener->listenOn(kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    QPointer<ResponseListener> alive(listener);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [alive, method](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (!alive)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            say(QStringLiteral("❌ The desktop portal refused %1: %2").arg(method, reply.error().message()));
            alive->fail();
            return;
        }
        alive->listenOn(reply.value().path());
    });
}

void PortalHotkeyGrabber::createSession()
{
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"), nextToken());
    request(QStringLiteral("CreateSession"), {options}, [this](uint response, const QVariantMap& results) {
        const QString session = handleText(results.value(QStringLiteral("session_handle")));
        if (response != 0 || session.isEmpty()) {
            m_sessionFailed = true;
            say(QStringLiteral("❌ The desktop portal gave no shortcuts session: %1").arg(response));
            if (!m_shortcuts.isEmpty())
                emit refused(combinationsOf(m_shortcuts), response != 0 ? response : kResponseOther);
            return;
        }
        m_session = session;
        bindIfChanged();
    });
}

int PortalHotkeyGrabber::grab(const HotkeyCombination& combination, const HotkeyName& name)
{
    const QString trigger = ShortcutTrigger::forCombination(combination);
    if (trigger.isEmpty())
        return HotkeyRegistry::kHotKeyInvalidError;
    // Without a session nothing can be bound: say so now rather than never.
    if (m_sessionFailed)
        return int(kResponseOther);
    // The id names the action: new keys for it replace the old ones, and the desktop keeps
    // whatever the user chose for it.
    const QString id = name.id.isEmpty() ? QStringLiteral("hotkey-") + trigger : name.id;
    m_shortcuts.removeIf([&id](const Shortcut& s) { return s.id == id; });
    m_shortcuts.append({id, name.description.isEmpty() ? id : name.description, trigger, combination});
    scheduleBind();
    return HotkeyRegistry::kNoError;
}

void PortalHotkeyGrabber::ungrab(const HotkeyCombination& combination)
{
    if (m_shortcuts.removeIf([&combination](const Shortcut& s) { return s.combination == combination; }) > 0)
        scheduleBind();
}

void PortalHotkeyGrabber::scheduleBind()
{
    // A show registers some twenty hotkeys in one turn: they go to the portal as one set.
    if (m_bindQueued)
        return;
    m_bindQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_bindQueued = false;
        bindIfChanged();
    });
}

QList<HotkeyCombination> PortalHotkeyGrabber::combinationsOf(const QList<Shortcut>& shortcuts)
{
    QList<HotkeyCombination> combinations;
    for (const Shortcut& s : shortcuts)
        combinations << s.combination;
    return combinations;
}

bool PortalHotkeyGrabber::sameSet(const QList<Shortcut>& a, const QList<Shortcut>& b)
{
    return a.size() == b.size() && std::all_of(a.cbegin(), a.cend(), [&b](const Shortcut& s) { return b.contains(s); });
}

void PortalHotkeyGrabber::bindIfChanged()
{
    if (m_session.isEmpty() || m_bindInFlight || sameSet(m_shortcuts, m_bound))
        return;
    QList<PortalShortcutEntry> entries;
    for (const Shortcut& s : std::as_const(m_shortcuts)) {
        QVariantMap properties;
        properties.insert(QStringLiteral("description"), s.description);
        properties.insert(QStringLiteral("preferred_trigger"), s.trigger);
        entries.append({s.id, properties});
    }
    m_sent = m_shortcuts;
    m_bindInFlight = true;
    request(QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(entries), QString(), QVariantMap()},
        [this](uint response, const QVariantMap& results) { bindAnswered(response, results); });
}

void PortalHotkeyGrabber::bindAnswered(uint response, const QVariantMap& results)
{
    m_bindInFlight = false;
    // A refused set is not asked for again (it would be refused again) until it changes.
    m_bound = m_sent;
    if (response == 0) {
        recordTriggers(results.value(QStringLiteral("shortcuts")));
        say(QStringLiteral("✅ The desktop portal bound %1 shortcuts").arg(m_sent.size()));
    } else {
        emit refused(combinationsOf(m_sent), response);
    }
    bindIfChanged();
}

void PortalHotkeyGrabber::recordTriggers(const QVariant& shortcuts)
{
    const QHash<QString, QString> triggers = triggersIn(shortcuts);
    if (!triggers.isEmpty())
        HotkeyTriggers::shared().record(triggers);
}

void PortalHotkeyGrabber::activated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || handleText(arguments[0]) != m_session || m_session.isEmpty())
        return;
    const QString id = arguments[1].toString();
    for (const Shortcut& s : std::as_const(m_shortcuts))
        if (s.id == id) {
            // Copied: the press may show or hide the overlay, which changes the set.
            const HotkeyCombination combination = s.combination;
            if (onPressed)
                onPressed(combination);
            return;
        }
}

void PortalHotkeyGrabber::shortcutsChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || handleText(arguments[0]) != m_session || m_session.isEmpty())
        return;
    recordTriggers(arguments[1]);
}

#include "PortalHotkeyGrabber.moc"
