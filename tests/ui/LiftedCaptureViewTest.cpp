#include "ui/LiftedCaptureView.h"
#include "ui/AnimatedValue.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A view in a stand-in panel: the frame lives here and the view is sized to it, as the panel
// that hosts it would be.
class LiftedCaptureViewTest : public ::testing::Test {
protected:
    LiftedCaptureViewTest()
    {
        AnimatedValue::setAnimationsEnabled(false);
        view = std::make_unique<LiftedCaptureView>(
            picture(), [this] { ++dismissals; }, [this] { return frame; },
            [this](QRectF f) {
                frame = f;
                ++frameSets;
                view->resize(f.size().toSize());
            });
        view->resize(frame.size().toSize());
    }
    ~LiftedCaptureViewTest() override { AnimatedValue::setAnimationsEnabled(true); }

    // Red on the left half, blue on the right.
    static QImage picture()
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QPainter(&image).fillRect(0, 0, 20, 20, Qt::red);
        return image;
    }

    QPointF global(QPointF local) const { return local + frame.topLeft(); }
    void enter(QPointF local)
    {
        QEnterEvent event(local, local, global(local));
        QCoreApplication::sendEvent(view.get(), &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    // Positions on screen: the panel may move under the pointer while it is held.
    void mouse(QEvent::Type type, QPointF screen)
    {
        if (type != QEvent::MouseMove)
            m_down = type == QEvent::MouseButtonPress;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, screen - frame.topLeft(), screen, button,
            m_down ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton), Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    void press(QPointF screen) { mouse(QEvent::MouseButtonPress, screen); }
    void moveTo(QPointF screen) { mouse(QEvent::MouseMove, screen); }
    void release(QPointF screen) { mouse(QEvent::MouseButtonRelease, screen); }
    Qt::CursorShape cursor() const { return view->cursor().shape(); }

    QRectF frame{300, 200, 200, 100};
    int dismissals = 0;
    int frameSets = 0;
    std::unique_ptr<LiftedCaptureView> view;

private:
    bool m_down = false;
};

TEST_F(LiftedCaptureViewTest, AClickWithoutMovementSetsTheSameFrameAndShowsTheClosedHand)
{
    enter({100, 50});
    EXPECT_EQ(cursor(), Qt::OpenHandCursor);
    press(global({100, 50}));
    EXPECT_TRUE(view->isMoving());
    EXPECT_EQ(frameSets, 1);
    EXPECT_EQ(frame, QRectF(300, 200, 200, 100));
    EXPECT_EQ(cursor(), Qt::ClosedHandCursor);
    release(global({100, 50}));
    EXPECT_FALSE(view->isMoving());
    EXPECT_EQ(cursor(), Qt::OpenHandCursor);
}

TEST_F(LiftedCaptureViewTest, DraggingMovesThePanelByThePointersTravelOnScreen)
{
    enter({100, 50});
    const QPointF start = global({100, 50});
    press(start);
    // Each step is measured from the press, so the panel moving under the pointer adds nothing.
    moveTo(start + QPointF(10, 5));
    moveTo(start + QPointF(60, -40));
    EXPECT_EQ(frame, QRectF(360, 160, 200, 100));
    release(start + QPointF(60, -40));
    // A second drag starts from where the first one left the panel.
    press(QPointF(400, 200));
    moveTo(QPointF(390, 210));
    release(QPointF(390, 210));
    EXPECT_EQ(frame, QRectF(350, 170, 200, 100));
    EXPECT_EQ(dismissals, 0);
}

TEST_F(LiftedCaptureViewTest, ACornerDragResizesAndIgnoresMovesUntilItEnds)
{
    enter({100, 50});
    // Within the handle's reach, outside its dot.
    const QPointF handle = global({194.5 - 10, 94.5});
    press(handle);
    EXPECT_TRUE(view->isResizing());
    moveTo(handle + QPointF(40, 20));
    EXPECT_EQ(frame, QRectF(300, 200, 240, 120));
    // A move gesture has no say while the resize lasts, and the other way round.
    view->moveChanged(QPointF(0, 0));
    EXPECT_EQ(frame, QRectF(300, 200, 240, 120));
    const Qt::CursorShape during = cursor();
    release(handle + QPointF(40, 20));
    EXPECT_FALSE(view->isResizing());
    EXPECT_EQ(cursor(), during);

    view->moveChanged(QPointF(10, 10));
    view->resizeChanged(HandlePos::topLeft, QPointF(500, 500));
    EXPECT_EQ(frame.size(), QSizeF(240, 120));
    view->moveEnded();
}

TEST_F(LiftedCaptureViewTest, HandlesAndTheCloseButtonExistOnlyWhileHovered)
{
    const QPointF corner(5.5, 5.5);
    EXPECT_FALSE(view->handleAt(corner).has_value());
    EXPECT_FALSE(view->closeButtonContains(view->closeButtonRect().center()));
    EXPECT_EQ(view->closeButtonPresence(), 0);

    enter({100, 50});
    EXPECT_TRUE(view->isHovered());
    EXPECT_EQ(view->closeButtonPresence(), 1);
    EXPECT_EQ(view->closeButtonRect(), QRectF(176, 4, 20, 20));
    EXPECT_EQ(view->handleAt(corner), HandlePos::topLeft);
    // The dot is 11 across and takes the pointer 8 points beyond its edge.
    EXPECT_EQ(view->handleAt(corner + QPointF(13.4, 0)), HandlePos::topLeft);
    EXPECT_FALSE(view->handleAt(corner + QPointF(13.6, 0)).has_value());
    EXPECT_EQ(view->handleAt({194.5, 94.5}), HandlePos::bottomRight);
    EXPECT_EQ(view->handleAt({5.5, 94.5}), HandlePos::bottomLeft);

    leave();
    EXPECT_FALSE(view->isHovered());
    EXPECT_EQ(view->closeButtonPresence(), 0);
    EXPECT_FALSE(view->handleAt(corner).has_value());
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
}

TEST_F(LiftedCaptureViewTest, TheCursorShowsWhatAPressWouldDo)
{
    enter({100, 50});
    moveTo(global({4, 4}));
    EXPECT_EQ(cursor(), Qt::CrossCursor);
    moveTo(global({100, 50}));
    EXPECT_EQ(cursor(), Qt::OpenHandCursor);
}

TEST_F(LiftedCaptureViewTest, TheCloseButtonDismissesOnlyWhenReleasedOverIt)
{
    enter({100, 50});
    // Its centre lies within the top-right handle's reach too; the button wins there.
    const QPointF button = global(view->closeButtonRect().center());
    press(button);
    EXPECT_FALSE(view->isResizing());
    release(button + QPointF(0, 40));
    EXPECT_EQ(dismissals, 0);
    press(button);
    release(button);
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(frameSets, 0);
}

TEST_F(LiftedCaptureViewTest, ThePictureIsStretchedOverTheWholeViewAtAnySize)
{
    for (const QSize size : {QSize(200, 100), QSize(60, 300), QSize(400, 50)}) {
        view->resize(size);
        const QImage shot = view->grab().toImage();
        ASSERT_EQ(shot.size(), size);
        const int y = size.height() / 2;
        // Inside the border on both sides: the picture's two halves reach the view's edges.
        EXPECT_EQ(shot.pixelColor(3, y), QColor(Qt::red)) << size.width();
        EXPECT_EQ(shot.pixelColor(size.width() * 3 / 8, y), QColor(Qt::red)) << size.width();
        EXPECT_EQ(shot.pixelColor(size.width() * 5 / 8, y), QColor(Qt::blue)) << size.width();
        EXPECT_EQ(shot.pixelColor(size.width() - 4, y), QColor(Qt::blue)) << size.width();
        EXPECT_EQ(shot.pixelColor(size.width() / 4, 3), QColor(Qt::red)) << size.width();
        EXPECT_EQ(shot.pixelColor(size.width() / 4, size.height() - 4), QColor(Qt::red)) << size.width();
    }
}

TEST_F(LiftedCaptureViewTest, APanelThatOpensUnderThePointerIsHoveredAtOnce)
{
    struct Case {
        const char* name;
        QPointF pointer; // in the view
        bool hovered;
    };
    const Case cases[] = {
        {"on a corner handle", {5.5, 5.5}, true},
        {"in the middle", {100, 50}, true},
        {"beside the panel", {-30, 50}, false},
    };
    for (const Case& c : cases) {
        view->hide();
        leave();
        view->move(frame.topLeft().toPoint());
        QCursor::setPos(global(c.pointer).toPoint());
        view->show();
        EXPECT_EQ(view->isHovered(), c.hovered) << c.name;
        EXPECT_EQ(view->closeButtonPresence(), c.hovered ? 1 : 0) << c.name;
    }

    // With no enter event at all, a drag from the corner it opened under resizes.
    const QPointF corner = global({5.5, 5.5});
    view->hide();
    leave();
    QCursor::setPos(corner.toPoint());
    view->show();
    EXPECT_EQ(cursor(), Qt::CrossCursor);
    press(corner);
    EXPECT_TRUE(view->isResizing());
    moveTo(corner + QPointF(-20, -10));
    release(corner + QPointF(-20, -10));
    EXPECT_EQ(frame, QRectF(280, 190, 220, 110));
}

TEST_F(LiftedCaptureViewTest, APressWithoutAnEnterStillFindsTheHandleUnderIt)
{
    const QPointF corner = global({194.5, 94.5});
    press(corner);
    EXPECT_TRUE(view->isHovered());
    EXPECT_TRUE(view->isResizing());
    moveTo(corner + QPointF(30, 10));
    release(corner + QPointF(30, 10));
    EXPECT_EQ(frame, QRectF(300, 200, 230, 110));
}

} // namespace
