#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Runs the event loop until `condition` holds or `ms` have passed; says whether it held.
inline bool waitUntil(const std::function<bool()>& condition, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A session bus of the test's own, with no services to start (a portal installed on the machine
// stays out), and a connection to it; helper programs are started on it as their session bus.
class PrivateSessionBus {
public:
    // Empty when it runs; else why not.
    QString start()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return QStringLiteral("dbus-daemon is not installed");
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the bus configuration");
        config.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        config.close();
        m_daemon.start(daemon,
            {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--print-address=1"),
                QStringLiteral("--nofork")});
        if (!waitUntil([this] { return m_daemon.canReadLine(); }))
            return QStringLiteral("no bus");
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("private-bus-%1").arg(++s_connections)));
        return m_bus->isConnected() ? QString() : QStringLiteral("cannot connect to the bus");
    }

    ~PrivateSessionBus()
    {
        if (m_bus)
            QDBusConnection::disconnectFromBus(m_bus->name());
        for (const std::unique_ptr<QProcess>& helper : m_helpers)
            stop(*helper);
        stop(m_daemon);
    }

    QDBusConnection& connection() { return *m_bus; }

    // Starts `program` of the build's tests folder on this bus; it is ended with the bus.
    QProcess& startHelper(const QString& program, const QStringList& arguments)
    {
        auto& process = *m_helpers.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("MARKORA_BUILD_DIR") + QStringLiteral("/tests/") + program, arguments);
        return process;
    }

private:
    static void stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        process.waitForFinished(5000);
    }

    static inline int s_connections = 0;
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_bus;
    std::vector<std::unique_ptr<QProcess>> m_helpers;
};

// A test on a private bus; skipped where dbus-daemon is not installed.
class PrivateBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString why = privateBus.start();
        if (why == QStringLiteral("dbus-daemon is not installed"))
            GTEST_SKIP() << qPrintable(why);
        ASSERT_TRUE(why.isEmpty()) << qPrintable(why);
    }

    PrivateSessionBus privateBus;
};
