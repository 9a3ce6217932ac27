#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Per-user files are replaced whole or not at all, and a file we cannot read is kept, not lost.
namespace SafeFile {

// Writes a temporary file beside `path`, syncs it and renames it over `path`: a crash or power
// cut leaves either the old or the new content. Creates the folder when missing. On failure the
// old file is untouched and `error`, when given, receives the system's description.
bool writeAtomically(const QString& path, const QByteArray& content, QString* error = nullptr);

// Renames `path` to `<path>.unreadable-<local time>` (with a counter when that name is taken)
// and says so on the console. Gives the new path, or none when the rename failed.
std::optional<QString> setAside(const QString& path);

} // namespace SafeFile
