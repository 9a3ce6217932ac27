#pragma once

#include "ui/AnimatedValue.h"
#include "ui/CornerHandles.h"

#include <QImage>
#include <QMargins>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class HeldShadow;
class QPainter;

// The whole content of one cut-and-move panel: the captured picture stretched over the panel,
// dragged to move it, resized from four corner handles and closed with a small button. It
// knows nothing of the panel: it reads and sets its frame and asks for its dismissal through
// the callbacks it is given. Frames are in screen coordinates (origin top-left, y down).
class LiftedCaptureView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kCornerRadius = 3;
    static constexpr double kBorderWidth = 1.5;
    static constexpr double kBorderOpacity = 0.9;
    static constexpr double kCloseDiameter = 20;
    static constexpr double kClosePadding = 4;
    static constexpr double kCloseSymbolSize = 10;
    // Solid, so the cross reads over any picture.
    static constexpr double kCloseFillOpacity = 1;
    static constexpr int kCloseFadeMs = 120;
    static constexpr double kHandleDiameter = 11;
    // The handle takes the pointer in a circle this much larger on every side than its dot.
    static constexpr double kHandleHitGrow = 8;
    static constexpr double kMinimumSide = 50;
    // Inside the view, flush with its corners; a frame too small is made up by moving the right
    // or the top edge, whichever corner is dragged.
    static constexpr CornerHandles kHandles{{kHandleDiameter, kHandleHitGrow, CornerHandles::Placement::insideCorners,
        CornerHandles::Overlap::earlierWins, kMinimumSide, CornerHandles::MakeUp::rightAndTop}};
    static constexpr double kShadowRadius = 8;
    static constexpr double kShadowOpacity = 0.35;
    static constexpr QPointF kShadowOffset{0, 3};
    // Room the panel leaves around the view for its shadow: the blur's reach, moved by the offset.
    static constexpr QMargins kShadowMargins{12, 9, 12, 15};
    // The view's shadow, cast by a view occupying `content`; `held` keeps its image between paints.
    static void paintShadow(QPainter& painter, const QRectF& content, HeldShadow& held);

    LiftedCaptureView(QImage image, std::function<void()> onDismiss, std::function<QRectF()> onGetFrame,
        std::function<void(QRectF)> onSetFrame, QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    bool isHovered() const { return m_isHovered; }
    bool isMoving() const { return m_moveInitialCursor.has_value(); }
    bool isResizing() const { return m_resizeInitialCursor.has_value(); }
    // How far the close button has faded in, 0 to 1.
    double closeButtonPresence() const { return m_closePresence.value(); }

    QRectF closeButtonRect() const;
    QRectF handleRect(HandlePos position) const;
    // The control under a point of the view; the handles and the button exist only while hovered.
    std::optional<HandlePos> handleAt(QPointF point) const;
    bool closeButtonContains(QPointF point) const;

    // The gestures, given the pointer's location on screen.
    void moveChanged(QPointF mouse);
    void moveEnded();
    void resizeChanged(HandlePos position, QPointF mouse);
    void resizeEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Press { none, move, resize, close };

    void setHovered(bool hovered);
    void pointerEntered(QPointF point);
    void paintCloseButton(QPainter& painter, double opacity) const;
    void paintHandle(QPainter& painter, HandlePos position) const;

    const QImage m_image;
    std::function<void()> m_onDismiss;
    std::function<QRectF()> m_onGetFrame;
    std::function<void(QRectF)> m_onSetFrame;
    bool m_isHovered = false;
    std::optional<QPointF> m_moveInitialCursor;
    std::optional<QPointF> m_moveInitialOrigin;
    std::optional<QPointF> m_resizeInitialCursor;
    std::optional<QRectF> m_resizeInitialFrame;

    Press m_press = Press::none;
    HandlePos m_pressedHandle = HandlePos::topLeft;
    bool m_overHandle = false;
    AnimatedValue m_closePresence;
    AnimatedValue m_handlePresence;
};
