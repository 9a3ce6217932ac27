/*
 * A small key cap that stores the raw key text and paints its KeyNames form in a monospaced font.
 * shownText is derived from m_keys each time it is asked for, for size, paint and the accessible
 * name alike. So setKeys only has to store the new keys and request a relayout and a repaint.
 */
#include "ui/settings/KeyBadge.h"

#include "platform/KeyNames.h"
#include "ui/BrandStyle.h"
#include "ui/settings/SettingsStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kPadX = 7;
constexpr double kPadY = 3;

} // namespace

KeyBadge::KeyBadge(const QString& keys, QWidget* parent)
    : QWidget(parent)
    , m_keys(keys)
{
    setFont(BrandStyle::font(11, QFont::Medium, BrandStyle::Design::monospaced));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Screen readers get the key names, not the stored symbols.
    setAccessibleName(shownText());
}

QString KeyBadge::shownText() const
{
    return KeyNames::text(m_keys);
}

void KeyBadge::setKeys(const QString& keys)
{
    // The same keys again cost no relayout and no repaint.
    if (keys == m_keys)
        return;
    m_keys = keys;
    setAccessibleName(shownText());
    updateGeometry();
    update();
}

QSize KeyBadge::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // 7 px of padding on each side and 3 px above and below: text 30.2 by 13.1 gives 45 by 20.
    return {int(std::ceil(metrics.horizontalAdvance(shownText()) + 2 * kPadX)),
        int(std::ceil(metrics.height() + 2 * kPadY))};
}

void KeyBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF frame(rect());
    SettingsStyle::paintRoundedPanel(painter, frame, 5, SettingsStyle::white(0.1), 0.7, SettingsStyle::white(0.12));
    painter.setFont(font());
    painter.setPen(SettingsStyle::white(0.85));
    painter.drawText(frame, Qt::AlignCenter, shownText());
}
