#pragma once

#include "platform/Scheduler.h"

#include <memory>

struct PlatformServices;

// The platform layer on an X11 desktop. None when the application does not run on X11.
class X11Platform {
public:
    // On `scheduler`, the main loop's when none; it is taken only when the install succeeds.
    static std::unique_ptr<PlatformServices> install(std::unique_ptr<Scheduler>&& scheduler = nullptr);
};
