#pragma once

#include "platform/NotificationCenter.h"
#include "render/DrawingCanvas.h"
#include "state/DrawingStateFixture.h"
#include "state/InteractionModeManager.h"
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
        view = std::make_unique<OverlayView>(*state, modes, clock);
        view->resize(kViewSize);
        view->show();
        flush();
        NotificationCenter::defaultCenter().addObserver(
            Notifications::captureAndLift, &observerContext, [this](const Notification& n) { captures.append(n); });
    }

    void press(QPointF p) { QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, p.toPoint()); }
    void moveTo(QPointF p) { QTest::mouseMove(view.get(), p.toPoint()); }
    void release(QPointF p) { QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, p.toPoint()); }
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
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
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

    InteractionModeManager modes;
    std::unique_ptr<OverlayView> view;
    QObject observerContext;
    QList<Notification> captures;
};
