#pragma once

#include "platform/FileRevealer.h"

// Reveals nothing: tests and sessions without a desktop.
class NullFileRevealer final : public FileRevealer {
public:
    void reveal(const QString&) override;
};
