/*
 * Tests a per-display guard that lets one copy of the program run and has later starts pass their
 * request to it. A start first claims a lock; the winner then listens on a Unix socket, and
 * requests reach its requested signal only after startAccepting. Later starts connect, send their
 * request and get handedOver, or failed when the holder never listens. The tests cover two starts
 * racing, a socket file left by a crash, release of the lock on destruction, a cap on idle
 * connections, descriptor exhaustion and how the socket path follows the display name.
 */
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <vector>

namespace {

using Start = SingleInstance::Start;

// A client that connects and then says nothing; -1 when the connect failed.
int idleConnection(const QString& path)
{
    // Opens a client and leaves it silent, so the server holds a connection that never brings a
    // request; each call costs this process one descriptor until the caller closes it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs Qt's event loop in slices of up to 20 ms so socket events and queued signals get delivered,
// then checks done() once more so a condition met in the last slice still counts; with a done that
// is always false it simply pumps events for ms.
bool waitUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class SingleInstanceTest : public ::testing::Test {
protected:
    // Holds the lock and takes requests, as a started Markora does.
    std::unique_ptr<SingleInstance> startRunning()
    {
        // The order matters: claim takes the lock, listen opens the socket, startAccepting lets
        // requests through; EXPECT is used because gtest's ASSERT macros only work in functions
        // returning void.
        auto running = std::make_unique<SingleInstance>(path);
        EXPECT_EQ(running->claim("menu"), Start::run);
        EXPECT_TRUE(running->listen()) << running->errorString().toStdString();
        running->startAccepting();
        return running;
    }

    // Each test gets its own empty folder, so no socket or lock carries over; dir is declared
    // before path so it exists when path is built from it.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("markora-test.socket"));
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsRequestToTheRunningOne)
{
    // With no holder the send finds nobody to take it and reports false.
    EXPECT_FALSE(SingleInstance::send(path, "settings")) << "nobody runs yet";
    const auto running = startRunning();
    QSignalSpy requests(running.get(), &SingleInstance::requested);
    // A second instance finds the lock taken, sends "settings" to the running one and is done with
    // it at once.
    EXPECT_EQ(SingleInstance(path).claim("settings"), Start::handedOver);
    EXPECT_TRUE(SingleInstance::send(path, "quit"));
    // The spy only fills while the event loop runs, hence waiting by pumping events.
    ASSERT_TRUE(waitUntil([&] { return requests.size() == 2; }));
    EXPECT_EQ(requests.at(0).at(0).toByteArray(), QByteArray("settings"));
    EXPECT_EQ(requests.at(1).at(0).toByteArray(), QByteArray("quit"));

    // Nothing that long is a request.
    EXPECT_TRUE(SingleInstance::send(path, QByteArray(500, 'x')));
    EXPECT_FALSE(requests.wait(300));
}

// The race of two starts at once: the loser waits for the winner to listen, whatever the order.
TEST_F(SingleInstanceTest, AStartThatLosesTheLockWaitsForTheWinnerToListen)
{
    SingleInstance winner(path);
    ASSERT_EQ(winner.claim("toggle"), Start::run);
    QSignalSpy requests(&winner, &SingleInstance::requested);
    // The loser claims on another thread; it must still be blocked after 400 ms because the winner
    // holds the lock but has no socket yet.
    auto loser = std::async(std::launch::async, [this] { return SingleInstance(path).claim("settings"); });
    EXPECT_EQ(loser.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout) << "nobody listens yet";

    ASSERT_TRUE(winner.listen());
    // The hand-over completes as soon as the winner listens, but the request is held back until
    // startAccepting.
    EXPECT_EQ(loser.get(), Start::handedOver);
    EXPECT_TRUE(requests.isEmpty()) << "requests wait until the program can act on them";
    winner.startAccepting();
    ASSERT_TRUE(waitUntil([&] { return requests.size() == 1; }));
    EXPECT_EQ(requests.at(0).at(0).toByteArray(), QByteArray("settings"));
}

// A run that crashed leaves its socket file with nobody behind it: only the lock's new holder
// replaces it, and a start that waits on a silent holder gives up without touching it.
TEST_F(SingleInstanceTest, OnlyTheLockHolderTakesOverTheSocketOfACrashedRun)
{
    {
        // Binding creates the socket file and closing without unlinking leaves it with no
        // listener, as a crashed run would.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    ASSERT_TRUE(QFileInfo::exists(path));

    SingleInstance holder(path);
    ASSERT_EQ(holder.claim("menu"), Start::run);
    SingleInstance waiting(path);
    // The lock is held but nobody answers, so after 300 ms this start gives up with a message and
    // leaves the stale file in place for the holder.
    EXPECT_EQ(waiting.claim("toggle", 300), Start::failed);
    EXPECT_FALSE(waiting.errorString().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path));

    ASSERT_TRUE(holder.listen());
    holder.startAccepting();
    QSignalSpy requests(&holder, &SingleInstance::requested);
    EXPECT_EQ(SingleInstance(path).claim("toggle"), Start::handedOver);
    EXPECT_TRUE(waitUntil([&] { return requests.size() == 1; }));
}

TEST_F(SingleInstanceTest, TheLockGoesWithTheProcessThatHeldIt)
{
    // Destroying the instance at once both removes the socket file and frees the lock, so a claim
    // with a 300 ms wait wins.
    startRunning().reset();
    EXPECT_FALSE(QFileInfo::exists(path)) << "a clean end removes the socket";
    SingleInstance next(path);
    EXPECT_EQ(next.claim("menu", 300), Start::run);
}

TEST_F(SingleInstanceTest, IdleConnectionsAreCappedAndClosedAndARealStartStillGetsThrough)
{
    const auto running = startRunning();
    // Caps open connections at 4; the test later expects idle ones to be dropped within
    // waitUntil's default five seconds.
    running->setConnectionLimits(4, 300);
    QSignalSpy requests(running.get(), &SingleInstance::requested);
    std::vector<int> idle;
    // Forty silent clients, ten times the cap; every connect must still yield a descriptor.
    for (int i = 0; i < 40; ++i)
        idle.push_back(idleConnection(path));
    ASSERT_TRUE(std::all_of(idle.begin(), idle.end(), [](int fd) { return fd >= 0; }));
    waitUntil([&] { return false; }, 100);
    EXPECT_LE(running->openConnections(), 4);

    // Despite the idle crowd, a real request still reaches the running side.
    EXPECT_TRUE(SingleInstance::send(path, "toggle"));
    ASSERT_TRUE(waitUntil([&] { return requests.size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return running->openConnections() == 0; })) << "idle ones are closed";
    EXPECT_TRUE(QFileInfo::exists(path));
    for (int fd : idle)
        ::close(fd);
}

// Out of descriptors, accept fails: the listener waits and tries again, and keeps its socket.
TEST_F(SingleInstanceTest, TheListenerSurvivesRunningOutOfDescriptors)
{
    const auto running = startRunning();
    QSignalSpy requests(running.get(), &SingleInstance::requested);
    std::vector<int> clients;
    for (int i = 0; i < 8; ++i)
        clients.push_back(idleConnection(path));
    // New descriptors must be numbered below the soft limit; with the clients holding, say, 10 to
    // 17, a limit of 18 leaves accept nothing to hand out.
    const int highest = *std::max_element(clients.begin(), clients.end());
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(highest + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    waitUntil([&] { return false; }, 500);
    // Read before the limit is restored, since the listener may accept right after.
    const int acceptedWhileOut = running->openConnections();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(acceptedWhileOut, 0) << "accept had no descriptor to give";
    EXPECT_TRUE(QFileInfo::exists(path));
    for (int fd : clients)
        ::close(fd);

    // Once descriptors are back, the same listener still serves a request.
    EXPECT_TRUE(SingleInstance::send(path, "settings"));
    EXPECT_TRUE(waitUntil([&] { return requests.size() == 1; }));
}

// Equal displays spelled two ways share a socket, different displays or hosts get different ones,
// and hostile, host-qualified or empty names still land in the same folder with the "markora-"
// prefix.
TEST(SingleInstancePathTest, EachDisplayHasItsOwnSocketAndTheNameCannotLeaveTheFolder)
{
    const QString zero = SingleInstance::defaultSocketPath(QStringLiteral(":0"));
    EXPECT_NE(zero, SingleInstance::defaultSocketPath(QStringLiteral(":1")));
    EXPECT_EQ(zero, SingleInstance::defaultSocketPath(QStringLiteral(":0.0"))) << "one display, two spellings";
    EXPECT_NE(SingleInstance::defaultSocketPath(QStringLiteral("host:0")), zero);
    const QString folder = QFileInfo(zero).absolutePath();
    for (const QString& display : {QStringLiteral("../../etc/x"), QStringLiteral("host:10.0"), QString()}) {
        const QFileInfo socket(SingleInstance::defaultSocketPath(display));
        EXPECT_EQ(socket.absolutePath(), folder) << display.toStdString();
        EXPECT_TRUE(socket.fileName().startsWith(QStringLiteral("markora-"))) << display.toStdString();
    }
}

} // namespace
