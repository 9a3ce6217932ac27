#pragma once

#include <memory>

struct PlatformServices;

// The platform layer on an X11 desktop. None when the application does not run on X11.
class X11Platform {
public:
    static std::unique_ptr<PlatformServices> install();
};
