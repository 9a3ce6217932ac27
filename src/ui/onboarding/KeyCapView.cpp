#include "ui/onboarding/KeyCapView.h"

#include "ui/BrandStyle.h"
#include "ui/KeyCap.h"
#include "ui/onboarding/OnboardingStyle.h"

#include <QPainter>

void paintTutorialKey(
    QPainter& painter, QPointF centre, double width, double fontSize, const QString& label, double pressed)
{
    KeyCap::Style style;
    style.cornerRadius = 13;
    style.font = BrandStyle::font(fontSize, QFont::Bold);
    style.labelOpacity = 1;
    style.fillOpacity = 0.1;
    style.borderWidth = 0.8;
    style.borderOpacity = 0.2;
    style.pressable = true;
    style.pressedScale = 0.9;
    style.pressedGlow = OnboardingStyle::coral();
    style.pressedGlow.setAlphaF(0.55f);
    style.glowRadius = 14;
    style.glowOffset = QPointF(0, 5);
    const QSizeF size(width, KeyCapView::size().height());
    KeyCap::paint(painter, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), label, style, pressed);
}
