/*
 * Sizes and draws the tutorial's key caps. A one-character label gets the square cap; a longer
 * label gets the wide cap, grown to fit its text. Every cap shares one KeyCap style whose pressed
 * state shrinks the cap and adds a coral glow. The row width and the row drawing both use
 * keyWidth, so the measured row and the drawn row always agree.
 */
#include "ui/onboarding/KeyCapView.h"

#include "ui/BrandStyle.h"
#include "ui/KeyCap.h"
#include "ui/onboarding/OnboardingStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double kWordPadding = 12;

bool isWord(const QString& label)
{
    // Counts code points rather than UTF-16 units, so a single symbol outside the basic plane
    // still counts as one character.
    return label.toUcs4().size() > 1;
}

QFont keyFont(double fontSize)
{
    return BrandStyle::font(fontSize, QFont::Bold);
}

double keyWidth(const QString& label)
{
    if (!isWord(label))
        return KeyCapView::kKeyWidth;
    const double word = QFontMetricsF(keyFont(WideKeyCapView::kFontSize)).horizontalAdvance(label);
    // A word 70 wide needs 70 + 24 = 94, which is more than 82, so its cap is 94 wide.
    return std::max(WideKeyCapView::kKeyWidth, word + 2 * kWordPadding);
}

} // namespace

void paintTutorialKey(
    QPainter& painter, QPointF centre, double width, double fontSize, const QString& label, double pressed)
{
    KeyCap::Style style;
    style.cornerRadius = 13;
    style.font = keyFont(fontSize);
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

double tutorialKeyRowWidth(const QStringList& labels, double spacing)
{
    double width = 0;
    for (const QString& label : labels)
        width += keyWidth(label);
    // Spacing falls only between keys: three keys take two gaps, and an empty list gives width 0.
    return width + spacing * double(std::max<qsizetype>(labels.size() - 1, 0));
}

void paintTutorialKeyRow(QPainter& painter, QPointF centre, const QStringList& labels, double spacing,
    const std::function<double(int index)>& pressed)
{
    // Starts at the row's left edge and centres each key within its own width.
    double x = centre.x() - tutorialKeyRowWidth(labels, spacing) / 2;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const double width = keyWidth(labels[i]);
        const double fontSize = isWord(labels[i]) ? WideKeyCapView::kFontSize : KeyCapView::kFontSize;
        paintTutorialKey(painter, QPointF(x + width / 2, centre.y()), width, fontSize, labels[i], pressed(int(i)));
        x += width + spacing;
    }
}
