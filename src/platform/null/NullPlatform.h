#pragma once

#include <memory>

struct PlatformServices;

// The platform layer without a desktop: plain Qt windows, no system-wide keys.
class NullPlatform {
public:
    static std::unique_ptr<PlatformServices> install();
};
