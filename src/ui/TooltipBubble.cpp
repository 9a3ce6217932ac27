/*
 * Sizes and paints a tooltip bubble: the title text followed by one key cap per shortcut key,
 * inside a solid rounded shape coloured by the current ToolbarLook. sizeHint and paintEvent walk
 * the same padding and spacing constants from left to right, so the two must change together. The
 * entrance is an AnimatedValue starting at 0.92 that appear() springs to 1, and each change of
 * that value repaints.
 */
#include "ui/TooltipBubble.h"

#include "platform/KeyNames.h"
#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/KeyCap.h"
#include "ui/ToolbarLook.h"
#include "ui/VisualEffectBackground.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kPaddingX = 10;
constexpr double kPaddingY = 7;
constexpr double kSpacing = 8;
constexpr double kCapSpacing = 3;
constexpr double kCapSide = 18;
constexpr double kCapPadding = 2;
constexpr double kRadius = 9;

QFont titleFont()
{
    return BrandStyle::font(11, QFont::DemiBold, BrandStyle::Design::rounded);
}

QFont capFont()
{
    return BrandStyle::font(10.5, QFont::DemiBold, BrandStyle::Design::rounded);
}

double capWidth(const QString& cap)
{
    // A cap is at least kCapSide wide and grows with wider text, plus padding on both sides. A
    // narrow "Z" gives 18 + 4 = 22.
    return std::max(kCapSide, QFontMetricsF(capFont()).horizontalAdvance(cap)) + 2 * kCapPadding;
}

} // namespace

TooltipBubble::TooltipBubble(const QString& title, const QString& keys, const ToolbarLook& look, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_keys(keys)
    , m_caps(keyCaps(keys))
    , m_look(look)
    , m_scale(0.92, this)
{
    // The bubble passes mouse events through, so it does not take hover or clicks from what lies
    // under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_scale, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    // The size is set once, since the title and keys are fixed at construction.
    resize(sizeHint());
}

QStringList TooltipBubble::keyCaps(const QString& keys)
{
    return KeyNames::keys(keys);
}

QSize TooltipBubble::sizeHint() const
{
    const QFontMetricsF title(titleFont());
    double width = title.horizontalAdvance(m_title);
    double height = title.height();
    if (!m_caps.isEmpty()) {
        width += kSpacing;
        for (qsizetype i = 0; i < m_caps.size(); ++i)
            width += capWidth(m_caps[i]) + (i > 0 ? kCapSpacing : 0);
        height = std::max(height, kCapSide);
    }
    // The size is rounded up so fractional text widths are not clipped. A 40.3-wide title with no
    // caps gives 40.3 + 20 = 60.3, which becomes 61.
    return QSize(int(std::ceil(width + 2 * kPaddingX)), int(std::ceil(height + 2 * kPaddingY)));
}

void TooltipBubble::appear()
{
    m_scale.animateTo(1, Spring{0.22, 0.7});
}

void TooltipBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = rect();
    // The entrance grows from the leading edge.
    painter.translate(0, bounds.height() / 2);
    painter.scale(m_scale.value(), m_scale.value());
    painter.translate(0, -bounds.height() / 2);

    const QPainterPath shape = ContinuousShape::roundedRect(bounds, kRadius);
    // Solid: the tooltip panel has no blur behind it, and a slide's text must not show through.
    const ToolbarLook& look = m_look;
    painter.fillPath(shape, look.bubble());
    // A 4% ink wash laid over the bubble fill.
    painter.fillPath(shape, look.ink(0.04));
    const QColor ink(look.facts().ink);
    VisualEffectBackground::paintBorder(painter, bounds, kRadius, 0.8, 0.22, 0.06, ink);

    const QFontMetricsF titleMetrics(titleFont());
    double x = kPaddingX;
    painter.setFont(titleFont());
    painter.setPen(look.label(0.92));
    const double titleWidth = titleMetrics.horizontalAdvance(m_title);
    // One extra pixel of width keeps rounding from clipping or eliding the last glyph.
    painter.drawText(QRectF(x, 0, titleWidth + 1, bounds.height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    x += titleWidth + kSpacing;

    KeyCap::Style capStyle;
    capStyle.font = capFont();
    capStyle.ink = ink;
    // Cap labels are raised to the look's readable floor, the same rule that label() applies to
    // text.
    capStyle.labelOpacity = std::max(capStyle.labelOpacity, ToolbarLook::minimumLabelOpacity(look.name()));
    const double capTop = (bounds.height() - kCapSide) / 2;
    for (const QString& cap : m_caps) {
        const QRectF capRect(x, capTop, capWidth(cap), kCapSide);
        KeyCap::paint(painter, capRect, cap, capStyle);
        x += capRect.width() + kCapSpacing;
    }
}
