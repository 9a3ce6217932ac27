/*
 * Keeps a list of observers matched by name and one process-wide instance. post runs the matching
 * handlers synchronously, in the order they were added, and then emits posted. Observers tied to a
 * QObject are skipped once it is destroyed and pruned on the next post.
 */
#include "platform/NotificationCenter.h"

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

quint64 NotificationCenter::addObserver(const QString& name, QObject* context, Handler handler)
{
    const quint64 token = m_nextToken++;
    // hasContext lets a null context mean "no owner, lives until removed" instead of "owner
    // already gone".
    m_entries.append({token, name, context, context != nullptr, std::move(handler)});
    return token;
}

void NotificationCenter::removeObserver(quint64 token)
{
    m_entries.removeIf([token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::removeObservers(QObject* context)
{
    m_entries.removeIf([context](const Entry& e) { return e.hasContext && e.context == context; });
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    // Prunes the entries whose owner is gone, so the list does not grow with dead observers.
    m_entries.removeIf([](const Entry& e) { return e.hasContext && e.context.isNull(); });
    const Notification notification{name, object, userInfo};
    // A handler may add or remove observers: deliver to the ones present at posting time.
    QList<quint64> tokens;
    for (const Entry& e : std::as_const(m_entries))
        if (e.name == name)
            tokens.append(e.token);
    // Each token is looked up again, so an observer removed by an earlier handler in this post is
    // skipped.
    for (quint64 token : tokens) {
        for (const Entry& e : std::as_const(m_entries)) {
            if (e.token != token)
                continue;
            if (!e.hasContext || !e.context.isNull()) {
                // Copies the handler because the call may remove its own entry from m_entries.
                const Handler handler = e.handler;
                handler(notification);
            }
            break;
        }
    }
    emit posted(notification);
}
