#pragma once

#include <QString>

// Shows a file to the user in the desktop's file manager.
class FileRevealer {
public:
    virtual ~FileRevealer() = default;
    virtual void reveal(const QString& path) = 0;
};

// Asks the file manager over the session bus to select the file; when no file manager answers,
// opens the file's folder instead; when that fails too, does nothing.
class DBusFileRevealer final : public FileRevealer {
public:
    void reveal(const QString& path) override;
};
