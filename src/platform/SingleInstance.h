#pragma once

#include "platform/RequestLineReader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <list>

class QSocketNotifier;
class QTimer;

// One Markora per user and display: a later start hands its request to the running one, over a
// socket in the user's private runtime folder, and ends.
//
// Who runs is decided by an exclusive lock on a file beside the socket, taken before anything
// else and held for the process's life, so two starts at the same moment cannot both win. Only
// the lock holder makes the socket, and so only it may replace one a crashed run left.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // In the runtime folder, named after the display, so sessions on other displays stay apart.
    static QString defaultSocketPath(const QString& display);
    static QString lockPathFor(const QString& socketPath) { return socketPath + QStringLiteral(".lock"); }

    // Hands `request` to the process listening at `socketPath`; false when none answers.
    static bool send(const QString& socketPath, const QByteArray& request, int timeoutMs = 2000);

    enum class Start {
        run, // this process holds the lock: it is the one that runs
        handedOver, // the running one has `request`
        failed, // another holds the lock but never answered
    };
    // Takes the lock, or hands `request` to its holder, waiting up to `timeoutMs` for the holder
    // to listen (it may have started a moment ago).
    Start claim(const QByteArray& request, int timeoutMs = 20000);

    // Makes the socket, replacing one left by a crashed run. Later starts reach it at once; their
    // requests wait, in the order they came, until startAccepting(). False when the socket
    // cannot be made.
    bool listen();
    void startAccepting();
    QString errorString() const { return m_error; }

    // Connections that sent no full line are closed after `idleMs`; above `maxConnections` the
    // oldest is closed for the newest, so idle clients cannot lock out a real start.
    void setConnectionLimits(int maxConnections, int idleMs);
    int openConnections() const { return int(m_connections.size()); }

signals:
    // One line a later start sent, without its line end.
    void requested(const QByteArray& request);

private:
    struct Connection {
        int fd = -1;
        QSocketNotifier* notifier = nullptr;
        RequestLineReader reader;
        QElapsedTimer age;
    };

    void acceptPending();
    void pauseAccepting();
    void readFrom(std::list<Connection>::iterator connection);
    void close(std::list<Connection>::iterator connection);
    void closeIdle();

    QString m_socketPath;
    QString m_error;
    int m_lockFd = -1;
    int m_listenFd = -1;
    bool m_accepting = false;
    QSocketNotifier* m_listenNotifier = nullptr;
    QTimer* m_idleTimer = nullptr;
    std::list<Connection> m_connections;
    int m_maxConnections = 32;
    int m_idleMs = 3000;
};
