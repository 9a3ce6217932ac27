/*
 * A custom-painted text button whose style comes from two flags. look() turns the flags into one
 * of three looks, and both paintEvent and textColor switch on it, so each background always gets
 * its matching text colour. sizeHint measures the text in the button's font and adds fixed
 * padding, and the fixed size policy keeps the button at exactly that size.
 */
#include "ui/settings/BrandButton.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/settings/SettingsStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// Padding on each side of the text, and the corner radius of every look.
constexpr double kPadX = 14;
constexpr double kPadY = 7;
constexpr double kRadius = 8;

QFont buttonFont()
{
    return BrandStyle::font(12, QFont::DemiBold);
}

} // namespace

BrandButton::BrandButton(const QString& text, bool outline, bool destructive, QWidget* parent)
    : QAbstractButton(parent)
    , m_outline(outline)
    , m_destructive(destructive)
{
    setText(text);
    setFont(buttonFont());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

BrandButton::Look BrandButton::look() const
{
    if (m_destructive)
        return Look::redFill;
    return m_outline ? Look::orangeOutline : Look::gradientFill;
}

QColor BrandButton::textColor() const
{
    switch (look()) {
    case Look::redFill:
    case Look::gradientFill:
        return Qt::white;
    case Look::orangeOutline:
        return SettingsStyle::orange();
    }
    // Reached only if look() answers outside its three cases; white matches the filled looks.
    return Qt::white;
}

QSize BrandButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Text advance plus padding, rounded up: a 60.4 px wide, 15.2 px high line gives 60.4 + 28 →
    // 89 by 15.2 + 14 → 30.
    return {
        int(std::ceil(metrics.horizontalAdvance(text()) + 2 * kPadX)), int(std::ceil(metrics.height() + 2 * kPadY))};
}

void BrandButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.75 : 1.0);
    // Disabled halves whatever opacity is already set, so a pressed disabled button draws at
    // 0.375.
    if (!isEnabled())
        painter.setOpacity(painter.opacity() * 0.5);
    const QRectF frame(rect());
    switch (look()) {
    case Look::redFill: {
        QColor red = SettingsStyle::platformRed();
        red.setAlphaF(0.7f);
        painter.fillPath(ContinuousShape::roundedRect(frame, kRadius), red);
        break;
    }
    case Look::orangeOutline:
        SettingsStyle::paintRoundedPanel(painter, frame, kRadius, Qt::transparent, 1.5, SettingsStyle::orange());
        break;
    case Look::gradientFill:
        painter.fillPath(ContinuousShape::roundedRect(frame, kRadius), SettingsStyle::brandGradient());
        break;
    }
    painter.setFont(font());
    painter.setPen(textColor());
    painter.drawText(frame, Qt::AlignCenter, text());
}
