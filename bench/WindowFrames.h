#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

// Driving an offscreen window's paints by hand, as the event loop would.
namespace WindowFrames {

// The window paints only once the platform has exposed it and the widget knows.
inline void waitUntilShown(QWidget* view)
{
    while (!view->windowHandle() || !view->windowHandle()->isExposed() || !view->testAttribute(Qt::WA_Mapped))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Paints what is pending into the window's backing store: a window's update request paints
// every dirty region at once.
inline void flush(QWidget* view)
{
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(view, &request);
}

} // namespace WindowFrames
