/*
 * Lays out and paints the shortcut badge: a dark rounded plate with a drop shadow in the orange
 * colour, a gradient tool symbol on the left, and two lines of text, the tool's name above its key
 * text. size() and paint() measure with the same fonts, paddings and spacing, so the drawn layout
 * fills exactly the size a caller reserves. paintedArea() gives the larger rectangle that shadow
 * and entry overshoot can reach, for repainting.
 */
#include "ui/KeystrokeHintView.h"

#include "platform/KeyNames.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/SymbolIcon.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double khIconSize = 17;
constexpr double khIconFrame = 26;
constexpr double khSpacing = 11;
constexpr double khLineSpacing = 1;
constexpr double khPadX = 16;
constexpr double khPadY = 10;
constexpr double khCorner = 14;
constexpr double khShadowRadius = 16;
constexpr QPointF khShadowOffset{0, 4};
// A solid dark plate stands in for the ultra-thin material: nothing blurs behind the canvas, and
// the hint must read over any content.
const QColor khMaterial(24, 24, 34);

QFont font(int pixelSize, QFont::Weight weight, bool monospaced = false)
{
    // Monospaced text takes the system's fixed-width font and all other text the general one, each
    // at an exact pixel size.
    QFont f = QFontDatabase::systemFont(monospaced ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}
QFont nameFont()
{
    return font(13, QFont::DemiBold);
}
QFont keyFont()
{
    return font(11, QFont::Medium, true);
}

} // namespace

QSizeF KeystrokeHintView::size() const
{
    const QFontMetricsF name(nameFont()), keys(keyFont());
    // Width is the wider of the two lines plus icon and padding: a 100-point name gives 16 + 16 +
    // 26 + 11 + 100 = 169. Height is the padding plus whichever is taller, the icon frame or the
    // two text lines.
    const double textWidth
        = std::max(name.horizontalAdvance(displayName(tool)), keys.horizontalAdvance(KeyNames::text(key)));
    const double textHeight = name.height() + khLineSpacing + keys.height();
    return {khPadX * 2 + khIconFrame + khSpacing + textWidth, khPadY * 2 + std::max(khIconFrame, textHeight)};
}

QRectF KeystrokeHintView::paintedArea(const QRectF& frame)
{
    // Room for the shadow and for the spring's overshoot of the entry scale.
    const double grow = khShadowRadius * 1.5 + 4 + frame.width() * 0.05;
    return frame.adjusted(-grow, -grow, grow, grow + khShadowOffset.y());
}

void KeystrokeHintView::paint(QPainter& painter, const QRectF& frame, double opacity, double scale) const
{
    if (opacity <= 0)
        return;
    painter.save();
    // Opacity above 1 is capped; zero or below has already returned without drawing.
    painter.setOpacity(std::min(opacity, 1.0));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(frame.center());
    painter.scale(scale, scale);
    painter.translate(-frame.center());

    QColor shadow = orange;
    shadow.setAlphaF(0.25f);
    const QPainterPath glass = ContinuousShape::roundedRect(frame, khCorner);
    DropShadow::paint(painter, glass, shadow, khShadowRadius, khShadowOffset);
    painter.fillPath(glass, khMaterial);
    painter.strokePath(glass, QPen(QColor(255, 255, 255, 26), 1));

    const QRectF iconFrame(frame.left() + khPadX, frame.center().y() - khIconFrame / 2, khIconFrame, khIconFrame);
    QLinearGradient gradient(0, 0, 1, 1);
    // In object mode the gradient runs diagonally across whatever the symbol covers, orange at its
    // top-left and pink at its bottom-right.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, orange);
    gradient.setColorAt(1, pink);
    SymbolIcon::paint(painter, systemImage(tool), iconFrame, gradient, khIconSize, SymbolWeight::semibold);

    const QFontMetricsF name(nameFont()), keys(keyFont());
    // Centres the two-line block vertically on the plate; each line is drawn at its baseline, so
    // its ascent is added to its top.
    const double textTop = frame.center().y() - (name.height() + khLineSpacing + keys.height()) / 2;
    const double textLeft = iconFrame.right() + khSpacing;
    painter.setFont(nameFont());
    painter.setPen(Qt::white);
    painter.drawText(QPointF(textLeft, textTop + name.ascent()), displayName(tool));
    painter.setFont(keyFont());
    painter.setPen(QColor(255, 255, 255, 115));
    painter.drawText(QPointF(textLeft, textTop + name.height() + khLineSpacing + keys.ascent()), KeyNames::text(key));
    painter.restore();
}
