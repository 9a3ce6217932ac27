/*
 * Keeps one process-wide requester in a function-local static; requests go through it and answer
 * false without one or without a window.
 */
#include "platform/WindowBlur.h"

namespace {

WindowBlur::Requester& installed()
{
    static WindowBlur::Requester requester;
    return requester;
}

} // namespace

void WindowBlur::setRequester(Requester requester)
{
    installed() = std::move(requester);
}

bool WindowBlur::isAvailable()
{
    return bool(installed());
}

bool WindowBlur::request(QWindow* window, const QRegion& region)
{
    if (!window || !installed())
        return false;
    return installed()(window, region);
}
