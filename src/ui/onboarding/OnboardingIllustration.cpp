/*
 * Base for the onboarding pictures: a mouse-transparent, translucent widget whose subclass
 * supplies a loop of steps and paintIllustration. The loop starts when the widget shows and stops
 * when it hides, and once leave is called, later shows don't restart it. Each paint renders the
 * dirty region into a cached premultiplied image on a pool thread, with the origin at the widget's
 * centre and the presentation scale and opacity applied. The region is then copied onto the
 * widget.
 */
#include "ui/onboarding/OnboardingIllustration.h"

#include "ui/onboarding/OnboardingStyle.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <cmath>

OnboardingIllustration::OnboardingIllustration(Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_scheduler(scheduler)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
}

OnboardingIllustration::~OnboardingIllustration() = default;

void OnboardingIllustration::setLoop(std::vector<OnboardingLoop::Step> steps)
{
    // Replacing the loop destroys the previous OnboardingLoop.
    m_loop = std::make_unique<OnboardingLoop>(m_scheduler, std::move(steps));
}

void OnboardingIllustration::startMotion()
{
    if (m_loop)
        m_loop->start();
}

void OnboardingIllustration::stopMotion()
{
    if (m_loop)
        m_loop->stop();
}

QSize OnboardingIllustration::sizeHint() const
{
    // The height leaves kOverflow above and below the illustration's area.
    return {520, kAreaHeight + 2 * kOverflow};
}

void OnboardingIllustration::setPresentation(double scale, double opacity)
{
    if (scale == m_scale && opacity == m_opacity)
        return;
    m_scale = scale;
    m_opacity = opacity;
    update();
}

QRectF OnboardingIllustration::motionArea() const
{
    // The widget's rect moved so that its centre is the origin, in the coordinates
    // paintIllustration draws in: 520 wide gives -260 to 260.
    return QRectF(rect()).translated(-QRectF(rect()).center());
}

QRect OnboardingIllustration::widgetArea(const QRectF& area) const
{
    const QPointF centre = QRectF(rect()).center();
    // Maps illustration coordinates back to widget pixels through the scale about the centre: at
    // scale 0.5, an area spanning -260 to 260 covers the centre ±130.
    const QRectF shown(centre + area.topLeft() * m_scale, area.size() * m_scale);
    // Antialiased edges reach a pixel past the shape.
    return shown.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(rect());
}

void OnboardingIllustration::updateMotion()
{
    update(widgetArea(motionArea()));
}

void OnboardingIllustration::leave()
{
    // Leaving is one-way: later shows no longer start the motion.
    if (m_leaving)
        return;
    m_leaving = true;
    stopMotion();
}

void OnboardingIllustration::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_leaving)
        startMotion();
}

void OnboardingIllustration::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stopMotion();
}

void OnboardingIllustration::paintFrame(const QRect& area)
{
    QPainter painter(&m_frame);
    painter.setClipRect(area);
    // Source mode clears the dirty region to transparent, so the old frame's pixels there don't
    // blend under the new ones.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    OnboardingStyle::fade(painter, m_opacity);
    paintIllustration(painter);
}

void OnboardingIllustration::paintEvent(QPaintEvent* event)
{
    // Fully faded: the widget draws nothing, and the cached frame stays unshown.
    if (m_opacity <= 0)
        return;
    const double dpr = devicePixelRatioF();
    const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    // The buffer is reallocated only when the pixel size or device pixel ratio changes; otherwise
    // pixels outside the dirty region keep their earlier content.
    if (m_frame.size() != pixels || m_frame.devicePixelRatio() != dpr) {
        m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_frame.setDevicePixelRatio(dpr);
    }
    const QRect area = event->rect();
    // Painted on a thread of Qt's pool: there each fill is done in one go. On this thread Qt
    // hands every fill of more than a few rows to the pool and waits for it, which for a picture
    // this size costs more in wake-ups than the pixels do. This thread waits for the frame.
    QSemaphore painted;
    // The task captures `this` and `painted` by reference. acquire blocks this thread until the
    // task releases, so both outlive the task while paintFrame runs off the GUI thread.
    QThreadPool::globalInstance()->start([this, area, &painted] {
        paintFrame(area);
        painted.release();
    });
    painted.acquire();
    QPainter painter(this);
    // The source rectangle is scaled by the device pixel ratio: a 20 × 20 area at (10, 10) with a
    // ratio of 2 copies the 40 × 40 pixels starting at (20, 20).
    painter.drawImage(QRectF(area), m_frame, QRectF(QPointF(area.topLeft()) * dpr, QSizeF(area.size()) * dpr));
}
