#pragma once

// The platform layer without a desktop: plain Qt windows, no system-wide keys.
class NullPlatform {
public:
    static void install();
};
