#include "platform/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A request is one short word; anything longer is not from us.
constexpr qsizetype kMaxRequest = 64;
// After the process runs out of descriptors, accepting waits this long before trying again.
constexpr int kAcceptPauseMs = 200;

bool socketAddress(const QString& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || std::size_t(native.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    return true;
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance()
{
    while (!m_connections.empty())
        close(m_connections.begin());
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        // Ours to remove: only the lock holder makes the socket.
        ::unlink(QFile::encodeName(m_socketPath).constData());
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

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

SingleInstance::Start SingleInstance::claim(const QByteArray& request, int timeoutMs)
{
    const QByteArray lockPath = QFile::encodeName(lockPathFor(m_socketPath));
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Without a lock only the socket can tell: the old, racy way is better than none.
        m_error = qt_error_string(errno);
        return send(m_socketPath, request) ? Start::handedOver : Start::run;
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_lockFd = fd;
            return Start::run;
        }
        // The holder may be a moment away from listening.
        if (send(m_socketPath, request, 1000)) {
            ::close(fd);
            return Start::handedOver;
        }
        if (waited.elapsed() > timeoutMs) {
            ::close(fd);
            m_error
                = QStringLiteral("another Markora holds %1 but does not answer").arg(QString::fromLocal8Bit(lockPath));
            return Start::failed;
        }
        QThread::msleep(50);
    }
}

bool SingleInstance::listen()
{
    sockaddr_un address{};
    if (!socketAddress(m_socketPath, address)) {
        m_error = QStringLiteral("the socket path is too long");
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        m_error = qt_error_string(errno);
        return false;
    }
    // We hold the lock, so a socket file in the way is a crashed run's.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        m_error = qt_error_string(errno);
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_listenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    m_listenNotifier->setEnabled(false);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &SingleInstance::acceptPending);
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(std::max(50, m_idleMs / 4));
    connect(m_idleTimer, &QTimer::timeout, this, &SingleInstance::closeIdle);
    return true;
}

void SingleInstance::startAccepting()
{
    m_accepting = true;
    if (m_listenNotifier)
        m_listenNotifier->setEnabled(true);
}

void SingleInstance::setConnectionLimits(int maxConnections, int idleMs)
{
    m_maxConnections = std::max(1, maxConnections);
    m_idleMs = std::max(1, idleMs);
    if (m_idleTimer)
        m_idleTimer->setInterval(std::max(50, m_idleMs / 4));
}

void SingleInstance::acceptPending()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                pauseAccepting(); // out of descriptors or memory: the socket stays, we try again soon
            return;
        }
        if (int(m_connections.size()) >= m_maxConnections)
            close(m_connections.begin());
        m_connections.push_back(Connection{fd, nullptr, RequestLineReader(kMaxRequest), {}});
        const auto connection = std::prev(m_connections.end());
        connection->age.start();
        connection->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(connection->notifier, &QSocketNotifier::activated, this, [this, connection] { readFrom(connection); });
        if (!m_idleTimer->isActive())
            m_idleTimer->start();
        // A start that wrote and left before we accepted has its line waiting already.
        readFrom(connection);
    }
}

void SingleInstance::pauseAccepting()
{
    m_listenNotifier->setEnabled(false);
    QTimer::singleShot(kAcceptPauseMs, this, [this] {
        if (m_accepting)
            m_listenNotifier->setEnabled(true);
    });
}

void SingleInstance::readFrom(std::list<Connection>::iterator connection)
{
    QList<QByteArray> lines;
    bool done = false;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(connection->fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            done = errno != EAGAIN && errno != EWOULDBLOCK;
            break;
        }
        if (n == 0) {
            done = true;
            break;
        }
        lines += connection->reader.feed(QByteArrayView(buffer, n));
        if (connection->reader.stopped()) {
            done = true;
            break;
        }
    }
    if (done)
        close(connection);
    // Last, so a listener that acts on the request finds this object in order.
    for (const QByteArray& line : lines)
        emit requested(line);
}

void SingleInstance::close(std::list<Connection>::iterator connection)
{
    // Possibly inside its own signal: silence it now, delete it later.
    connection->notifier->setEnabled(false);
    connection->notifier->disconnect(this);
    connection->notifier->deleteLater();
    ::close(connection->fd);
    m_connections.erase(connection);
    if (m_connections.empty() && m_idleTimer)
        m_idleTimer->stop();
}

void SingleInstance::closeIdle()
{
    // Oldest first: the first one still young ends the sweep.
    while (!m_connections.empty() && m_connections.front().age.elapsed() >= m_idleMs)
        close(m_connections.begin());
}
