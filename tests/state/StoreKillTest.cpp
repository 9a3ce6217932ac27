#include "platform/JsonFilePreferences.h"
#include "state/AnnotationFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A writer process is killed (SIGKILL, no chance to clean up) at random moments in the middle
// of its saves; whatever moment it dies, both files must still read completely.
TEST(StoreKill, BothFilesAlwaysReadAfterAKill)
{
    const QString writer
        = qEnvironmentVariable("MARKORA_BUILD_DIR") + QStringLiteral("/tests/tools/markora_store_writer");
    ASSERT_TRUE(QFile::exists(writer)) << writer.toStdString();
    QTemporaryDir dir;
    const QString annotations = dir.filePath(QStringLiteral("data/annotations.json"));
    const QString preferences = dir.filePath(QStringLiteral("config/preferences.json"));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 40000);

    constexpr int kKills = 40;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE(::testing::Message() << "kill " << round);
        QProcess process;
        process.start(writer, {dir.path()});
        ASSERT_TRUE(process.waitForStarted(5000));
        // The writer says "ready" once both files exist; from then on it only rewrites them.
        while (!process.canReadLine())
            ASSERT_TRUE(process.waitForReadyRead(10000)) << process.readAllStandardError().toStdString();
        ASSERT_EQ(process.readLine().trimmed(), QByteArray("ready"));
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        process.kill();
        ASSERT_TRUE(process.waitForFinished(5000));
        ASSERT_EQ(process.exitStatus(), QProcess::CrashExit);

        const auto drawing = AnnotationFile::decode(readAll(annotations), QDateTime::currentDateTime());
        ASSERT_TRUE(drawing.has_value()) << "annotations.json no longer reads";
        EXPECT_FALSE(drawing->isEmpty());
        QJsonParseError error{};
        const QJsonDocument prefs = QJsonDocument::fromJson(readAll(preferences), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << "preferences.json no longer reads";
        ASSERT_TRUE(prefs.isObject());
        EXPECT_TRUE(JsonFilePreferences::decode(prefs.object().value(QStringLiteral("toolBindings_v1"))).has_value());
    }
    // Nothing was ever found unreadable and set aside by the restarted writers.
    for (const QString& folder : {QStringLiteral("data"), QStringLiteral("config")})
        EXPECT_TRUE(QDir(dir.filePath(folder)).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files).isEmpty());
}
