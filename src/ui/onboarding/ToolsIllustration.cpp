/*
 * Paints the tools page: a grid of icon tiles above a preview strip. A loop restarts the selected
 * tool's drawing, selects the next tile 1300 ms later, then pauses 250 ms before repeating.
 * Selection springs the old tile down and the new one up, and crossfades the previous preview out
 * as the new one fades in. Each preview is recorded into a QPicture at the current draw progress,
 * using paths trimmed to a fraction of their length. Tile ticks repaint only the grid's reach, and
 * draw and crossfade ticks repaint only the strip.
 */
#include "ui/onboarding/ToolsIllustration.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/Motion.h"
#include "ui/SymbolIcon.h"
#include "ui/onboarding/OnboardingStyle.h"

#include <QPainter>

#include <algorithm>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr Spring kTileSpring{0.28, 0.7};
constexpr Ease kDraw{850, QEasingCurve::InOutQuad};
constexpr Ease kCrossFade{200, QEasingCurve::InOutQuad};
constexpr double kTile = 42;
constexpr double kTileSpacing = 6;
constexpr double kStackSpacing = 18;
constexpr int kColumns = 3;
// A full trim is drawn as 96 straight pieces; shorter trims use proportionally fewer.
constexpr int kSegments = 96;

// Points along a path of lines and cubics by the fraction of its length, as
// QPainterPath::pointAtPercent finds them, with each piece's length measured once rather than
// at every point.
class PathWalk {
public:
    explicit PathWalk(const QPainterPath& path)
    {
        for (int i = 1; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            // For a line, all three later points are its end, so points[3] is the piece's end
            // point in both cases.
            Piece piece{{path.elementAt(i - 1), e, e, e}, 0, false};
            QPainterPath alone(piece.points[0]);
            // A curve element is followed by its second control point and its end point, which the
            // loop then skips.
            if (e.isCurveTo() && i + 2 < path.elementCount()) {
                piece.points[2] = path.elementAt(i + 1);
                piece.points[3] = path.elementAt(i + 2);
                piece.curve = true;
                alone.cubicTo(piece.points[1], piece.points[2], piece.points[3]);
                i += 2;
            } else if (e.isLineTo()) {
                alone.lineTo(e);
            } else {
                // Move elements start no piece, so a jump between subpaths adds no length.
                continue;
            }
            // The length is measured on a path that holds this piece alone.
            piece.length = alone.length();
            m_total += piece.length;
            m_pieces.push_back(piece);
        }
        m_first = path.isEmpty() ? QPointF() : QPointF(path.elementAt(0));
        // With no pieces the walk stays at its first point.
        m_last = m_pieces.empty() ? m_first : m_pieces.back().points[3];
    }

    QPointF at(double fraction) const
    {
        if (fraction <= 0 || m_pieces.empty())
            return m_first;
        if (fraction >= 1)
            return m_last;
        const double target = m_total * fraction;
        double start = 0;
        for (const Piece& piece : m_pieces) {
            // Finds the first piece whose end reaches the target, and the last piece takes any
            // rounding remainder. E.g. pieces 30 and 70 long at fraction 0.5 give a target of 50,
            // which lands (50 − 30) / 70 ≈ 0.29 into the second piece.
            if (start + piece.length >= target || &piece == &m_pieces.back()) {
                // A zero-length piece answers its start point.
                const double t = piece.length > 0 ? std::clamp((target - start) / piece.length, 0.0, 1.0) : 0.0;
                return piece.pointAt(t);
            }
            start += piece.length;
        }
        return m_last;
    }

private:
    struct Piece {
        std::array<QPointF, 4> points;
        double length;
        bool curve;
        QPointF pointAt(double t) const
        {
            if (!curve)
                return points[0] + (points[3] - points[0]) * t;
            const double u = 1 - t;
            // Blending the four points pairwise, then the blends again, gives the cubic Bézier
            // point at t.
            const QPointF a = points[0] * u + points[1] * t, b = points[1] * u + points[2] * t,
                          c = points[2] * u + points[3] * t;
            return (a * u + b * t) * u + (b * u + c * t) * t;
        }
    };
    std::vector<Piece> m_pieces;
    double m_total = 0;
    QPointF m_first;
    QPointF m_last;
};

// The part of `path` from its start to the fraction `t` of its length.
QPainterPath trimmed(const QPainterPath& path, double t)
{
    QPainterPath part;
    t = std::clamp(t, 0.0, 1.0);
    // Zero or negative t gives an empty path, which strokeTrimmed then skips.
    if (t <= 0)
        return part;
    const PathWalk walk(path);
    part.moveTo(walk.at(0));
    // E.g. t 0.5 samples ceil(48) = 48 segments at equal fractions up to 0.5; any positive t gets
    // at least one.
    const int steps = std::max(1, int(std::ceil(kSegments * t)));
    for (int i = 1; i <= steps; ++i)
        part.lineTo(walk.at(t * i / steps));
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
    // Nothing is drawn before the stroke's progress begins.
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

// Six tiles would fill two rows of three: the grid is 2 × 42 + 6 = 90 high and 3 × 42 + 2 × 6 =
// 138 wide.
constexpr double kGridHeight = 2 * kTile + kTileSpacing;
constexpr double kGridWidth = kColumns * kTile + (kColumns - 1) * kTileSpacing;
// kTop puts the grid, the gap and the preview strip in one stack centred on y = 0.
constexpr double kTop = -(kGridHeight + kStackSpacing + ToolsIllustration::kPreviewSize.height()) / 2;
// A selected tile grows by 8 % and casts a glow 9 points soft and 3 down.
constexpr double kTileReach = kTile * 0.04 + 9 * 2 + 3;

QRectF tileGrid()
{
    return {-kGridWidth / 2, kTop, kGridWidth, kGridHeight};
}

QRectF previewStrip()
{
    // The strip sits kStackSpacing below the grid, centred horizontally.
    return {QPointF(-ToolsIllustration::kPreviewSize.width() / 2, kTop + kGridHeight + kStackSpacing),
        ToolsIllustration::kPreviewSize};
}

} // namespace

ToolsIllustration::ToolsIllustration(Scheduler& scheduler, QWidget* parent)
    : OnboardingIllustration(scheduler, parent)
    , m_progress(0, this)
    , m_crossFade(1, this)
{
    // Step 0 has no wait, so each cycle starts by restarting the draw from 0 at once. The next
    // tool is selected 1300 ms later, wrapping after the last, and the cycle repeats after a 250
    // ms pause.
    setLoop({
        {0ms,
            [this] {
                m_progress.setValue(0);
                m_progress.animateTo(1, kDraw);
                updatePreview();
            }},
        {1300ms, [this] { select((m_selectedIndex + 1) % int(tools.size())); }},
        {250ms, {}},
    });
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        // Tile 0 starts fully selected.
        m_tiles[i] = std::make_unique<AnimatedValue>(i == 0 ? 1 : 0, this);
        connect(m_tiles[i].get(), &AnimatedValue::valueChanged, this, &ToolsIllustration::updateTiles);
    }
    connect(&m_progress, &AnimatedValue::valueChanged, this, &ToolsIllustration::updatePreview);
    connect(&m_crossFade, &AnimatedValue::valueChanged, this, &ToolsIllustration::updatePreview);
}

QRectF ToolsIllustration::motionArea() const
{
    // Motion reaches the grid grown by the tile reach on every side, plus the whole strip.
    return tileGrid().adjusted(-kTileReach, -kTileReach, kTileReach, kTileReach).united(previewStrip());
}

void ToolsIllustration::updateTiles()
{
    update(widgetArea(tileGrid().adjusted(-kTileReach, -kTileReach, kTileReach, kTileReach)));
}

// Strokes reach past the strip's box by their round caps only, which stay inside it.
void ToolsIllustration::updatePreview()
{
    update(widgetArea(previewStrip()));
}

ToolsIllustration::~ToolsIllustration() = default;

void ToolsIllustration::select(int index)
{
    // Selecting the current tile changes nothing, so the crossfade does not restart.
    if (index == m_selectedIndex)
        return;
    m_tiles[size_t(m_selectedIndex)]->animateTo(0, kTileSpring);
    m_tiles[size_t(index)]->animateTo(1, kTileSpring);
    // The outgoing index keeps its preview showing during the crossfade.
    m_previousIndex = m_selectedIndex;
    m_selectedIndex = index;
    // The crossfade restarts from 0 each time: the old preview fades from 1 as the new one fades
    // in.
    m_crossFade.setValue(0);
    m_crossFade.animateTo(1, kCrossFade);
    updateTiles();
    updatePreview();
}

QPicture ToolsIllustration::toolPreview(int index, double progress)
{
    QPicture picture;
    // An out-of-range index gives an empty picture.
    if (index < 0 || index >= int(tools.size()))
        return picture;
    const double p = progress;
    const QRectF box(QPointF(0, 0), kPreviewSize);
    // Painting into a QPicture records commands to replay later, in strip coordinates with (0, 0)
    // at its top-left.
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
        // A wide, partly transparent stroke with its own left-to-right sweep instead of the shared
        // gradient.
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
        // At width 3, the pattern below gives dashes 8 long with gaps 6 long.
        QPen dashed = linePen(BrandStyle::white(0.25), 3, Qt::MiterJoin);
        // Dash lengths count in line widths.
        dashed.setDashPattern({8.0 / 3, 6.0 / 3});
        dashed.setDashOffset(0);
        strokeTrimmed(painter, line({14, 22}, {186, 22}), p, dashed);
        break;
    }
    case 4: {
        // The text is not trimmed; it scales and fades in as a whole, and at progress 0 nothing is
        // drawn.
        if (p <= 0)
            break;
        QPainterPath text;
        const QFont font = BrandStyle::font(14, QFont::Medium, BrandStyle::Design::rounded);
        text.addText(0, 0, font, QStringLiteral("Hello, world!"));
        const QRectF ink = text.boundingRect();
        // Left-aligned 16 in, centred vertically; it grows from its leading edge's midpoint.
        const QPointF anchor(16, box.center().y());
        // Moves the text's ink so its left edge is at x 16 and its vertical middle lies on the
        // box's centre line.
        text.translate(anchor.x() - ink.left(), anchor.y() - ink.center().y());
        // Faded through the colours: a picture's own opacity would override its viewer's.
        QLinearGradient fill = OnboardingStyle::obGradient();
        QGradientStops stops = fill.stops();
        for (QGradientStop& stop : stops)
            stop.second.setAlphaF(stop.second.alphaF() * float(std::clamp(p, 0.0, 1.0)));
        fill.setStops(stops);
        // Scales from 0.8 at progress 0 to 1 at progress 1 about the anchor; e.g. 0.9 halfway.
        OnboardingStyle::scaleAbout(painter, anchor, 0.8 + 0.2 * p);
        painter.fillPath(text, fill);
        break;
    }
    case 5: {
        // The shaft stops at 166, short of the head's tip at 186.
        strokeTrimmed(painter, line({14, 22}, {166, 22}), p, linePen(gradient, 2.5, Qt::MiterJoin));
        QPainterPath head({152, 11});
        head.lineTo(186, 22);
        head.lineTo(152, 33);
        // The head starts once the shaft is 40 % drawn: 2p − 0.8 is 0 at p 0.4 and reaches 1 at p
        // 0.9, so p 0.65 draws half the head.
        strokeTrimmed(painter, head, std::max(0.0, 2 * p - 0.8), linePen(gradient, 2.5, Qt::RoundJoin));
        break;
    }
    }
    // Ending the painter completes the recording before the picture is returned.
    painter.end();
    return picture;
}

void ToolsIllustration::paintIllustration(QPainter& painter)
{
    for (int index = 0; index < int(tools.size()); ++index) {
        // Tiles fill rows of three from left to right; e.g. index 4 is row 1, column 1.
        const int row = index / kColumns;
        const int column = index % kColumns;
        const QRectF tile(
            -kGridWidth / 2 + column * (kTile + kTileSpacing), kTop + row * (kTile + kTileSpacing), kTile, kTile);
        // The raw value drives the scale, so a spring overshoot shows; the clamped value drives
        // the colours.
        const double s = m_tiles[size_t(index)]->value();
        const double on = std::clamp(s, 0.0, 1.0);
        painter.save();
        OnboardingStyle::scaleAbout(painter, tile.center(), lerp(1, 1.08, s));
        const QPainterPath face = ContinuousShape::roundedRect(tile, 9);
        // The selected look, a coral glow under the gradient face, fades in with the selection.
        if (on > 0) {
            painter.save();
            OnboardingStyle::fade(painter, on);
            QColor glow = OnboardingStyle::coral();
            glow.setAlphaF(0.5f);
            DropShadow::paint(painter, face, glow, 9, QPointF(0, 3));
            painter.fillPath(face, OnboardingStyle::obGradient());
            painter.restore();
        }
        // The plain face fades out by the same amount that the selected look fades in.
        if (on < 1)
            painter.fillPath(face, BrandStyle::white(0.07 * (1 - on)));
        SymbolIcon::paint(painter, QString::fromLatin1(tools[size_t(index)].icon), tile,
            BrandStyle::white(lerp(0.38, 1, on)), 15, on >= 0.5 ? SymbolWeight::semibold : SymbolWeight::regular);
        painter.restore();
    }

    const QRectF strip = previewStrip();
    // The strip's faint background is drawn whether or not any preview shows.
    painter.fillPath(ContinuousShape::roundedRect(strip, 8), BrandStyle::white(0.04));
    const double fade = std::clamp(m_crossFade.value(), 0.0, 1.0);
    const auto drawPreview = [&](int index, double opacity) {
        // A negative index, or a fully faded preview, draws nothing.
        if (index < 0 || opacity <= 0)
            return;
        painter.save();
        OnboardingStyle::fade(painter, opacity);
        painter.translate(strip.topLeft());
        // The preview is rebuilt on every paint at the current draw progress.
        painter.drawPicture(0, 0, toolPreview(index, m_progress.value()));
        painter.restore();
    };
    // The previous preview is drawn first and the new one over it; both replay at the same
    // progress.
    drawPreview(m_previousIndex, 1 - fade);
    drawPreview(m_selectedIndex, fade);
}
