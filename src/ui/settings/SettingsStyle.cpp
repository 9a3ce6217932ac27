/*
 * Supplies the settings window's shared look: a brand gradient built once, a dark palette made
 * from the colour helpers, the control font, a plain-text label factory, and a painter for rounded
 * panels with an optional inner border. Each function is static, and only the gradient keeps state
 * between calls.
 */
#include "ui/settings/SettingsStyle.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"

#include <QLabel>
#include <QPainter>

QLinearGradient SettingsStyle::brandGradient()
{
    // This function-local static runs BrandStyle::brandGradient() once, on the first call. Each
    // call then returns a copy, so a caller can change the stops or the coordinate mode without
    // touching the shared gradient.
    static const QLinearGradient gradient = BrandStyle::brandGradient();
    return gradient;
}

QPalette SettingsStyle::darkPalette()
{
    // Starts from a default palette, so any role not set here keeps Qt's default. Roles set
    // without a group apply to every group, and the three Disabled lines below then override only
    // the disabled text colours.
    QPalette dark;
    const QColor text = labelColor();
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x2A));
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, QColor(0x16, 0x16, 0x20));
    dark.setColor(QPalette::AlternateBase, QColor(0x24, 0x24, 0x30));
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, QColor(0x32, 0x32, 0x3E));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, coral());
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, QColor(0x24, 0x24, 0x30));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, white(0.4));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, white(0.35));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, white(0.35));
    dark.setColor(QPalette::Disabled, QPalette::Text, white(0.35));
    return dark;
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
    // Mouse events pass through to the widget underneath, so a label placed over a clickable row
    // does not swallow its clicks.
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
        // The outer path and the inset path are filled together with odd-even fill. Points inside
        // both paths count twice and stay unfilled, which leaves only a ring borderWidth wide.
        ring.setFillRule(Qt::OddEvenFill);
        painter.fillPath(ring, border);
    }
    painter.restore();
}
