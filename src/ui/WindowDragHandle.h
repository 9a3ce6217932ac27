#pragma once

#include <QPoint>
#include <QWidget>

// An invisible strip that moves its window: a press hands the drag to the window manager, and
// where none answers the window follows the pointer until the button is released.
class WindowDragHandle final : public QWidget {
    Q_OBJECT
public:
    explicit WindowDragHandle(QWidget* parent = nullptr);

    // Tests and window managers without move support take the manual path.
    void setSystemMoveAllowed(bool allowed) { m_systemMoveAllowed = allowed; }
    bool isDragging() const { return m_manualDrag; }

signals:
    void dragStarted();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_systemMoveAllowed = true;
    bool m_manualDrag = false;
    QPoint m_grabOffset;
};
