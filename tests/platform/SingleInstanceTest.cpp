#include "platform/SingleInstance.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("markora-test.socket"));
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsRequestToTheRunningOne)
{
    EXPECT_FALSE(SingleInstance::send(path, "settings")) << "nobody runs yet";

    SingleInstance running(path);
    ASSERT_TRUE(running.listen()) << running.errorString().toStdString();
    QSignalSpy requests(&running, &SingleInstance::requested);
    EXPECT_TRUE(SingleInstance::send(path, "settings"));
    EXPECT_TRUE(SingleInstance::send(path, "quit"));
    while (requests.size() < 2 && requests.wait(5000)) { }
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).at(0).toByteArray(), QByteArray("settings"));
    EXPECT_EQ(requests.at(1).at(0).toByteArray(), QByteArray("quit"));

    // Nothing that long is a request.
    EXPECT_TRUE(SingleInstance::send(path, QByteArray(500, 'x')));
    EXPECT_FALSE(requests.wait(300));
}

// A run that crashed leaves its socket file with nobody behind it.
TEST_F(SingleInstanceTest, TheSocketOfACrashedRunIsTakenOver)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    ASSERT_LT(std::size_t(native.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));

    EXPECT_FALSE(SingleInstance::send(path, "menu"));
    SingleInstance running(path);
    ASSERT_TRUE(running.listen()) << running.errorString().toStdString();
    QSignalSpy requests(&running, &SingleInstance::requested);
    EXPECT_TRUE(SingleInstance::send(path, "menu"));
    EXPECT_TRUE(requests.size() == 1 || requests.wait(5000));
}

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
