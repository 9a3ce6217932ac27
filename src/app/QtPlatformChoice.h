#pragma once

#include <QByteArray>

#include <optional>

// Markora's windows, hotkeys and capture speak X11; in a Wayland session it runs through
// XWayland unless the user picked a Qt platform themselves.
struct QtPlatformChoice {
    // The platform to set before Qt starts, from the environment's DISPLAY and QT_QPA_PLATFORM;
    // nullopt leaves Qt's own choice.
    static std::optional<QByteArray> forced(const QByteArray& display, const QByteArray& qpaPlatform);
    // Sets it, and Qt's leaner ways for a drag, and says so once when a Wayland session is in
    // play. False, with a line saying why, when the X display it names cannot be reached.
    static bool apply();
    // Once the application has opened its display: takes back what apply() set only for Qt.
    static void started();
};
