#include "ui/settings/SettingsStyle.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"

#include <QLabel>
#include <QPainter>

QLinearGradient SettingsStyle::brandGradient()
{
    static const QLinearGradient gradient = BrandStyle::brandGradient();
    return gradient;
}

QFont SettingsStyle::controlFont()
{
    return BrandStyle::font(13, QFont::Normal);
}

QLabel* SettingsStyle::label(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void SettingsStyle::paintRoundedPanel(
    QPainter& painter, const QRectF& rect, double radius, const QColor& fill, double borderWidth, const QColor& border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(rect, radius), fill);
    if (borderWidth > 0) {
        QPainterPath ring = ContinuousShape::roundedRect(rect, radius);
        ring.addPath(ContinuousShape::roundedRectInset(rect, radius, borderWidth));
        ring.setFillRule(Qt::OddEvenFill);
        painter.fillPath(ring, border);
    }
    painter.restore();
}
