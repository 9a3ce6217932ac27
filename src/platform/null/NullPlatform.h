#pragma once

#include "platform/Scheduler.h"

#include <memory>

struct PlatformServices;

// The platform layer without a desktop: plain Qt windows, no system-wide keys.
class NullPlatform {
public:
    // On `scheduler`, the main loop's when none.
    static std::unique_ptr<PlatformServices> install(std::unique_ptr<Scheduler> scheduler = nullptr);
};
