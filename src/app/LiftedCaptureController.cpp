#include "app/LiftedCaptureController.h"

#include "app/OverlayLevels.h"
#include "app/OverlayWindow.h"

#include "platform/PlatformServices.h"
#include "platform/ScreenCapturer.h"
#include "platform/WindowLevel.h"
#include "platform/WindowSystem.h"
#include "state/DrawingState.h"
#include "state/InteractionModeManager.h"
#include "ui/HeldShadow.h"
#include "ui/LiftedCaptureView.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace {

// Paints the lifted view's shadow in the margin its panel leaves around it.
class PanelShadow final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* panel = static_cast<QWidget*>(watched);
            QPainter painter(panel);
            painter.setRenderHint(QPainter::Antialiasing);
            LiftedCaptureView::paintShadow(
                painter, QRectF(panel->rect().marginsRemoved(LiftedCaptureView::kShadowMargins)), m_shadow);
        }
        return false;
    }

private:
    // Each panel keeps its own shadow, at its latest size only.
    HeldShadow m_shadow;
};

// Only the picture takes the pointer; clicks on its shadow reach what lies below.
void limitInputToContent(WindowSystem& windows, QWidget* panel, QSize content)
{
    const QMargins m = LiftedCaptureView::kShadowMargins;
    windows.setInputRegion(panel->windowHandle(), QRegion(QRect(QPoint(m.left(), m.top()), content)));
}

} // namespace

LiftedCaptureController::LiftedCaptureController(
    PlatformServices& platform, DrawingState& state, InteractionModeManager& mode, CanvasLookup canvasFor)
    : m_state(state)
    , m_mode(mode)
    , m_platform(platform)
    , m_canvasFor(std::move(canvasFor))
{
}

LiftedCaptureController::~LiftedCaptureController()
{
    for (const LiftedCapture& capture : std::as_const(m_captures))
        delete capture.panel.data();
}

void LiftedCaptureController::handleCaptureAndLift(const QRectF& viewRect, const QObject* window)
{
    ScreenCapturer& capturer = *m_platform.capturer;
    if (!capturer.hasAccess()) {
        // The band is dropped: the user grants access first and cuts again.
        m_mode.switchTo(InteractionMode::interact);
        capturer.openAccessSettings();
        return;
    }
    // Read on the canvas it was drawn on; one that names no canvas of ours is the main one's.
    QWidget* canvas = m_canvasFor(window);
    if (!canvas)
        return;
    captureAndLift(viewRect, OverlayLevels::screenRectForBand(viewRect, canvas->geometry()), canvas);
}

void LiftedCaptureController::captureAndLift(const QRectF& viewRect, const QRectF& screenRect, QWidget* canvas)
{
    // Whole points, the fractions of the size cut off.
    const QRect region(
        QPoint(int(std::floor(screenRect.x())), int(std::floor(screenRect.y()))), screenRect.size().toSize());
    QList<QWindow*> own;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible())
            own.append(window);
    // Read on the canvas's own X screen, where the panel opens too. Dropped with the controller;
    // a failed capture changes nothing.
    m_platform.capturer->capture(region, canvas->windowHandle(), own, this,
        [this, viewRect, screenRect, screen = QPointer<QScreen>(canvas->screen()), use = m_use](
            const std::optional<QImage>& picture) {
            // Late: the overlay hid or the drawing changed under it meanwhile.
            if (use != m_use)
                return;
            if (picture && !picture->isNull())
                lift(viewRect, screenRect, *picture, screen);
        });
}

void LiftedCaptureController::lift(
    const QRectF& viewRect, const QRectF& screenRect, const QImage& picture, QScreen* screen)
{
    m_state.deleteElements(viewRect);
    // The canvases let the mouse through to the new panel.
    m_mode.switchTo(InteractionMode::interact);
    const QColor fill = sampleEdgeColor(picture);
    const QUuid coverID = m_state.addLiftedCover(viewRect, std::nullopt, fill);
    show(picture, OverlayLevels::floatingRect(screenRect), coverID, screen);
}

QColor LiftedCaptureController::sampleEdgeColor(const QImage& picture)
{
    constexpr int kSide = 120, kRing = 15;
    const QColor fallback = QColor::fromRgbF(0.08f, 0.08f, 0.08f, 1);
    QImage square(kSide, kSide, QImage::Format_RGBA8888_Premultiplied);
    if (square.isNull() || picture.isNull())
        return fallback;
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, kSide, kSide), picture);
    }
    quint64 sum[3] = {0, 0, 0};
    int count = 0;
    const auto add = [&](int x, int y) {
        const uchar* p = square.constScanLine(y) + x * 4;
        sum[0] += p[0];
        sum[1] += p[1];
        sum[2] += p[2];
        ++count;
    };
    // Whole rows at the top and bottom, then the side columns between them: no pixel twice.
    for (int y = 0; y < kSide; ++y) {
        const bool fullRow = y < kRing || y >= kSide - kRing;
        for (int x = 0; x < kSide; ++x)
            if (fullRow || x < kRing || x >= kSide - kRing)
                add(x, y);
    }
    return QColor::fromRgbF(float(double(sum[0]) / count / 255), float(double(sum[1]) / count / 255),
        float(double(sum[2]) / count / 255), 1);
}

void LiftedCaptureController::show(
    const QImage& picture, const QRectF& floatingRect, const QUuid& coverID, QScreen* screen)
{
    QWidget* panel = OverlayWindow::create(
        *m_platform.windows, Qt::Tool | Qt::WindowDoesNotAcceptFocus, WindowRole::panel, screen);
    panel->setWindowTitle(QStringLiteral("Markora Cut & Move"));
    // The panel's frame is the picture's; the window around it leaves room for the shadow.
    const QMargins margins = LiftedCaptureView::kShadowMargins;
    panel->layout()->setContentsMargins(margins);
    panel->installEventFilter(new PanelShadow(panel));
    panel->setGeometry(floatingRect.toRect().marginsAdded(margins));
    limitInputToContent(*m_platform.windows, panel, floatingRect.toRect().size());
    m_platform.windows->setLevel(panel->windowHandle(), WindowLevel::popUp);
    const QPointer<QWidget> weakPanel(panel);
    // The view lives inside the panel, so its frame callbacks never outlive it.
    auto* view = new LiftedCaptureView(
        picture,
        [this, weakPanel, coverID] {
            if (!weakPanel)
                return;
            OverlayWindow::orderOut(weakPanel);
            m_state.removeLiftedCover(coverID);
            m_captures.removeIf([&](const LiftedCapture& c) { return c.panel == weakPanel; });
            weakPanel->deleteLater();
        },
        [panel, margins] { return QRectF(panel->geometry().marginsRemoved(margins)); },
        [this, panel, margins](QRectF frame) {
            const QRect content = frame.toRect();
            panel->setGeometry(content.marginsAdded(margins));
            limitInputToContent(*m_platform.windows, panel, content.size());
            panel->update();
        },
        panel);
    panel->layout()->addWidget(view);
    m_captures.append(LiftedCapture{panel, coverID});
    OverlayWindow::orderFrontRegardless(*m_platform.windows, panel);
}

QList<QWidget*> LiftedCaptureController::panels() const
{
    QList<QWidget*> panels;
    for (const LiftedCapture& capture : m_captures)
        panels.append(capture.panel.data());
    return panels;
}

void LiftedCaptureController::dismissAll()
{
    ++m_use;
    const QList<LiftedCapture> captures = std::exchange(m_captures, {});
    for (const LiftedCapture& capture : captures) {
        if (capture.panel) {
            OverlayWindow::orderOut(capture.panel);
            capture.panel->deleteLater();
        }
    }
    m_state.clearLiftedCovers();
}

void LiftedCaptureController::dismissLast()
{
    if (m_captures.isEmpty())
        return;
    const LiftedCapture capture = m_captures.takeLast();
    if (capture.panel) {
        OverlayWindow::orderOut(capture.panel);
        capture.panel->deleteLater();
    }
    m_state.removeLiftedCover(capture.coverID);
}
