#include "platform/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// A request is one short word; anything longer is not from us.
constexpr qint64 kMaxRequest = 64;
} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath(const QString& display)
{
    QString name = display.isEmpty() ? QStringLiteral("none") : display;
    // ":0" and ":0.0" name one display: the screen number after the dot does not count.
    static const QRegularExpression screenSuffix(QStringLiteral("^(.*:\\d+)\\.\\d+$"));
    if (const QRegularExpressionMatch match = screenSuffix.match(name); match.hasMatch())
        name = match.captured(1);
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    // Qt makes the runtime folder private to the user when it has to create it.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(QStringLiteral("markora-%1.socket").arg(name));
}

bool SingleInstance::send(const QString& socketPath, const QByteArray& request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (m_server->listen(m_socketPath))
        return true;
    // Nobody answered before we got here, so a socket file in the way is a crashed run's.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError && QFileInfo::exists(m_socketPath)) {
        QLocalServer::removeServer(m_socketPath);
        if (m_server->listen(m_socketPath))
            return true;
    }
    m_error = m_server->errorString();
    return false;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(kMaxRequest + 1);
                if (!line.endsWith('\n')) {
                    socket->abort();
                    return;
                }
                if (const QByteArray word = line.trimmed(); !word.isEmpty())
                    emit requested(word);
            }
            if (socket->bytesAvailable() > kMaxRequest)
                socket->abort();
        });
    }
}
