/*
 * A left-button press hands the move to the window manager through startSystemMove, when that is
 * allowed and the window is managed. Otherwise the press records the pointer's offset from the
 * frame's top-left corner, and each move event places the window at the pointer minus that offset
 * until the button is released.
 */
#include "ui/WindowDragHandle.h"

#include <QMouseEvent>
#include <QWindow>

WindowDragHandle::WindowDragHandle(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::OpenHandCursor);
}

void WindowDragHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    QWidget* top = window();
    // Emitted before either path is chosen, so listeners hear of every drag, whichever path takes
    // it.
    emit dragStarted();
    QWindow* handle = top->windowHandle();
    // The window manager moves only the windows it manages.
    const bool managed = handle && !handle->flags().testFlag(Qt::X11BypassWindowManagerHint);
    // If startSystemMove returns false, the press falls through to the manual drag.
    if (m_systemMoveAllowed && managed && handle->startSystemMove())
        return;
    m_manualDrag = true;
    m_grabOffset = event->globalPosition().toPoint() - top->frameGeometry().topLeft();
}

void WindowDragHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_manualDrag)
        return;
    window()->move(event->globalPosition().toPoint() - m_grabOffset);
    event->accept();
}

void WindowDragHandle::mouseReleaseEvent(QMouseEvent* event)
{
    m_manualDrag = false;
    event->accept();
}
