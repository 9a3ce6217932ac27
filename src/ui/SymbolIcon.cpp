/*
 * Turns symbol names into filled painter paths. Each name is looked up in a fixed table and
 * becomes either a glyph of an icon font loaded from the resources or, for the entries with code
 * point 0, a shape drawn from strokes. Paths are thickened to the requested weight, centred on the
 * origin and cached by name, size and weight, so paint only has to translate to the frame's centre
 * and fill. Unknown names, sizes that are not positive and finite, and empty paths draw nothing.
 */
#include "ui/SymbolIcon.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPainterPathStroker>

#include <array>
#include <cmath>
#include <string_view>

namespace {

// Symbols the glyphs stand in for, with the icon font's name of each glyph (for the reader).
// Code point 0: no glyph fits, the symbol is drawn as a path (drawnPath below).
struct SymbolGlyph {
    // The name that callers use to look symbols up, and the key that findGlyph indexes by.
    std::string_view symbol;
    std::string_view glyphName;
    // Zero marks a symbol with no glyph. codepoint() returns no value for it, and path() builds it
    // with drawnPath.
    char32_t codepoint;
};

// clang-format off
constexpr std::array kSymbolGlyphs{
    SymbolGlyph{"arrow.right", "arrow-right", 0xF0054},
    SymbolGlyph{"arrow.up.right", "arrow-top-right", 0xF005C},
    SymbolGlyph{"arrow.uturn.backward", "arrow-u-left-top", 0xF17B3},
    SymbolGlyph{"arrow.uturn.forward", "arrow-u-right-top", 0xF17B7},
    SymbolGlyph{"bolt.fill", "lightning-bolt", 0xF140B},
    SymbolGlyph{"camera.filters", "(three overlapping rings)", 0},
    SymbolGlyph{"circle", "circle-outline", 0xF0766},
    SymbolGlyph{"circle.dotted", "dots-circle", 0xF1978},
    SymbolGlyph{"circle.fill", "circle", 0xF0765},
    SymbolGlyph{"circle.inset.filled", "radiobox-marked", 0xF043E},
    SymbolGlyph{"cursorarrow", "cursor-default", 0xF01C0},
    SymbolGlyph{"diamond", "rhombus-outline", 0xF070C},
    SymbolGlyph{"diamond.fill", "rhombus", 0xF070B},
    SymbolGlyph{"eraser", "eraser", 0xF01FE},
    SymbolGlyph{"gearshape.2", "cogs", 0xF08D6},
    SymbolGlyph{"hand.point.up.left", "hand-pointing-up", 0xF0A55},
    SymbolGlyph{"highlighter", "marker", 0xF0652},
    SymbolGlyph{"info.circle", "information-outline", 0xF02FD},
    SymbolGlyph{"keyboard", "keyboard-outline", 0xF097B},
    SymbolGlyph{"laser.burst", "laser-pointer", 0xF1484},
    SymbolGlyph{"lasso", "lasso", 0xF0F03},
    SymbolGlyph{"line.diagonal", "slash-forward", 0xF0FDF},
    SymbolGlyph{"magnifyingglass", "magnify", 0xF0349},
    SymbolGlyph{"minus", "minus", 0xF0374},
    SymbolGlyph{"paintbrush", "brush-outline", 0xF1A0D},
    SymbolGlyph{"paintbrush.fill", "brush", 0xF00E3},
    SymbolGlyph{"paintpalette", "palette-outline", 0xF0E0C},
    SymbolGlyph{"pencil", "pencil-outline", 0xF0CB6},
    SymbolGlyph{"pencil.and.scribble", "draw", 0xF0F49},
    SymbolGlyph{"pencil.circle", "pencil-circle-outline", 0xF0776},
    SymbolGlyph{"pencil.circle.fill", "pencil-circle", 0xF06FF},
    SymbolGlyph{"pencil.tip", "lead-pencil", 0xF064F},
    SymbolGlyph{"pencil.tip.crop.circle.fill", "pencil-circle", 0xF06FF},
    SymbolGlyph{"rays", "(eight rays round an empty centre)", 0},
    SymbolGlyph{"rectangle", "rectangle-outline", 0xF0E5F},
    SymbolGlyph{"rectangle.fill", "rectangle", 0xF0E5E},
    SymbolGlyph{"scissors", "content-cut", 0xF0190},
    SymbolGlyph{"slider.horizontal.3", "tune-variant", 0xF1542},
    SymbolGlyph{"sparkle", "star-four-points", 0xF0AE2},
    SymbolGlyph{"square.and.arrow.up", "export-variant", 0xF0B93},
    SymbolGlyph{"stamp", "stamper", 0xF0D39},
    SymbolGlyph{"star.fill", "star", 0xF04CE},
    SymbolGlyph{"text.cursor", "cursor-text", 0xF05E7},
    SymbolGlyph{"textformat", "format-letter-case", 0xF0B34},
    SymbolGlyph{"textformat.size", "format-size", 0xF027F},
    SymbolGlyph{"trash", "trash-can-outline", 0xF0A7A},
    SymbolGlyph{"triangle", "triangle-outline", 0xF0537},
    SymbolGlyph{"triangle.fill", "triangle", 0xF0536},
    SymbolGlyph{"xmark", "close", 0xF0156},
};
// clang-format on

// Icons of the font fill 20 of its 24 units; a symbol of size s is about 1.2 s tall.
constexpr qreal kPixelsPerPoint = 1.2;

const SymbolGlyph* findGlyph(const QString& name)
{
    // Built once, on first call. The table has static storage, so the stored pointers stay valid
    // for the whole run. If a symbol appeared twice, insert would keep the later entry.
    static const QHash<QString, const SymbolGlyph*> index = [] {
        QHash<QString, const SymbolGlyph*> built;
        for (const SymbolGlyph& glyph : kSymbolGlyphs)
            built.insert(QString::fromUtf8(glyph.symbol.data(), qsizetype(glyph.symbol.size())), &glyph);
        return built;
    }();
    return index.value(name, nullptr);
}

QString loadFontFamily()
{
    // If the load fails, the family is left empty and fontLoaded reports false.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/materialdesignicons-webfont.ttf"));
    if (id < 0)
        return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

const QString& fontFamily()
{
    static const QString family = loadFontFamily();
    return family;
}

qreal outlineWidth(SymbolWeight weight, qreal pointSize)
{
    // The outline grows with the size. For example, semibold at 11 points adds a 0.33-wide stroke
    // around the shape, and regular adds nothing.
    switch (weight) {
    case SymbolWeight::regular:
        return 0;
    case SymbolWeight::medium:
        return pointSize * 0.015;
    case SymbolWeight::semibold:
        return pointSize * 0.03;
    case SymbolWeight::bold:
        return pointSize * 0.05;
    }
    return 0;
}

QPainterPath centred(const QPainterPath& path)
{
    // Centring on the bounding box rather than the glyph's origin is what lets paint place any
    // symbol by the frame's centre alone.
    const QPointF centre = path.boundingRect().center();
    return path.translated(-centre);
}

QPainterPath glyphPath(char32_t codepoint, qreal pointSize)
{
    QPainterPath path;
    // A text path starts at the baseline, so the glyph sits mostly above y = 0 until it is
    // centred.
    path.addText(0, 0, SymbolIcon::font(pointSize), QString::fromUcs4(&codepoint, 1));
    return path;
}

QPainterPath stroked(const QPainterPath& centreLine, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(centreLine);
}

// The font has no three-ring filter mark and no bare rays; both are drawn in its stroke style.
QPainterPath drawnPath(const QString& name, qreal pointSize)
{
    // Sized like a glyph of the same point size, so drawn symbols match the font's icons. At 10
    // points, s is 12 and the line is 1.02 wide.
    const qreal s = pointSize * kPixelsPerPoint;
    const qreal line = s * 0.085;
    QPainterPath shape;
    if (name == QLatin1String("camera.filters")) {
        const qreal radius = s * 0.25;
        // Three rings of radius 0.25 s, one above and two below on either side, are stroked and
        // united so their overlaps fill as a single shape.
        for (const QPointF centre :
            {QPointF(0, -s * 0.15), QPointF(-s * 0.16, s * 0.12), QPointF(s * 0.16, s * 0.12)}) {
            QPainterPath ring;
            ring.addEllipse(centre, radius, radius);
            shape = shape.united(stroked(ring, line));
        }
    } else if (name == QLatin1String("rays")) {
        QPainterPath spokes;
        for (int i = 0; i < 8; ++i) {
            // Eight spokes, one every 45 degrees, run from 0.2 s to 0.4 s out, leaving the centre
            // empty.
            const qreal angle = i * M_PI / 4;
            const QPointF direction(std::cos(angle), std::sin(angle));
            spokes.moveTo(direction * s * 0.2);
            spokes.lineTo(direction * s * 0.4);
        }
        shape = stroked(spokes, line);
    }
    return shape;
}

} // namespace

bool SymbolIcon::contains(const QString& name)
{
    return findGlyph(name) != nullptr;
}

QStringList SymbolIcon::names()
{
    QStringList all;
    for (const SymbolGlyph& glyph : kSymbolGlyphs)
        all.append(QString::fromUtf8(glyph.symbol.data(), qsizetype(glyph.symbol.size())));
    return all;
}

std::optional<char32_t> SymbolIcon::codepoint(const QString& name)
{
    const SymbolGlyph* glyph = findGlyph(name);
    // Unknown names and drawn symbols both return no value here; isDrawnPath tells them apart.
    if (!glyph || glyph->codepoint == 0)
        return std::nullopt;
    return glyph->codepoint;
}

bool SymbolIcon::isDrawnPath(const QString& name)
{
    const SymbolGlyph* glyph = findGlyph(name);
    return glyph && glyph->codepoint == 0;
}

QFont SymbolIcon::font(qreal pointSize)
{
    QFont font(fontFamily());
    // Rounded to whole pixels with a minimum of 1. For example, 11 points gives 13 pixels (13.2
    // rounded).
    font.setPixelSize(std::max(1, int(std::lround(pointSize * kPixelsPerPoint))));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

bool SymbolIcon::fontLoaded()
{
    return !fontFamily().isEmpty();
}

QPainterPath SymbolIcon::path(const QString& name, qreal pointSize, SymbolWeight weight)
{
    const SymbolGlyph* glyph = findGlyph(name);
    // Rejected before the cache is touched, so NaN, infinite, zero or negative sizes never become
    // keys.
    if (!glyph || !std::isfinite(pointSize) || pointSize <= 0)
        return {};
    static QHash<QString, QPainterPath> cache;
    // The size is keyed to two decimals, so sizes closer than that share the path built for
    // whichever came first. Entries are never removed from the cache.
    const QString key = name + QLatin1Char('/') + QString::number(pointSize, 'f', 2) + QLatin1Char('/')
        + QString::number(int(weight));
    if (auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    QPainterPath shape = glyph->codepoint != 0 ? glyphPath(glyph->codepoint, pointSize) : drawnPath(name, pointSize);
    // The stroke is united with the shape itself, so the outline widens by half the stroke width
    // on each side. simplified then merges the overlapping parts.
    if (const qreal width = outlineWidth(weight, pointSize); width > 0 && !shape.isEmpty()) {
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        stroker.setJoinStyle(Qt::RoundJoin);
        shape = shape.united(stroker.createStroke(shape)).simplified();
    }
    // Centred after thickening, so a bolder weight stays centred as well.
    shape = centred(shape);
    cache.insert(key, shape);
    return shape;
}

QSizeF SymbolIcon::size(const QString& name, qreal pointSize, SymbolWeight weight)
{
    // Goes through path, so it shares its cache and is empty for anything path rejects.
    return path(name, pointSize, weight).boundingRect().size();
}

bool SymbolIcon::paint(QPainter& painter, const QString& name, const QRectF& frame, const QBrush& brush,
    qreal pointSize, SymbolWeight weight)
{
    const QPainterPath shape = path(name, pointSize, weight);
    // Returns false when nothing was drawn: an unknown name, a bad size or an empty shape.
    if (shape.isEmpty())
        return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The path is already centred on the origin, so moving to the frame's centre is all the
    // placement it needs. The frame's size never scales the symbol.
    painter.translate(frame.center());
    painter.fillPath(shape, brush);
    painter.restore();
    return true;
}
