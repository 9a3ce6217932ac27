#pragma once

// The platform layer on an X11 desktop. False when the application does not run on X11.
class X11Platform {
public:
    static bool install();
};
