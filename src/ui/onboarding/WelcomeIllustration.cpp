/*
 * Draws the welcome page from one AnimationClock: the constructor hooks the clock's ticks to
 * updateMotion, startMotion flips the pulse and float states and starts or resumes the clock, and
 * stopMotion pauses it. ring, discOffset and sparkle each turn the clock's seconds into a look
 * through repeatingValue, or give a fixed resting look until the states have flipped.
 * paintIllustration draws the three rings from cached images scaled each frame, then the disc with
 * its glow and icon, then the four sparkles on top.
 */
#include "ui/onboarding/WelcomeIllustration.h"

#include "ui/DropShadow.h"
#include "ui/Motion.h"
#include "ui/SymbolIcon.h"
#include "ui/onboarding/OnboardingStyle.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kDiscSide = 96;
// The largest scale a ring reaches in its pulse; ringImage draws at this scale so that each frame
// only shrinks the image.
constexpr double kRingMaxScale = 1.2;
// Room in a ring's image for the half of its line outside the circle and its antialiasing.
constexpr double kRingMargin = 2;

// Each ring's pulse is delayed by 0.65 s more than the one inside it: ring 2 starts 1.3 s after
// ring 0.
RepeatingEase ringMotion(int index)
{
    return {Ease{2200, QEasingCurve::OutQuad}, false, 0.65 * index};
}

RepeatingEase sparkleMotion(int index, double delay)
{
    // A longer period for each later sparkle (sparkle 3 runs 2750 ms against 2000 ms for sparkle
    // 0), so the sparkles drift out of step.
    return {Ease{2000 + 250 * index, QEasingCurve::InOutQuad}, true, delay};
}

} // namespace

WelcomeIllustration::WelcomeIllustration(Scheduler& scheduler, QWidget* parent)
    : OnboardingIllustration(scheduler, parent)
{
    connect(&m_clock, &AnimationClock::ticked, this, &WelcomeIllustration::updateMotion);
}

// The widest ring at its widest, and the disc's glow at the bottom of its float.
QRectF WelcomeIllustration::motionArea() const
{
    // Ring 2 is 96 + 80 = 176 wide; at scale 1.2 that is 211.2, so ringHalf is 105.6 plus 1, or
    // 106.6.
    const double ringHalf = (96 + 40 * 2) * kRingMaxScale / 2 + 1;
    return QRectF(-ringHalf, -ringHalf, 2 * ringHalf, 2 * ringHalf);
}

void WelcomeIllustration::startMotion()
{
    // The states flip once, on the first appearance; the repeating motions follow them.
    m_pulse = true;
    m_float = true;
    // start is used only the first time; after a pause the clock is resumed.
    if (m_clock.isStarted())
        m_clock.resume();
    else
        m_clock.start();
}

void WelcomeIllustration::stopMotion()
{
    m_clock.pause();
}

WelcomeIllustration::Ring WelcomeIllustration::ring(int index) const
{
    // Sides 96, 136 and 176 for rings 0, 1 and 2.
    const double side = 96 + 40 * index;
    if (!m_pulse)
        return {side, 0.88, 0.65};
    const double t = m_clock.seconds();
    return {
        side, repeatingValue(0.88, kRingMaxScale, ringMotion(index), t), repeatingValue(0.65, 0, ringMotion(index), t)};
}

double WelcomeIllustration::discOffset() const
{
    if (!m_float)
        return 6;
    // The disc floats between 6 below the centre and 7 above it over 2600 ms.
    return repeatingValue(6, -7, {Ease{2600, QEasingCurve::InOutQuad}, true, 0}, m_clock.seconds());
}

WelcomeIllustration::SparkleLook WelcomeIllustration::sparkle(int index) const
{
    const Sparkle& row = kSparkles[size_t(index)];
    if (!m_float)
        return {QPointF(row.x, row.y + 5), 0.2};
    const RepeatingEase motion = sparkleMotion(index, row.delaySeconds);
    const double t = m_clock.seconds();
    // Offset and opacity share one motion, so a sparkle is brightest (0.85) at its highest, 5
    // above its row's point.
    return {QPointF(row.x, row.y + repeatingValue(5, -5, motion, t)), repeatingValue(0.2, 0.85, motion, t)};
}

const QImage& WelcomeIllustration::ringImage(int index, double dpr)
{
    QImage& image = m_rings[size_t(index)];
    // Drawn at the ring's widest: every frame then shrinks it, which keeps the line sharp.
    const double pixels = kRingMaxScale * dpr;
    const double side = 96 + 40 * index;
    const double span = side + 2 * kRingMargin;
    // Ring 0 at ratio 2: span 96 + 4 = 100, so the image is 240 pixels square.
    const int length = int(std::ceil(span * pixels));
    // The cached image is reused until the pixel ratio changes.
    if (image.width() == length && image.devicePixelRatio() == pixels)
        return image;
    image = QImage(length, length, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixels);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the frame in the image, leaving kRingMargin on each side.
    painter.translate(span / 2, span / 2);
    const QRectF frame(-side / 2, -side / 2, side, side);
    QColor from = OnboardingStyle::coral();
    from.setAlphaF(0.45f);
    QColor to = OnboardingStyle::pink();
    to.setAlphaF(0.12f);
    QLinearGradient gradient(frame.topLeft(), frame.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    // A 1.2-wide line puts 0.6 outside the frame, which the 2-unit margin covers along with the
    // antialiasing.
    QPen pen(QBrush(gradient), 1.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Stroked along the path: half the line lies outside the frame.
    painter.drawEllipse(frame);
    return image;
}

void WelcomeIllustration::paintIllustration(QPainter& painter)
{
    // A pixel ratio of 1 when the painter has no device.
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    for (int i = 0; i < 3; ++i) {
        const Ring look = ring(i);
        // A pulse ends at opacity 0, so rings at the end of their cycle cost nothing.
        if (look.opacity <= 0)
            continue;
        painter.save();
        OnboardingStyle::fade(painter, look.opacity);
        painter.scale(look.scale, look.scale);
        const double span = look.side + 2 * kRingMargin;
        // The image fills the unscaled span, so at scale 1.2 its pixels map one to one and at any
        // smaller scale they are shrunk.
        painter.drawImage(QRectF(-span / 2, -span / 2, span, span), ringImage(i, dpr));
        painter.restore();
    }

    const QColor coral = OnboardingStyle::coral();
    const QRectF disc(-kDiscSide / 2, -kDiscSide / 2 + discOffset(), kDiscSide, kDiscSide);
    QPainterPath circle;
    circle.addEllipse(disc);
    QColor glow = coral;
    glow.setAlphaF(0.55f);
    // The glow goes down first so the disc's fill covers all but its offset edge.
    DropShadow::paint(painter, circle, glow, 26, QPointF(0, 10));
    painter.fillPath(circle, OnboardingStyle::obGradient());
    SymbolIcon::paint(painter, QStringLiteral("pencil.and.scribble"), disc, Qt::white, 40, SymbolWeight::semibold);

    for (int i = 0; i < int(kSparkles.size()); ++i) {
        const SparkleLook look = sparkle(i);
        painter.save();
        OnboardingStyle::fade(painter, look.opacity);
        // Sparkle 2, the star, is drawn smaller than the others.
        const double size = i == 2 ? 8 : 11;
        SymbolIcon::paint(painter, QString::fromLatin1(kSparkles[size_t(i)].symbol),
            QRectF(look.offset - QPointF(size, size), QSizeF(2 * size, 2 * size)), OnboardingStyle::obGradient(), size);
        painter.restore();
    }
}
