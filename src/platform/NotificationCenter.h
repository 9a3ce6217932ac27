#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// Process-wide broadcast by name, delivered synchronously on the posting thread (the main one).
class NotificationCenter final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // The observer is dropped when `context` is destroyed, so a closure never outlives its owner.
    quint64 addObserver(const QString& name, QObject* context, Handler handler);
    void removeObserver(quint64 token);
    void removeObservers(QObject* context);

    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});

signals:
    // For tests and tools that want to see every notification.
    void posted(const Notification& notification);

private:
    struct Entry {
        quint64 token;
        QString name;
        QPointer<QObject> context;
        bool hasContext;
        Handler handler;
    };
    QList<Entry> m_entries;
    quint64 m_nextToken = 1;
};

Q_DECLARE_METATYPE(Notification)
