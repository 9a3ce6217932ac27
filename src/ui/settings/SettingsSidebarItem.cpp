/*
 * Draws a sidebar tab: a rounded highlight behind the selected item, an icon tile and the tab's
 * title beside it. Selection turns the tile into a gradient with a coral glow and the title into
 * bold white. An unselected tab shows dim, regular text.
 */
#include "ui/settings/SettingsSidebarItem.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/SymbolIcon.h"
#include "ui/settings/SettingsStyle.h"

#include <QPainter>

SettingsSidebarItem::SettingsSidebarItem(SettingsTab tab, QWidget* parent)
    : QAbstractButton(parent)
    , m_tab(tab)
{
    setText(settingsTabTitle(tab));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed at the hint's 40, while the width stretches with the sidebar.
    setFixedHeight(sizeHint().height());
    setCursor(Qt::PointingHandCursor);
}

void SettingsSidebarItem::setSelected(bool selected)
{
    // Repaints only when the selection changes.
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

void SettingsSidebarItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_selected)
        painter.fillPath(ContinuousShape::roundedRect(QRectF(rect()), 9), SettingsStyle::white(0.08));

    // A 28-high tile placed 6 from the top leaves 6 below it in the 40-high item, so it sits
    // centred.
    const QRectF tile(8, 6, 28, 28);
    const QPainterPath tileShape = ContinuousShape::roundedRect(tile, 7);
    if (m_selected) {
        QColor glow = SettingsStyle::coral();
        glow.setAlphaF(0.4f);
        DropShadow::paint(painter, tileShape, glow, 6, QPointF(0, 2));
        painter.fillPath(tileShape, SettingsStyle::brandGradient());
    } else {
        painter.fillPath(tileShape, SettingsStyle::white(0.08));
    }
    SymbolIcon::paint(painter, settingsTabIcon(m_tab), tile,
        m_selected ? QColor(Qt::white) : SettingsStyle::white(0.55), 12, SymbolWeight::semibold);

    painter.setFont(m_selected ? BrandStyle::font(12, QFont::DemiBold) : BrandStyle::font(12, QFont::Normal));
    painter.setPen(m_selected ? QColor(Qt::white) : SettingsStyle::white(0.55));
    // The text starts 10 right of the tile, at x 46, and stops 8 from the right edge.
    painter.drawText(
        QRectF(tile.right() + 10, 0, width() - tile.right() - 18, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
