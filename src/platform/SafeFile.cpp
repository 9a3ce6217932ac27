/*
 * Replaces per-user files through a locked temporary file beside the target that is written,
 * synced and renamed into place; reads files back with a size bound and without blocking on
 * special files; moves unreadable files aside; and sweeps temporary files left by killed saves.
 * The pieces share rules: removeLeftovers recognizes the names TemporaryFile::create makes,
 * resolves the same target as writeAtomically, and skips files whose writer still holds the lock.
 */
#include "platform/SafeFile.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFile {

namespace {

// Six random characters from the 62-character alphabet below; isTemporaryName checks the same
// length and ASCII letters or digits.
constexpr int kSuffixLength = 6;
constexpr char kSuffixAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QString systemError(int code)
{
    return qt_error_string(code);
}

// With base "prefs.json", "prefs.json.Ab3xYz" matches, while "prefs.json.bak" (three characters)
// and "prefs.json.Ab3xY!" do not; the ASCII test is needed because isLetterOrNumber also accepts
// letters of other scripts.
bool isTemporaryName(const QString& name, const QString& base)
{
    if (name.size() != base.size() + 1 + kSuffixLength || !name.startsWith(base + QLatin1Char('.')))
        return false;
    for (qsizetype i = base.size() + 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

// Closes the descriptor and removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    // The unlink runs only while m_path is set, that is before a successful rename; renameTo
    // clears it so the renamed file stays.
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }

    // Creates `<target>.XXXXXX` with the umask's permissions; the lock tells a start-up sweep
    // that this file is still being written.
    bool create(const QByteArray& target)
    {
        // O_EXCL makes a name collision fail with EEXIST, and only then is another random name
        // tried, up to 100 times; any other error ends at once with errno set.
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray path = target + '.';
            for (int i = 0; i < kSuffixLength; ++i)
                path += kSuffixAlphabet[QRandomGenerator::global()->bounded(int(sizeof(kSuffixAlphabet) - 1))];
            m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (m_fd >= 0) {
                m_path = path;
                ::flock(m_fd, LOCK_EX);
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    // Every byte, or false: a short write is a full disk or a size limit, not success.
    bool writeAll(const QByteArray& content) const
    {
        const char* next = content.constData();
        qsizetype remaining = content.size();
        while (remaining > 0) {
            const ssize_t n = ::write(m_fd, next, std::size_t(remaining));
            if (n < 0 && errno == EINTR)
                continue;
            // A write of zero bytes would loop forever; it is reported as ENOSPC so the caller's
            // message names a full disk.
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                return false;
            }
            next += n;
            remaining -= n;
        }
        return true;
    }

    int fd() const { return m_fd; }

    // Syncs and closes; a network file system may report a lost write only here.
    bool finish()
    {
        // m_fd is cleared first so the destructor never closes this descriptor again; errno from
        // fsync is kept across close for the caller's message.
        const int fd = std::exchange(m_fd, -1);
        if (::fsync(fd) != 0) {
            const int code = errno;
            ::close(fd);
            errno = code;
            return false;
        }
        return ::close(fd) == 0;
    }

    bool renameTo(const QByteArray& target)
    {
        if (::rename(m_path.constData(), target.constData()) != 0)
            return false;
        m_path.clear();
        return true;
    }

private:
    int m_fd = -1;
    QByteArray m_path;
};

// The file a write replaces: a symbolic link's target, so a linked preferences file stays
// linked.
QString writeTarget(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}

} // namespace

// Steps run in order: resolve the target, refuse a non-regular one, write and sync the temporary
// file, give it the old mode, rename, sync the folder. Each failure returns false with errno's
// text in `error`, and TemporaryFile's destructor removes the temporary file.
bool writeAtomically(const QString& path, const QByteArray& content, QString* error, MissingFolder missingFolder)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString targetPath = writeTarget(path);
    const QString folder = QFileInfo(targetPath).absolutePath();
    // mkpath's result is not checked: a folder that still does not exist makes create fail with
    // the open error.
    if (missingFolder == MissingFolder::create)
        QDir().mkpath(folder);
    const QByteArray target = QFile::encodeName(targetPath);

    struct stat existing { };
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // A missing target is fine; an existing directory, device or FIFO is refused before anything
    // is written.
    if (exists && !S_ISREG(existing.st_mode))
        return fail(QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(targetPath)));

    TemporaryFile temporary;
    if (!temporary.create(target))
        return fail(systemError(errno));
    if (!temporary.writeAll(content))
        return fail(systemError(errno));
    // Only the permission bits are copied, and the result is ignored; a new file keeps the umask's
    // mode.
    if (exists)
        ::fchmod(temporary.fd(), existing.st_mode & 07777);
    if (!temporary.finish() || !temporary.renameTo(target))
        return fail(systemError(errno));

    // The rename itself lives in the folder: sync it too, or a power cut may undo it.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return true;
    // File systems that cannot sync a folder answer EINVAL, which counts as synced; a folder that
    // cannot be opened also ends in success, since the file is already in place.
    const bool synced = ::fsync(folderFd) == 0 || errno == EINVAL;
    const int code = errno;
    ::close(folderFd);
    if (!synced)
        return fail(systemError(code));
    return true;
}

// Checks type and size on the open descriptor, so they belong to the file actually read. Reading
// at most limit + 1 bytes lets the extra byte prove the file grew past the limit.
ReadResult readRegularFile(const QString& path, qint64 limit)
{
    ReadResult result;
    const auto failed = [&result](ReadResult::Status status, const QString& reason) {
        result.status = status;
        result.error = reason;
        return result;
    };
    // Non-blocking, so opening a FIFO does not wait for a writer that never comes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return failed(ReadResult::Status::missing, {});
        return failed(ReadResult::Status::failed, systemError(errno));
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return failed(ReadResult::Status::failed, systemError(errno));
    if (!S_ISREG(info.st_mode))
        return failed(ReadResult::Status::notRegularFile,
            QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(path)));
    if (info.st_size > limit)
        return failed(ReadResult::Status::tooLarge, QStringLiteral("The file is too large"));

    // The size can change under us (a file being appended to): read to the limit and one more.
    QByteArray content(qsizetype(std::min<qint64>(info.st_size, limit) + 1), Qt::Uninitialized);
    qint64 filled = 0;
    // The loop ends at end of file or once more than limit bytes were read.
    while (filled <= limit) {
        if (filled == content.size())
            content.resize(qsizetype(std::min<qint64>(limit + 1, content.size() * 2 + 4096)));
        const ssize_t n = ::read(fd, content.data() + filled, std::size_t(content.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(ReadResult::Status::failed, systemError(errno));
        if (n == 0)
            break;
        filled += n;
    }
    if (filled > limit)
        return failed(ReadResult::Status::tooLarge, QStringLiteral("The file is too large"));
    content.truncate(qsizetype(filled));
    result.status = ReadResult::Status::ok;
    result.content = std::move(content);
    return result;
}

// The stamp has one-second resolution and may repeat; the counter then adds -2, -3 and so on. A
// dangling symbolic link counts as taken, since exists() follows links.
std::optional<QString> setAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    QString target = base;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    // On failure the file stays where it is and none is returned.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0) {
        qWarning().noquote() << "❌ Could not move the unreadable file" << path << "aside; it is left as it is";
        return std::nullopt;
    }
    qWarning().noquote() << "⚠️ Could not read" << path << "- kept it as" << target;
    return target;
}

int removeLeftovers(const QStringList& paths)
{
    int removed = 0;
    for (const QString& path : paths) {
        const QFileInfo info(writeTarget(path));
        const QDir folder = info.absoluteDir();
        const QString base = info.fileName();
        // The name filter only narrows the listing and isTemporaryName decides; Hidden is included
        // so a base starting with a dot is still listed.
        const QStringList candidates
            = folder.entryList({base + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : candidates) {
            if (!isTemporaryName(name, base))
                continue;
            const QByteArray file = QFile::encodeName(folder.filePath(name));
            // O_NOFOLLOW skips a symbolic link with a temporary-looking name; O_NONBLOCK keeps a
            // FIFO from blocking the open.
            const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            // A file that cannot be opened is skipped, and one whose lock cannot be taken at once
            // belongs to a save still running and is kept.
            if (fd < 0)
                continue;
            // Locked: another process is writing it right now.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(file.constData()) == 0)
                ++removed;
            ::close(fd);
        }
    }
    return removed;
}

} // namespace SafeFile
