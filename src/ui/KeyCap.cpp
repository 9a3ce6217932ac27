/*
 * Paints a key cap in layers driven by one pressed value. The layers are an optional glow, a
 * translucent face that fades out, the brand gradient that fades in, a border ring that vanishes
 * as the key goes down, and the label on top. A style that is not pressable always paints as up.
 */
#include "ui/KeyCap.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/Motion.h"

#include <QPainter>

#include <algorithm>

namespace {

QColor inked(QColor ink, double opacity)
{
    // Opacities outside 0 to 1 are clamped before they become an alpha.
    ink.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return ink;
}

} // namespace

void KeyCap::paint(QPainter& painter, const QRectF& rect, const QString& label, const Style& style, double pressed)
{
    if (!style.pressable)
        pressed = 0;
    const double down = std::clamp(pressed, 0.0, 1.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The scale uses the unclamped value, so a spring overshoot squeezes the cap past
    // pressedScale. The colours use the clamped down value instead.
    const double scale = lerp(1, style.pressedScale, pressed);
    painter.translate(rect.center());
    painter.scale(scale, scale);
    painter.translate(-rect.center());

    const QPainterPath face = ContinuousShape::roundedRect(rect, style.cornerRadius);
    const double opacity = painter.opacity();
    if (down > 0 && style.pressedGlow.alpha() > 0) {
        // One blurred glow per key size, faded by opacity rather than re-blurred per frame.
        painter.setOpacity(opacity * down);
        DropShadow::paint(painter, face, style.pressedGlow, style.glowRadius, style.glowOffset);
    }
    if (down < 1)
        painter.fillPath(face, inked(style.ink, style.fillOpacity * (1 - down)));
    if (down > 0) {
        painter.setOpacity(opacity * down);
        painter.fillPath(face, BrandStyle::brandGradient());
    }
    painter.setOpacity(opacity);
    const double border = style.borderOpacity * (1 - down);
    if (border > 0 && style.borderWidth > 0) {
        QPainterPath ring = face;
        ring.addPath(ContinuousShape::roundedRectInset(rect, style.cornerRadius, style.borderWidth));
        // Filling the outline plus its inset with the odd-even rule leaves only the band between
        // them, borderWidth wide.
        ring.setFillRule(Qt::OddEvenFill);
        painter.fillPath(ring, inked(style.ink, border));
    }
    painter.setFont(style.font);
    painter.setPen(inked(style.ink, style.labelOpacity));
    painter.drawText(rect, Qt::AlignCenter, label);
    painter.restore();
}
