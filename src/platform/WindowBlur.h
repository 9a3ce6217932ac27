#pragma once

#include <QRegion>

#include <functional>

class QWindow;

// Asks the compositor to blur what lies behind parts of a window. Only some compositors can
// (KDE's, through _KDE_NET_WM_BLUR_BEHIND_REGION); the desktop layer installs the requester that
// knows how, and without one a request does nothing and answers false.
class WindowBlur {
public:
    // Answers whether the compositor took the request. An empty region withdraws it.
    using Requester = std::function<bool(QWindow* window, const QRegion& region)>;

    static void setRequester(Requester requester);
    static bool request(QWindow* window, const QRegion& region);
    // Whether the compositor can blur at all; glass that cannot be blurred is painted solid.
    static bool isAvailable();
};
