/*
 * Collects each notification the default centre posts, in order, from construction on; names()
 * lists just their names and clear() forgets what was seen.
 */
#pragma once

#include "platform/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Records every notification posted on the default centre while it lives.
class NotificationRecorder {
public:
    NotificationRecorder()
    {
        QObject::connect(&NotificationCenter::defaultCenter(), &NotificationCenter::posted, &m_context,
            [this](const Notification& n) { m_posted.append(n); });
    }

    const QList<Notification>& posted() const { return m_posted; }
    QStringList names() const
    {
        QStringList names;
        for (const Notification& n : m_posted)
            names.append(n.name);
        return names;
    }
    void clear() { m_posted.clear(); }

private:
    // Context object of the connection, so Qt drops the connection when the recorder dies and the
    // lambda never touches a destroyed object.
    QObject m_context;
    QList<Notification> m_posted;
};
