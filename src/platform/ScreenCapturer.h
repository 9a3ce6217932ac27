#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QWindow>

#include <functional>
#include <optional>

class Scheduler;

// Takes a picture of part of the screen with some of our own windows left out. This base has
// no desktop to read and always fails; the X11 form reads the root window.
class ScreenCapturer {
public:
    using Completion = std::function<void(std::optional<QImage> picture)>;

    // Answers come on `scheduler`'s turns.
    explicit ScreenCapturer(Scheduler& scheduler)
        : m_scheduler(scheduler)
    {
    }
    virtual ~ScreenCapturer() = default;

    // Whether the desktop lets us read the screen. X11 always does; the question exists for
    // desktops that ask the user first.
    virtual bool hasAccess() const { return true; }
    // Opens the desktop's privacy page for screen capture, where it has one.
    virtual void openAccessSettings() { }

    // `rect` is in the coordinates (device-independent pixels) of the desktop `on` lies on, the
    // primary one when it is null: with several X screens each has a desktop of its own. `done`
    // runs later on the main thread, unless `context` is gone by then, with the picture at the
    // screen's own pixel density (its device pixel ratio set), or with nothing when the capture
    // failed.
    virtual void capture(
        const QRect& rect, const QWindow* on, const QList<QWindow*>& excluded, QObject* context, Completion done);

protected:
    Scheduler& m_scheduler;
};
