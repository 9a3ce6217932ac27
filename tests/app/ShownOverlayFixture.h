#pragma once

#include "app/OverlayWindowManager.h"

#include "platform/HotkeyRegistry.h"
#include "platform/ManualScheduler.h"
#include "platform/WindowSystem.h"
#include "platform/null/NullHotkeyGrabber.h"
#include "render/ActiveRenderer.h"
#include "state/AnnotationStore.h"
#include "state/DrawingState.h"
#include "state/SettingsStore.h"
#include "state/ToolBindingsStore.h"
#include "support/FakePlatform.h"
#include "ui/LiftedCaptureView.h"
#include "ui/OverlayView.h"
#include "ui/ToolbarLook.h"

#include <QCoreApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

inline QImage filled(QColor color, QSize size = {64, 48})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The plain window system, remembering the last input region asked of each window.
class RegionRecorder final : public WindowSystem {
public:
    void setInputRegion(QWindow* window, const QRegion& region) override { regions[window] = region; }
    QHash<const QWindow*, QRegion> regions;
};

class NoAnnotationFile final : public AnnotationStore {
public:
    void save(const QList<DrawingElement>&) override { }
    std::optional<QList<DrawingElement>> load() override { return std::nullopt; }
};

// A shown overlay on in-memory preferences, a manual clock and a capturer that hands out a
// picture of our choosing.
class ShownOverlayFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsStore::registerDefaults(preferences);
        capturer.picture = picture;
        manager = std::make_unique<OverlayWindowManager>(*platform, bindings, renderer, toolbarLook);
        state().setAnnotationStore(&noFile);
        manager->toggleOverlay();
        scheduler.advance(std::chrono::milliseconds(0));
    }
    void TearDown() override
    {
        manager.reset();
        // Dismissed panels go on the next turn of the loop; let them go while we watch.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DrawingState& state() { return manager->drawingState(); }
    InteractionMode mode() { return manager->currentInteractionMode().currentMode(); }
    LiftedCaptureController& lifted() { return manager->liftedCaptures(); }
    void stroke(QPointF from, QPointF to)
    {
        state().startDrawing(from);
        state().continueDrawing((from + to) / 2);
        state().continueDrawing(to);
        state().finishStroke();
    }
    // A band released on the main display's canvas, as its view announces it.
    void requestLift(const QRectF& rect)
    {
        auto* view = manager->mainCanvas()->findChild<OverlayView*>();
        ASSERT_NE(view, nullptr);
        emit view->liftRequested(rect);
    }
    // The band, and the turn on which the capture answers.
    void cut(const QRectF& rect)
    {
        requestLift(rect);
        scheduler.advance(std::chrono::milliseconds(0));
    }
    LiftedCaptureView* viewOf(QWidget* panel) { return panel ? panel->findChild<LiftedCaptureView*>() : nullptr; }

    // Left half green, right half magenta, with a grey frame for the cover's colour.
    const QImage picture = [] {
        QImage image = filled(QColor(90, 90, 90), {200, 100});
        QPainter painter(&image);
        painter.fillRect(20, 20, 80, 60, Qt::green);
        painter.fillRect(100, 20, 80, 60, Qt::magenta);
        return image;
    }();
    const QRectF band{50, 80, 200, 100};

    FakePlatform platform;
    InMemoryPreferences& preferences = platform.preferences;
    NullScreenCapturer& capturer = platform.capturer;
    RegionRecorder& regions = FakePlatform::put<RegionRecorder>(platform->windows);
    RegionRecorder& windows() { return regions; }
    ManualScheduler& scheduler = platform.scheduler;
    NullHotkeyGrabber& grabber = platform.grabber;
    ToolBindingsStore bindings{preferences};
    ToolbarLook toolbarLook;
    NoAnnotationFile noFile;
    ActiveRenderer renderer;
    std::unique_ptr<OverlayWindowManager> manager;
};
