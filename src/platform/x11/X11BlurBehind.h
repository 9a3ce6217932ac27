#pragma once

#include <xcb/xcb.h>

// Installs the WindowBlur requester that asks KWin, through _KDE_NET_WM_BLUR_BEHIND_REGION, to
// blur behind our glass. Other window managers do not know the atom, and then nothing is installed.
class X11BlurBehind {
public:
    static bool install(xcb_connection_t* connection);
};
