#pragma once

#include "platform/ScreenCapturer.h"

#include <QHash>
#include <QObject>

#include <cstdint>

class QScreen;
struct xcb_connection_t;

// Reads the root window, which under a compositor holds the composited screen. Our own windows
// are left out by making them fully transparent to the compositor (_NET_WM_WINDOW_OPACITY 0 on
// the window and on its frame) for the few frames the read needs, then restoring them: nothing
// is unmapped, so stacking, focus and window-manager hints stay as they were. Without a
// compositor the root holds what the server drew, our windows included.
class X11ScreenCapturer final : public ScreenCapturer {
public:
    // Time the compositor gets to draw the screen without our windows.
    static constexpr int kSettleMs = 120;

    X11ScreenCapturer(xcb_connection_t* connection, std::uint32_t root, int screenNumber, Scheduler& scheduler);

    void capture(const QRect& rect, const QWindow* on, const QList<QWindow*>& excluded, QObject* context,
        Completion done) override;

private:
    struct Hidden {
        std::uint32_t window;
        bool hadOpacity;
        std::uint32_t opacity;
    };

    // The X screen a capture reads: its root, its number and Qt's screen for it.
    struct Target {
        std::uint32_t root;
        int screenNumber;
        const QScreen* screen;
    };

    Target targetFor(const QRect& rect, const QWindow* on);
    std::uint32_t atom(const char* name);
    bool compositorRuns(int screenNumber);
    std::uint32_t frameOf(std::uint32_t window);
    void hide(const QList<QWindow*>& windows);
    void restoreAll();
    std::optional<QImage> read(const QRect& rect, const Target& target);

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    int m_screenNumber;
    // What our windows had before the first of the captures under way hid them; they come back
    // when the last one is done, so overlapping captures never restore each other's zero.
    QHash<std::uint32_t, Hidden> m_saved;
    int m_underWay = 0;
    QObject m_lifetime;
};
