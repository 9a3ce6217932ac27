/*
 * Measures and paints the mode badge: a dark rounded plate with a drop shadow, the mode's symbol
 * on the left and its display name to its right, both in one light colour. size, paint and
 * paintedArea share the padding and spacing constants below, so a frame sized from size() fits
 * what paint draws.
 */
#include "ui/ModeIndicatorView.h"

#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/SymbolIcon.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double miIconSize = 16;
constexpr double miLabelSize = 14;
constexpr double miSpacing = 8;
constexpr double miPadX = 12;
constexpr double miPadY = 6;
constexpr double miCorner = 8;
constexpr double miShadowRadius = 4;
// A solid dark plate stands in for the regular material: nothing blurs behind the canvas, and
// the badge must read over any content. The label is the light label colour on it.
const QColor miMaterial(38, 38, 44);
const QColor miLabel(255, 255, 255, 235);

// Shared by size and paint so the measured and the drawn label match.
QFont labelFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(int(miLabelSize));
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

QSizeF ModeIndicatorView::size() const
{
    const QFontMetricsF metrics(labelFont());
    const QString label = InteractionModeManager::displayName(mode);
    const QSizeF icon = SymbolIcon::size(InteractionModeManager::systemImage(mode), miIconSize, SymbolWeight::medium);
    const double height = std::max(icon.height(), metrics.height());
    // Width is padding on both sides, the icon, the gap and the label's advance; height is padding
    // plus the taller of icon and text.
    return {miPadX * 2 + icon.width() + miSpacing + metrics.horizontalAdvance(label), miPadY * 2 + height};
}

QRectF ModeIndicatorView::paintedArea(const QRectF& frame)
{
    // The blurred shadow fades out about one and a half radii past the frame.
    const double grow = miShadowRadius * 1.5 + 3;
    return frame.adjusted(-grow, -grow, grow, grow);
}

void ModeIndicatorView::paint(QPainter& painter, const QRectF& frame, double opacity) const
{
    // Nothing is drawn at zero or negative opacity; save and restore keep the opacity and render
    // hints from leaking into the caller's painter.
    if (opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath glass = ContinuousShape::roundedRect(frame, miCorner);
    DropShadow::paint(painter, glass, QColor(0, 0, 0, 84), miShadowRadius);
    painter.fillPath(glass, miMaterial);

    const QString symbol = InteractionModeManager::systemImage(mode);
    const QSizeF icon = SymbolIcon::size(symbol, miIconSize, SymbolWeight::medium);
    const QRectF iconFrame(frame.left() + miPadX, frame.center().y() - icon.height() / 2, icon.width(), icon.height());
    SymbolIcon::paint(painter, symbol, iconFrame, miLabel, miIconSize, SymbolWeight::medium);

    painter.setFont(labelFont());
    painter.setPen(miLabel);
    const QRectF labelFrame(
        iconFrame.right() + miSpacing, frame.top(), frame.right() - iconFrame.right() - miSpacing, frame.height());
    painter.drawText(labelFrame, Qt::AlignLeft | Qt::AlignVCenter, InteractionModeManager::displayName(mode));
    painter.restore();
}
