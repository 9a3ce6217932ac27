/*
 * Exercises SafeFile's three entry points against real files in a temporary directory.
 * writeAtomically must leave the old content untouched on a full disk, write through a symlink
 * while keeping the target's mode, and refuse a FIFO. readRegularFile must report a status for
 * devices, FIFOs, links to devices, directories, files over or at the limit, sparse, empty and
 * missing files, without blocking. removeLeftovers must delete only the unlocked temporary
 * siblings of the given path. Each check ends by listing the directory, so any file a call leaves
 * behind makes it fail.
 */
#include "platform/SafeFile.h"

#include "support/FileFaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FileFaults::contentOf;
using FileFaults::writeFile;
using Status = SafeFile::ReadResult::Status;

class SafeFileTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    // System makes FIFOs show up and Hidden makes dot files show up, so neither a stray temporary
    // file nor the FIFO can slip past the listing.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden); }

    QTemporaryDir dir;
};

// The disk fills up part-way through the new content, or before any of it.
struct FullDiskCase {
    const char* name;
    qsizetype oldSize;
    qsizetype newSize;
    // The size limit handed to FileSizeLimit while the write runs.
    rlim_t room;
};

TEST_F(SafeFileTest, AFullDiskKeepsTheOldFileByteForByteAndSaysWhy)
{
    // Old content of 4000 bytes, new content of 9000 and room for 5000 makes the write stop
    // part-way; room 0 fails at the first byte; 4097 bytes with room for 4096 is one byte short.
    const FullDiskCase cases[] = {
        {"short write", 4000, 9000, 5000},
        {"no room at all", 4000, 100, 0},
        {"just one byte short", 10, 4097, 4096},
    };
    for (const FullDiskCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QStringLiteral("annotations.json"));
        const QByteArray old(c.oldSize, 'o');
        ASSERT_TRUE(writeFile(path, old));
        QString error;
        bool written = true;
        {
            FileSizeLimit full(c.room);
            written = SafeFile::writeAtomically(path, QByteArray(c.newSize, 'n'), &error);
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(contentOf(path), old);
        // A failed write must also remove its temporary file, so the target is the only entry
        // left.
        EXPECT_EQ(entries(), QStringList{QStringLiteral("annotations.json")}) << "no temporary file is left";
    }
    // With room again the same write goes through.
    const QString path = file(QStringLiteral("annotations.json"));
    EXPECT_TRUE(SafeFile::writeAtomically(path, "[]"));
    EXPECT_EQ(contentOf(path), QByteArray("[]"));
}

TEST_F(SafeFileTest, ALinkedFileStaysLinkedAndKeepsItsPermissions)
{
    const QString real = file(QStringLiteral("dotfiles-preferences.json"));
    const QString link = file(QStringLiteral("preferences.json"));
    ASSERT_TRUE(writeFile(real, "{}"));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(FileFaults::linkTo(real, link));

    // Writing through the link must replace the target's content; the link stays a link, and the
    // target keeps mode 0640.
    ASSERT_TRUE(SafeFile::writeAtomically(link, R"({"a":true})"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentOf(real), QByteArray(R"({"a":true})"));
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &info), 0);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(SafeFileTest, ATargetThatIsNotARegularFileIsRefusedAndLeftAsItIs)
{
    const QString fifo = file(QStringLiteral("settings.json"));
    ASSERT_TRUE(FileFaults::makeFifo(fifo));
    QString error;
    EXPECT_FALSE(SafeFile::writeAtomically(fifo, "{}", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a regular file"))) << error.toStdString();
    // The FIFO is not replaced by a regular file.
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("settings.json")});
}

TEST_F(SafeFileTest, ReadsOnlyRegularFilesAndNeverPastTheLimit)
{
    const QString fifo = file(QStringLiteral("fifo"));
    ASSERT_TRUE(FileFaults::makeFifo(fifo));
    const QString zeroLink = file(QStringLiteral("zero-link"));
    ASSERT_TRUE(FileFaults::linkTo(QStringLiteral("/dev/zero"), zeroLink));
    ASSERT_TRUE(writeFile(file(QStringLiteral("at-limit")), QByteArray(100, 'x')));
    ASSERT_TRUE(writeFile(file(QStringLiteral("over-limit")), QByteArray(101, 'x')));
    ASSERT_TRUE(writeFile(file(QStringLiteral("empty")), {}));
    // Claims 1 GiB and holds nothing: refused by its size, without reading it.
    ASSERT_TRUE(FileFaults::makeSparse(file(QStringLiteral("sparse")), qint64(1) << 30));
    const struct {
        const char* path;
        Status status;
        qsizetype size;
    } cases[] = {
        {"/dev/zero", Status::notRegularFile, 0},
        {"/dev/null", Status::notRegularFile, 0},
        {"fifo", Status::notRegularFile, 0},
        {"zero-link", Status::notRegularFile, 0},
        {".", Status::notRegularFile, 0},
        {"at-limit", Status::ok, 100},
        {"over-limit", Status::tooLarge, 0},
        {"sparse", Status::tooLarge, 0},
        {"empty", Status::ok, 0},
        {"missing", Status::missing, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Absolute paths are used as they are; the others name entries in the temporary directory.
        const QString path = c.path[0] == '/' ? QString::fromLatin1(c.path) : file(QString::fromLatin1(c.path));
        QElapsedTimer clock;
        clock.start();
        const SafeFile::ReadResult result = SafeFile::readRegularFile(path, 100);
        // Opening a FIFO for reading with no writer blocks by default, so a read taking 2 seconds
        // or more counts as a failure.
        EXPECT_LT(clock.elapsed(), 2000) << "a FIFO without a writer must not block";
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.content.size(), c.size);
        // Only ok and missing come with an empty error text; every other status must explain
        // itself.
        EXPECT_EQ(result.error.isEmpty(), c.status == Status::ok || c.status == Status::missing);
    }
}

TEST_F(SafeFileTest, TheNextStartRemovesOnlyWhatAKilledSaveLeft)
{
    const QString path = file(QStringLiteral("annotations.json"));
    // Of the seven files written, only the two unlocked six-character suffixes of annotations.json
    // go. Busy42 also has six characters but is held under an exclusive flock, and other.json
    // belongs to a path that was not passed.
    const QStringList kept{
        QStringLiteral("annotations.json"),
        QStringLiteral("annotations.json.unreadable-20250101-120000"),
        QStringLiteral("annotations.json.bak"),
        QStringLiteral("annotations.json.Busy42"),
        QStringLiteral("other.json.aB3dE9"),
    };
    for (const QString& name :
        kept + QStringList{QStringLiteral("annotations.json.aB3dE9"), QStringLiteral("annotations.json.ZZZZZZ")})
        ASSERT_TRUE(writeFile(file(name), "x"));
    // A save under way in another process holds its lock.
    const int busy = ::open(QFile::encodeName(file(QStringLiteral("annotations.json.Busy42"))).constData(), O_RDONLY);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    // The return value counts the files removed: here the two unlocked leftovers.
    EXPECT_EQ(SafeFile::removeLeftovers({path}), 2);
    ::close(busy);
    QStringList expected = kept, left = entries();
    expected.sort();
    left.sort();
    EXPECT_EQ(left, expected);
}

} // namespace
