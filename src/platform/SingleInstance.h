#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

// One Markora per user and display: a later start hands its request to the running one, over a
// socket in the user's private runtime folder, and ends.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // In the runtime folder, named after the display, so sessions on other displays stay apart.
    static QString defaultSocketPath(const QString& display);

    // Hands `request` to the process listening at `socketPath`; false when none answers.
    static bool send(const QString& socketPath, const QByteArray& request, int timeoutMs = 2000);

    // Makes this process the one that later starts reach; a socket left by a crashed run is
    // taken over. False when the socket cannot be made.
    bool listen();
    QString errorString() const { return m_error; }

signals:
    // One line a later start sent, without its line end.
    void requested(const QByteArray& request);

private:
    void accept();

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
    QString m_error;
};
