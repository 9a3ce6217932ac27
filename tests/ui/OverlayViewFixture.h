#pragma once

#include "render/ActiveRenderer.h"
#include "render/DrawingCanvas.h"
#include "state/DrawingStateFixture.h"
#include "state/InteractionModeManager.h"
#include "support/ManualAnimationClock.h"
#include "ui/OverlayView.h"

#include <QBackingStore>
#include <QImage>
#include <QTest>

#include <memory>

// An overlay view on the fixture's drawing state, shown offscreen, driven by synthetic mouse
// events and the manual clock.
class OverlayViewTest : public DrawingStateTest {
protected:
    static constexpr QSize kViewSize{800, 600};

    OverlayViewTest()
    {
        view = std::make_unique<OverlayView>(*state, modes, clock, activeRenderer);
        view->resize(kViewSize);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        flush();
        QObject::connect(
            view.get(), &OverlayView::liftRequested, [this](const QRectF& band) { captures.append(band); });
    }

    // Sent straight to the view, so hover moves arrive whatever the platform does with the cursor.
    void send(QEvent::Type type, QPointF p, Qt::MouseButton button)
    {
        if (type == QEvent::MouseButtonPress)
            held = Qt::LeftButton;
        if (type == QEvent::MouseButtonRelease)
            held = Qt::NoButton;
        QMouseEvent event(type, p, view->mapToGlobal(p), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    void press(QPointF p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton); }
    void moveTo(QPointF p) { send(QEvent::MouseMove, p, Qt::NoButton); }
    void release(QPointF p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton); }
    void drag(std::initializer_list<QPointF> points)
    {
        auto it = points.begin();
        press(*it);
        QPointF last = *it;
        for (++it; it != points.end(); ++it)
            moveTo(last = *it);
        release(last);
    }
    // Paints what is pending into the window's backing store, as the event loop would.
    // A window's update request paints every dirty region into its backing store at once.
    void flush()
    {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(view.get(), &request);
    }
    // The window as its partial repaints left it.
    QImage screen()
    {
        flush();
        return static_cast<QImage*>(view->backingStore()->paintDevice())->copy(QRect(QPoint(0, 0), kViewSize));
    }
    // The whole view painted afresh.
    QImage fullRepaint()
    {
        QImage image(kViewSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }

    // Moves the scheduler and Qt's animation timer together, so fades run on the test's clock.
    void advance(std::chrono::milliseconds by) { animations.advance(by); }

    InteractionModeManager modes;
    ManualAnimationClock animations{clock};
    ActiveRenderer activeRenderer;
    std::unique_ptr<OverlayView> view;
    QList<QRectF> captures;
    Qt::MouseButtons held = Qt::NoButton;
};
