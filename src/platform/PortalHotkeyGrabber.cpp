/*
 * Registers global hotkeys through the freedesktop GlobalShortcuts portal over D-Bus. grab and
 * ungrab only edit the shortcut list and queue one sync for each event-loop turn. sync keeps two
 * sessions, one for lasting shortcuts and one for the rest. It replaces a session whose set
 * changed, lists what the new session holds and binds what is missing, with each step a portal
 * Request whose Response comes back through a listener. settle reports the bound and refused
 * combinations and records trigger texts. After one refused session every shortcut counts as
 * refused, and lasting ones go to an optional fallback grabber.
 */
#include "platform/PortalHotkeyGrabber.h"

#include "platform/HotkeyRegistry.h"
#include "platform/HotkeyTriggers.h"
#include "platform/PortalResponseListener.h"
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

// Writes the entry as a D-Bus struct of a string and an a{sv}, the (sa{sv}) shape the portal
// reads.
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

// Lets QVariant::fromValue carry the entry list built in entriesOf.
Q_DECLARE_METATYPE(PortalShortcutEntry)

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// A portal that is started on demand may take a moment; one that hangs must not stop the start.
constexpr int kProbeTimeoutMs = 5000;
constexpr uint kResponseOther = PortalResponseListener::kResponseOther;

// Flushes at once so each status line shows up promptly even when stdout is piped.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// A string or an object path, as portals send handles.
QString handleText(const QVariant& value)
{
    // Anything else, including a missing value, gives an empty handle, which the callers treat as
    // no session.
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString();
    return {};
}

// The portal's a(sa{sv}) list as id and trigger text (empty when it gives none); anything of
// another shape gives nothing.
QHash<QString, QString> shortcutsIn(const QVariant& shortcuts)
{
    QHash<QString, QString> triggers;
    // Nested containers arrive as an unparsed QDBusArgument; any other type, such as the invalid
    // QVariant of a missing key, gives an empty hash.
    if (shortcuts.metaType() != QMetaType::fromType<QDBusArgument>())
        return triggers;
    const auto argument = shortcuts.value<QDBusArgument>();
    // The signature is checked before streaming, so a reply of another shape cannot be read as the
    // wrong types.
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
        // Entries with an empty id are dropped; when an id repeats, the later trigger text wins.
        if (!id.isEmpty())
            triggers.insert(id, trigger.metaType() == QMetaType::fromType<QString>() ? trigger.toString() : QString());
    }
    argument.endArray();
    return triggers;
}

} // namespace

std::unique_ptr<PortalHotkeyGrabber> PortalHotkeyGrabber::connectTo(
    QDBusConnection bus, HotkeyTriggers& triggers, QString* whyNot)
{
    // Returns nullptr, so each failure is a single return that also fills in the reason when the
    // caller asked for one.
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
    // A blocking call with a time limit, so a portal that hangs delays the start by at most
    // kProbeTimeoutMs.
    const QDBusMessage reply = bus.call(get, QDBus::Block, kProbeTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // These two errors mean nothing owns the portal name; any other error means the portal
        // lacks this interface.
        if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
            || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            return reason(QStringLiteral("no desktop portal on the session bus"));
        return reason(QStringLiteral("the desktop portal has no GlobalShortcuts (%1)").arg(reply.errorName()));
    }
    const QVariant version = reply.arguments().value(0).value<QDBusVariant>().variant();
    // The version must arrive as a uint of at least 1, or the interface counts as absent.
    if (version.metaType() != QMetaType::fromType<uint>() || version.toUInt() < 1)
        return reason(QStringLiteral("the desktop portal has no GlobalShortcuts version"));
    say(QStringLiteral("🔑 Hotkeys through the desktop's GlobalShortcuts portal (version %1)").arg(version.toUInt()));
    return std::unique_ptr<PortalHotkeyGrabber>(new PortalHotkeyGrabber(std::move(bus), triggers));
}

PortalHotkeyGrabber::PortalHotkeyGrabber(QDBusConnection bus, HotkeyTriggers& triggers)
    : m_bus(std::move(bus))
    , m_triggers(triggers)
{
    // Index 0 is the lasting session and index 1 the other one; the two session tokens must differ
    // so that the portal's session paths differ.
    m_sessions[0].lasting = true;
    m_sessions[0].token = QStringLiteral("markora");
    m_sessions[1].token = QStringLiteral("markora_overlay");
    // Registered before any call marshals an entry list.
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
    // Both signals arrive on the fixed portal path for every session; sessionWithHandle tells
    // which session of ours, if any, sent them.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this, SLOT(activated(QDBusMessage)));
    m_bus.connect(
        kService, kPath, kInterface, QStringLiteral("ShortcutsChanged"), this, SLOT(shortcutsChanged(QDBusMessage)));
}

PortalHotkeyGrabber::~PortalHotkeyGrabber()
{
    // Each open session gets a Close so that the portal drops its bindings; close sends without
    // waiting for a reply.
    for (Session& session : m_sessions)
        close(session);
}

QString PortalHotkeyGrabber::nextToken()
{
    // Appends a running counter, so each request's handle_token is unique for this grabber.
    return QStringLiteral("markora%1").arg(m_nextToken++);
}

void PortalHotkeyGrabber::request(const QString& method, QList<QVariant> arguments, ResponseHandler handler)
{
    // The Request's path is known before the call, and listened on first, so that a quick
    // Response is not missed; a portal that answers with another path is listened on there too.
    const QString token = nextToken();
    QString sender = m_bus.baseService();
    // The Request path is built from the bus's unique name with the leading colon dropped and dots
    // made underscores, so ":1.42" becomes "1_42".
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0).replace(QLatin1Char('.'), QLatin1Char('_'));
    auto* listener = new PortalResponseListener(m_bus, std::move(handler), this);
    listener->listenOn(kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

    // Callers must pass the options map as the last argument; it gains handle_token so that the
    // Request path matches the one already listened on.
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The QPointer covers a listener already deleted, for example after a quick Response, before
    // the call's reply arrives.
    QPointer<PortalResponseListener> alive(listener);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [alive, method](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (!alive)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            say(QStringLiteral("❌ The desktop portal refused %1: %2").arg(method, reply.error().message()));
            // A refused call hands the failure to the listener, whose handler then clears the
            // waiting state.
            alive->fail();
            return;
        }
        alive->listenOn(reply.value().path());
    });
}

int PortalHotkeyGrabber::grab(const HotkeyCombination& combination, const HotkeyName& name)
{
    // A combination with no portal trigger text is rejected before any session is touched.
    const QString trigger = ShortcutTrigger::forCombination(combination);
    if (trigger.isEmpty())
        return HotkeyRegistry::kHotKeyInvalidError;
    // Without a session nothing can be bound: say so now rather than never, or grab the lasting
    // ones elsewhere.
    if (m_sessionFailed) {
        // After a refusal, non-lasting grabs fail with kResponseOther. Lasting ones go to the
        // fallback and are noted, so that ungrab or a later portal binding releases them.
        if (!name.lasting || !m_fallback)
            return int(kResponseOther);
        const int status = m_fallback->grab(combination, name);
        if (status == HotkeyRegistry::kNoError && !m_fallbackHeld.contains(combination))
            m_fallbackHeld << combination;
        return status;
    }
    // The id names the action: new keys for it replace the old ones, and the desktop keeps
    // whatever the user chose for it.
    const QString id = name.id.isEmpty() ? QStringLiteral("hotkey-") + trigger : name.id;
    m_shortcuts.removeIf([&id](const Shortcut& s) { return s.id == id; });
    // Success here means only that the shortcut is queued; the portal's outcome comes later
    // through bound or refused.
    m_shortcuts.append({id, name.description.isEmpty() ? id : name.description, trigger, combination, name.lasting});
    scheduleSync();
    return HotkeyRegistry::kNoError;
}

void PortalHotkeyGrabber::setFallback(HotkeyGrabber* fallback)
{
    m_fallback = fallback;
    if (m_fallback)
        m_fallback->onPressed = [this](const HotkeyCombination& combination) {
            if (onPressed)
                onPressed(combination);
        };
}

void PortalHotkeyGrabber::releaseFallback(const HotkeyCombination& combination)
{
    // Ungrabs on the fallback only what this grabber put there.
    if (m_fallback && m_fallbackHeld.removeAll(combination) > 0)
        m_fallback->ungrab(combination);
}

void PortalHotkeyGrabber::fallBack(const QList<Shortcut>& refusedShortcuts)
{
    if (!m_fallback)
        return;
    for (const Shortcut& s : refusedShortcuts)
        if (s.lasting && !m_fallbackHeld.contains(s.combination)
            && m_fallback->grab(s.combination, {s.id, s.description, true}) == HotkeyRegistry::kNoError) {
            m_fallbackHeld << s.combination;
            say(QStringLiteral(
                "ℹ️ %1 is an X11 grab instead, which reaches Markora only while an X11 window has the "
                "focus")
                    .arg(s.description));
        }
}

void PortalHotkeyGrabber::ungrab(const HotkeyCombination& combination)
{
    releaseFallback(combination);
    // Syncs only when a shortcut was actually removed.
    if (m_shortcuts.removeIf([&combination](const Shortcut& s) { return s.combination == combination; }) > 0)
        scheduleSync();
}

void PortalHotkeyGrabber::scheduleSync()
{
    // A show registers some twenty hotkeys in one turn: they go to the portal as one set.
    if (m_syncQueued)
        return;
    m_syncQueued = true;
    // The zero-delay timer runs after control returns to the event loop. The flag folds every call
    // in the same turn into one sync, and the `this` context drops the call if the grabber is
    // gone.
    QTimer::singleShot(0, this, [this] {
        m_syncQueued = false;
        for (Session& session : m_sessions)
            sync(session);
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
    // Order is ignored: equal sizes plus every element of a found in b, compared with Shortcut's
    // own equality.
    return a.size() == b.size() && std::all_of(a.cbegin(), a.cend(), [&b](const Shortcut& s) { return b.contains(s); });
}

QList<PortalHotkeyGrabber::Shortcut> PortalHotkeyGrabber::shortcutsOf(const Session& session) const
{
    QList<Shortcut> shortcuts;
    for (const Shortcut& s : m_shortcuts)
        if (s.lasting == session.lasting)
            shortcuts << s;
    return shortcuts;
}

void PortalHotkeyGrabber::sync(Session& session)
{
    // A session binds once: a set that differs from the one it was given needs a new session.
    // A refused set is not asked for again (it would be refused again) until it changes.
    if (m_sessionFailed || session.waiting)
        return;
    if (sameSet(shortcutsOf(session), session.sent))
        return;
    // Closes the old session first; when the set became empty the session stays closed and nothing
    // counts as sent.
    close(session);
    session.sent.clear();
    if (!shortcutsOf(session).isEmpty())
        createSession(session);
}

QVariant PortalHotkeyGrabber::entriesOf(const QList<Shortcut>& shortcuts)
{
    QList<PortalShortcutEntry> entries;
    for (const Shortcut& s : shortcuts) {
        QVariantMap properties;
        properties.insert(QStringLiteral("description"), s.description);
        // The trigger is only a preference; the desktop may assign another, which comes back as
        // trigger text.
        properties.insert(QStringLiteral("preferred_trigger"), s.trigger);
        entries.append({s.id, properties});
    }
    return QVariant::fromValue(entries);
}

void PortalHotkeyGrabber::createSession(Session& session)
{
    // The set as it is now; what changes while the portal answers waits for the next session.
    session.sent = shortcutsOf(session);
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"), session.token);
    options.insert(QStringLiteral("shortcuts"), entriesOf(session.sent));
    session.waiting = true;
    // The handler keeps a reference to the session, which is an element of the grabber's fixed
    // array; the listener is a child of this grabber.
    request(QStringLiteral("CreateSession"), {options}, [this, &session](uint response, const QVariantMap& results) {
        session.waiting = false;
        const QString handle = handleText(results.value(QStringLiteral("session_handle")));
        // A success response without a session handle still counts as a refusal, reported as
        // kResponseOther.
        if (response != 0 || handle.isEmpty()) {
            sessionRefused(response != 0 ? response : kResponseOther);
            return;
        }
        session.handle = handle;
        // Another session was refused meanwhile, and with it every shortcut.
        if (m_sessionFailed) {
            // The fresh handle is closed, since after a refusal no session is meant to stay open.
            close(session);
            return;
        }
        list(session);
    });
}

void PortalHotkeyGrabber::sessionRefused(uint response)
{
    // Only the first refusal acts. It closes both sessions, reports every current shortcut from
    // both as refused once, and hands the lasting ones to the fallback.
    if (m_sessionFailed)
        return;
    m_sessionFailed = true;
    say(QStringLiteral("❌ The desktop portal gave no shortcuts session: %1").arg(response));
    for (Session& session : m_sessions)
        close(session);
    if (!m_shortcuts.isEmpty()) {
        emit refused(combinationsOf(m_shortcuts), response);
        fallBack(m_shortcuts);
    }
}

void PortalHotkeyGrabber::list(Session& session)
{
    // What the session took with its creation: a desktop that binds only there would ask the
    // user to open its settings for a BindShortcuts.
    session.waiting = true;
    // The arguments are the session path and empty options; request adds the handle_token.
    request(QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(session.handle)), QVariantMap()},
        [this, &session](uint response, const QVariantMap& results) {
            session.waiting = false;
            // A failed listing counts as empty, so bind then asks for every shortcut.
            const QHash<QString, QString> listed
                = response == 0 ? shortcutsIn(results.value(QStringLiteral("shortcuts"))) : QHash<QString, QString>();
            // The set changed while the session was made. A portal that took the old set with
            // the session needs a new one; one that binds when asked takes the set as it is now.
            if (!listed.isEmpty() && !sameSet(shortcutsOf(session), session.sent)) {
                sync(session);
                return;
            }
            session.sent = shortcutsOf(session);
            bind(session, listed);
        });
}

void PortalHotkeyGrabber::bind(Session& session, const QHash<QString, QString>& listed)
{
    // The set can become empty while the portal answers; the session is then closed with nothing
    // to bind.
    if (session.sent.isEmpty()) {
        close(session);
        return;
    }
    QList<Shortcut> missing;
    // Only shortcuts the session does not already hold are bound: listed {A} with sent {A,B} binds
    // B alone.
    for (const Shortcut& s : std::as_const(session.sent))
        if (!listed.contains(s.id))
            missing << s;
    if (missing.isEmpty()) {
        settle(session, listed, 0);
        return;
    }
    session.waiting = true;
    request(QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(session.handle)), entriesOf(missing), QString(), QVariantMap()},
        [this, &session, listed](uint response, const QVariantMap& results) {
            session.waiting = false;
            // held starts from the listing, so shortcuts held since creation stay bound even if
            // BindShortcuts is refused.
            QHash<QString, QString> held = listed;
            if (response == 0)
                held.insert(shortcutsIn(results.value(QStringLiteral("shortcuts"))));
            settle(session, held, response);
        });
}

void PortalHotkeyGrabber::settle(Session& session, const QHash<QString, QString>& held, uint response)
{
    QList<HotkeyCombination> boundNow;
    QList<Shortcut> refusedShortcuts;
    QHash<QString, QString> triggers;
    for (const Shortcut& s : std::as_const(session.sent)) {
        // A shortcut counts as bound only when its id came back; a success that leaves out an id
        // still refuses that one, with kResponseOther.
        if (!held.contains(s.id)) {
            refusedShortcuts << s;
            continue;
        }
        boundNow << s.combination;
        if (!held.value(s.id).isEmpty())
            triggers.insert(s.id, held.value(s.id));
        // Once the portal holds the combination, any fallback grab of it is released so that the
        // key is not held twice.
        releaseFallback(s.combination);
    }
    if (!triggers.isEmpty())
        m_triggers.record(triggers);
    if (!boundNow.isEmpty()) {
        say(QStringLiteral("✅ The desktop portal bound %1 shortcuts").arg(boundNow.size()));
        emit bound(boundNow);
    }
    if (!refusedShortcuts.isEmpty()) {
        // A success code is replaced by kResponseOther, so a refusal never reports the code 0.
        emit refused(combinationsOf(refusedShortcuts), response != 0 ? response : kResponseOther);
        fallBack(refusedShortcuts);
    }
    // Changes made while the portal answered.
    sync(session);
}

void PortalHotkeyGrabber::close(Session& session)
{
    if (session.handle.isEmpty())
        return;
    // Sent without waiting for a reply; clearing the handle makes later closes do nothing and
    // stops signals from matching this session.
    m_bus.send(QDBusMessage::createMethodCall(kService, session.handle, kSessionInterface, QStringLiteral("Close")));
    session.handle.clear();
}

void PortalHotkeyGrabber::recordTriggers(const QVariant& shortcuts)
{
    QHash<QString, QString> triggers = shortcutsIn(shortcuts);
    // Only non-empty trigger texts are passed on to record.
    triggers.removeIf([](const auto& entry) { return entry.value().isEmpty(); });
    if (!triggers.isEmpty())
        m_triggers.record(triggers);
}

PortalHotkeyGrabber::Session* PortalHotkeyGrabber::sessionWithHandle(const QList<QVariant>& arguments)
{
    // The first signal argument is the session handle; signals from sessions that are not ours
    // give nullptr.
    const QString handle = arguments.isEmpty() ? QString() : handleText(arguments[0]);
    if (handle.isEmpty())
        return nullptr;
    for (Session& session : m_sessions)
        if (session.handle == handle)
            return &session;
    return nullptr;
}

void PortalHotkeyGrabber::activated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    const Session* session = sessionWithHandle(arguments);
    if (!session || arguments.size() < 2)
        return;
    // The second argument is the shortcut id.
    const QString id = arguments[1].toString();
    for (const Shortcut& s : std::as_const(m_shortcuts))
        if (s.id == id && s.lasting == session->lasting) {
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
    // The second argument is the changed shortcut list, read for its trigger texts.
    if (arguments.size() >= 2 && sessionWithHandle(arguments))
        recordTriggers(arguments[1]);
}
