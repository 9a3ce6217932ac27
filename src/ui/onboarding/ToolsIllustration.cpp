#include "ui/onboarding/ToolsIllustration.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/Motion.h"
#include "ui/SymbolIcon.h"
#include "ui/onboarding/OnboardingStyle.h"

#include <QPainter>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr Spring kTileSpring{0.28, 0.7};
constexpr Ease kDraw{850, QEasingCurve::InOutQuad};
constexpr Ease kCrossFade{200, QEasingCurve::InOutQuad};
constexpr double kTile = 42;
constexpr double kTileSpacing = 6;
constexpr double kStackSpacing = 18;
constexpr int kColumns = 3;
constexpr int kSegments = 96;

// The part of `path` from its start to the fraction `t` of its length.
QPainterPath trimmed(const QPainterPath& path, double t)
{
    QPainterPath part;
    t = std::clamp(t, 0.0, 1.0);
    if (t <= 0)
        return part;
    part.moveTo(path.pointAtPercent(0));
    const int steps = std::max(1, int(std::ceil(kSegments * t)));
    for (int i = 1; i <= steps; ++i)
        part.lineTo(path.pointAtPercent(t * i / steps));
    return part;
}

QPen linePen(const QBrush& brush, double width, Qt::PenJoinStyle join)
{
    QPen pen(brush, width, Qt::SolidLine, Qt::RoundCap, join);
    pen.setMiterLimit(10);
    return pen;
}

void strokeTrimmed(QPainter& painter, const QPainterPath& path, double t, const QPen& pen)
{
    const QPainterPath part = trimmed(path, t);
    if (part.isEmpty())
        return;
    painter.strokePath(part, pen);
}

QPainterPath cubic(QPointF from, QPointF c1, QPointF c2, QPointF to)
{
    QPainterPath path(from);
    path.cubicTo(c1, c2, to);
    return path;
}

QPainterPath line(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

} // namespace

ToolsIllustration::ToolsIllustration(QWidget* parent)
    : OnboardingIllustration(parent)
    , m_progress(0, this)
    , m_crossFade(1, this)
{
    setLoop({
        {0ms,
            [this] {
                m_progress.setValue(0);
                m_progress.animateTo(1, kDraw);
                update();
            }},
        {1300ms, [this] { select((m_selectedIndex + 1) % int(tools.size())); }},
        {250ms, {}},
    });
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i] = std::make_unique<AnimatedValue>(i == 0 ? 1 : 0, this);
        connect(m_tiles[i].get(), &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    }
    connect(&m_progress, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_crossFade, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

ToolsIllustration::~ToolsIllustration() = default;

void ToolsIllustration::select(int index)
{
    if (index == m_selectedIndex)
        return;
    m_tiles[size_t(m_selectedIndex)]->animateTo(0, kTileSpring);
    m_tiles[size_t(index)]->animateTo(1, kTileSpring);
    m_previousIndex = m_selectedIndex;
    m_selectedIndex = index;
    m_crossFade.setValue(0);
    m_crossFade.animateTo(1, kCrossFade);
    update();
}

QPicture ToolsIllustration::toolPreview(int index, double progress)
{
    QPicture picture;
    if (index < 0 || index >= int(tools.size()))
        return picture;
    const double p = progress;
    const QRectF box(QPointF(0, 0), kPreviewSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The strokes' gradients span the whole box, not only the part drawn so far.
    const QBrush gradient(OnboardingStyle::obGradient(box));
    switch (index) {
    case 0:
        strokeTrimmed(
            painter, cubic({14, 22}, {60, 6}, {130, 38}, {186, 22}), p, linePen(gradient, 2.5, Qt::RoundJoin));
        break;
    case 1: {
        QLinearGradient sweep(box.topLeft(), box.topRight());
        QColor yellow = BrandStyle::yellow();
        yellow.setAlphaF(0.55f);
        QColor orange = BrandStyle::orange();
        orange.setAlphaF(0.45f);
        sweep.setColorAt(0, yellow);
        sweep.setColorAt(1, orange);
        strokeTrimmed(painter, line({14, 22}, {186, 22}), p, linePen(QBrush(sweep), 14, Qt::MiterJoin));
        break;
    }
    case 2:
        strokeTrimmed(painter, cubic({14, 26}, {72, 10}, {130, 34}, {186, 18}), p, linePen(gradient, 7, Qt::RoundJoin));
        break;
    case 3: {
        QPen dashed = linePen(BrandStyle::white(0.25), 3, Qt::MiterJoin);
        // Dash lengths count in line widths.
        dashed.setDashPattern({8.0 / 3, 6.0 / 3});
        dashed.setDashOffset(0);
        strokeTrimmed(painter, line({14, 22}, {186, 22}), p, dashed);
        break;
    }
    case 4: {
        if (p <= 0)
            break;
        QPainterPath text;
        const QFont font = BrandStyle::font(14, QFont::Medium, BrandStyle::Design::rounded);
        text.addText(0, 0, font, QStringLiteral("Hello, world!"));
        const QRectF ink = text.boundingRect();
        // Left-aligned 16 in, centred vertically; it grows from its leading edge's midpoint.
        const QPointF anchor(16, box.center().y());
        text.translate(anchor.x() - ink.left(), anchor.y() - ink.center().y());
        // Faded through the colours: a picture's own opacity would override its viewer's.
        QLinearGradient fill = OnboardingStyle::obGradient();
        QGradientStops stops = fill.stops();
        for (QGradientStop& stop : stops)
            stop.second.setAlphaF(stop.second.alphaF() * float(std::clamp(p, 0.0, 1.0)));
        fill.setStops(stops);
        OnboardingStyle::scaleAbout(painter, anchor, 0.8 + 0.2 * p);
        painter.fillPath(text, fill);
        break;
    }
    case 5: {
        strokeTrimmed(painter, line({14, 22}, {166, 22}), p, linePen(gradient, 2.5, Qt::MiterJoin));
        QPainterPath head({152, 11});
        head.lineTo(186, 22);
        head.lineTo(152, 33);
        strokeTrimmed(painter, head, std::max(0.0, 2 * p - 0.8), linePen(gradient, 2.5, Qt::RoundJoin));
        break;
    }
    }
    painter.end();
    return picture;
}

void ToolsIllustration::paintIllustration(QPainter& painter)
{
    const double gridHeight = 2 * kTile + kTileSpacing;
    const double gridWidth = kColumns * kTile + (kColumns - 1) * kTileSpacing;
    const double total = gridHeight + kStackSpacing + kPreviewSize.height();
    const double top = -total / 2;

    for (int index = 0; index < int(tools.size()); ++index) {
        const int row = index / kColumns;
        const int column = index % kColumns;
        const QRectF tile(
            -gridWidth / 2 + column * (kTile + kTileSpacing), top + row * (kTile + kTileSpacing), kTile, kTile);
        const double s = m_tiles[size_t(index)]->value();
        const double on = std::clamp(s, 0.0, 1.0);
        painter.save();
        OnboardingStyle::scaleAbout(painter, tile.center(), lerp(1, 1.08, s));
        const QPainterPath face = ContinuousShape::roundedRect(tile, 9);
        if (on > 0) {
            painter.save();
            OnboardingStyle::fade(painter, on);
            QColor glow = OnboardingStyle::coral();
            glow.setAlphaF(0.5f);
            DropShadow::paint(painter, face, glow, 9, QPointF(0, 3));
            painter.fillPath(face, OnboardingStyle::obGradient());
            painter.restore();
        }
        if (on < 1)
            painter.fillPath(face, BrandStyle::white(0.07 * (1 - on)));
        SymbolIcon::paint(painter, QString::fromLatin1(tools[size_t(index)].icon), tile,
            BrandStyle::white(lerp(0.38, 1, on)), 15, on >= 0.5 ? SymbolWeight::semibold : SymbolWeight::regular);
        painter.restore();
    }

    const QRectF strip(
        -kPreviewSize.width() / 2, top + gridHeight + kStackSpacing, kPreviewSize.width(), kPreviewSize.height());
    painter.fillPath(ContinuousShape::roundedRect(strip, 8), BrandStyle::white(0.04));
    const double fade = std::clamp(m_crossFade.value(), 0.0, 1.0);
    const auto drawPreview = [&](int index, double opacity) {
        if (index < 0 || opacity <= 0)
            return;
        painter.save();
        OnboardingStyle::fade(painter, opacity);
        painter.translate(strip.topLeft());
        painter.drawPicture(0, 0, toolPreview(index, m_progress.value()));
        painter.restore();
    };
    drawPreview(m_previousIndex, 1 - fade);
    drawPreview(m_selectedIndex, fade);
}
