#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Per-user files are replaced whole or not at all, and a file we cannot read is kept, not lost.
// Every file the program writes goes through writeAtomically(); every file it reads back
// through readRegularFile().
namespace SafeFile {

// Writes a temporary file `<path>.XXXXXX` beside `path`, checks that every byte reached it,
// syncs it, renames it over `path` and syncs the folder: a full disk, a crash or a power cut
// leaves either the old or the new content. Creates a missing folder unless told not to (a
// destination the user chose has one); a symbolic link is
// followed and its target replaced; an existing target that is not a regular file is refused.
// On failure the old file is untouched, the temporary file is gone and `error`, when given,
// receives the reason.
enum class MissingFolder { create, fail };
bool writeAtomically(const QString& path, const QByteArray& content, QString* error = nullptr,
    MissingFolder missingFolder = MissingFolder::create);

struct ReadResult {
    enum class Status { ok, missing, notRegularFile, tooLarge, failed };
    Status status = Status::failed;
    QByteArray content; // only with ok
    QString error; // the reason, for all but ok and missing
    bool ok() const { return status == Status::ok; }
};

// Reads `path` whole when it is a regular file (a symbolic link to one counts) of at most
// `limit` bytes. Devices and FIFOs are refused without blocking, and never more than `limit` + 1
// bytes are read, whatever size the file claims.
ReadResult readRegularFile(const QString& path, qint64 limit);

// Renames `path` to `<path>.unreadable-<local time>` (with a counter when that name is taken)
// and says so on the console. Gives the new path, or none when the rename failed.
std::optional<QString> setAside(const QString& path);

// Removes the temporary files that a save killed half-way left beside each of `paths`. A save
// under way in another process holds a lock on its file and is left alone. Gives how many went.
int removeLeftovers(const QStringList& paths);

} // namespace SafeFile
