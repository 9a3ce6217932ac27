/*
 * Draws Back and Next for the pager. paintFace reads the presence set by the pager and the hover
 * progress eased by ToolbarControl. Presence fades the whole face, while hover blends its scale,
 * plate opacity, glow and text colour. The event overrides keep hover from sticking: a disabled
 * button takes no new hover, and hiding or disabling the button clears it.
 */
#include "ui/onboarding/OnboardingButton.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/Motion.h"
#include "ui/onboarding/OnboardingStyle.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadius = 12;
// Next's glow: 22 blur and 6 down, with the hover growth.
constexpr int kGlowReach = 36;

} // namespace

OnboardingButton::OnboardingButton(Kind kind, QWidget* parent)
    : ToolbarControl(parent, kHoverMs, kGlowReach)
    , m_kind(kind)
{
    // The two kinds differ only in their look; the label doubles as the accessible name.
    const QString text = kind == Kind::back ? QStringLiteral("Back") : QStringLiteral("Next");
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
}

void OnboardingButton::setPresence(double presence)
{
    if (presence == m_presence)
        return;
    m_presence = presence;
    requestRepaint();
}

void OnboardingButton::paintFace(QPainter& painter)
{
    // Clamped so a presence outside 0 to 1 still gives a valid fade; at 0 or below nothing is
    // drawn.
    const double presence = std::clamp(m_presence, 0.0, 1.0);
    if (presence <= 0)
        return;
    const QRectF face(0, 0, width(), height());
    const double hover = hoverProgress();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    OnboardingStyle::fade(painter, presence);
    switch (m_kind) {
    case Kind::back:
        OnboardingStyle::scaleAbout(painter, face.center(), lerp(1, 1.03, hover));
        OnboardingStyle::paintPlate(painter, face, kRadius, lerp(0.07, 0.11, hover), lerp(0.12, 0.22, hover));
        painter.setFont(BrandStyle::font(13, QFont::DemiBold));
        painter.setPen(BrandStyle::white(lerp(0.45, 0.7, hover)));
        break;
    case Kind::next: {
        OnboardingStyle::scaleAbout(painter, face.center(), lerp(1, 1.02, hover));
        const QPainterPath shape = ContinuousShape::roundedRect(face, kRadius);
        // Whole blur radii keep the shadow cache small while the hover eases; opacity does the rest.
        const double opacity = painter.opacity();
        OnboardingStyle::fade(painter, lerp(0.48, 0.72, hover));
        // The blur is 16 at rest, 22 at full hover and 19 halfway.
        DropShadow::paint(painter, shape, OnboardingStyle::coral(), std::round(lerp(16, 22, hover)), QPointF(0, 6));
        painter.setOpacity(opacity);
        painter.fillPath(shape, OnboardingStyle::obGradient());
        painter.setFont(BrandStyle::font(14, QFont::Bold));
        painter.setPen(Qt::white);
        break;
    }
    }
    painter.drawText(face, Qt::AlignCenter, text());
}

void OnboardingButton::enterEvent(QEnterEvent* event)
{
    // Back on its way out takes no hover.
    if (isEnabled())
        ToolbarControl::enterEvent(event);
}

void OnboardingButton::hideEvent(QHideEvent* event)
{
    // A button taken away under the pointer hears no leave.
    setHovered(false);
    ToolbarControl::hideEvent(event);
}

void OnboardingButton::changeEvent(QEvent* event)
{
    // A button disabled under the pointer loses its hover here, since enterEvent only blocks new
    // hover.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        setHovered(false);
    ToolbarControl::changeEvent(event);
}
