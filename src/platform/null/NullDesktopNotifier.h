#pragma once

#include "platform/DesktopNotifier.h"

// Shows nothing: tests and sessions without a desktop.
class NullDesktopNotifier final : public DesktopNotifier {
public:
    void post(const QString&, const QString&) override;
};
