/*
 * Tests the symbol icons: the bundled font loads, and every symbol the views need exists and inks
 * a sensible area at the design sizes. Each name is either a font glyph or a drawn path. Requests
 * for an unknown name or a bad size paint nothing and return false. Painting is centred in its
 * frame, and an ObjectMode gradient spans the symbol's own ink rather than the frame. A sheet of
 * every symbol, plain and on a gradient, is saved and then checked slot by slot from its pixels.
 */
#include "ui/SymbolIcon.h"

#include "UiSnapshot.h"
#include "state/DrawingTool.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every symbol name the views ask for besides the tools' own.
const char* const kOtherSymbols[] = {"pencil.tip", "textformat.size", "minus", "hand.point.up.left",
    "arrow.uturn.backward", "arrow.uturn.forward", "square.and.arrow.up", "trash", "xmark", "pencil.circle",
    "pencil.circle.fill", "slider.horizontal.3", "paintpalette", "pencil.and.scribble", "keyboard", "gearshape.2",
    "pencil.tip.crop.circle.fill", "circle.inset.filled", "bolt.fill", "info.circle", "sparkle", "star.fill",
    "paintbrush.fill", "arrow.up.right", "text.cursor"};

// Collects each tool's icon, its ".fill" variant when the tool is fillable, and every name in
// kOtherSymbols.
QStringList everyNeededSymbol()
{
    QStringList names;
    for (DrawingTool tool : allDrawingTools()) {
        names << systemImage(tool);
        if (isFillable(tool))
            names << systemImage(tool) + QStringLiteral(".fill");
    }
    for (const char* name : kOtherSymbols)
        names << QString::fromUtf8(name);
    return names;
}

TEST(SymbolIcon, BundledFontLoads)
{
    EXPECT_TRUE(SymbolIcon::fontLoaded());
}

TEST(SymbolIcon, EveryNeededSymbolHasInkAtTheDesignSizes)
{
    for (const QString& name : everyNeededSymbol()) {
        // An assert, because measuring a missing symbol would tell nothing.
        ASSERT_TRUE(SymbolIcon::contains(name)) << name.toStdString();
        for (qreal size : {9.0, 11.0, 13.0, 14.0}) {
            const QSizeF ink = SymbolIcon::size(name, size, SymbolWeight::semibold);
            // The ink's larger side must lie between half and 1.6 times the requested size.
            EXPECT_GT(std::max(ink.width(), ink.height()), size * 0.5) << name.toStdString() << " at " << size;
            EXPECT_LT(std::max(ink.width(), ink.height()), size * 1.6) << name.toStdString() << " at " << size;
        }
    }
}

TEST(SymbolIcon, GlyphsAndDrawnPathsAreExclusive)
{
    // Each name is exactly one of the two: it has a codepoint or it is a drawn path, never both or
    // neither.
    for (const QString& name : SymbolIcon::names())
        EXPECT_NE(SymbolIcon::codepoint(name).has_value(), SymbolIcon::isDrawnPath(name)) << name.toStdString();
}

TEST(SymbolIcon, UnknownOrBrokenRequestsDrawNothing)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EXPECT_FALSE(SymbolIcon::contains(QStringLiteral("no.such.symbol")));
    // An unknown name, a NaN size and a negative size each return false.
    EXPECT_FALSE(SymbolIcon::paint(painter, QStringLiteral("no.such.symbol"), image.rect(), Qt::white, 14));
    EXPECT_FALSE(SymbolIcon::paint(painter, QStringLiteral("pencil"), image.rect(), Qt::white, qQNaN()));
    EXPECT_FALSE(SymbolIcon::paint(painter, QStringLiteral("pencil"), image.rect(), Qt::white, -3));
    painter.end();
    // And none of them touched a single pixel.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);
}

TEST(SymbolIcon, PaintsCentredInItsFrame)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A 14 pt disc centred in a 40 px frame covers the middle and leaves pixels near both corners
    // clear.
    ASSERT_TRUE(SymbolIcon::paint(painter, QStringLiteral("circle.fill"), QRectF(0, 0, 40, 40), Qt::white, 14));
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 255);
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(image.pixel(37, 37)), 0);
}

TEST(SymbolIcon, AGradientSpansTheSymbolsOwnInk)
{
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QLinearGradient gradient(0, 0, 1, 1);
    // In ObjectMode, 0,0 to 1,1 runs from corner to corner of whatever is painted, not of the
    // image.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setStops({{0, QColor(255, 0, 0)}, {1, QColor(0, 0, 255)}});
    QPainter painter(&image);
    ASSERT_TRUE(SymbolIcon::paint(painter, QStringLiteral("circle.fill"), image.rect(), gradient, 40));
    painter.end();

    // The union of every inked pixel gives the disc's bounds.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    // A 40 pt disc: ink about 40 across, well inside the frame.
    ASSERT_GT(ink.width(), 30);
    ASSERT_LT(ink.width(), 60);
    // A quarter and three quarters along the ink's diagonal; spread over the frame instead, the
    // colours there would sit nearer the middle.
    for (const double along : {0.25, 0.75}) {
        const QColor colour
            = image.pixelColor(ink.left() + int(along * ink.width()), ink.top() + int(along * ink.height()));
        EXPECT_EQ(colour.alpha(), 255) << along;
        // Red falls from 255 to 0 along the ink's diagonal while blue rises, within 15.
        EXPECT_NEAR(colour.red(), (1 - along) * 255, 15) << along;
        EXPECT_NEAR(colour.blue(), along * 255, 15) << along;
    }
}

// Every symbol on a sheet, plain and on the accent gradient; the sheet is kept to look at.
TEST(SymbolIcon, EverySymbolPaintsPlainAndOnTheGradient)
{
    const QStringList names = SymbolIcon::names();
    const int columns = 5;
    const int cell = 150;
    // Rows round up: 23 names in 5 columns give (23 + 4) / 5 = 5 rows of 44 px.
    const int rows = int(names.size() + columns - 1) / columns;
    QImage sheet(columns * cell, rows * 44, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(24, 24, 36));
    QPainter painter(&sheet);
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setStops({{0, QColor("#F4644D")}, {0.5, QColor("#FF8C42")}, {1, QColor("#E9458C")}});
    QFont label;
    label.setPixelSize(9);
    painter.setFont(label);
    // In each cell the plain icon sits at 4,4 and the gradient one at 30,4, both 24 px square,
    // with the name underneath at 4,30.
    const auto plainSlot = [](QPointF origin) { return QRectF(origin + QPointF(4, 4), QSizeF(24, 24)); };
    const auto gradientSlot = [](QPointF origin) { return QRectF(origin + QPointF(30, 4), QSizeF(24, 24)); };
    const auto originOf = [&](qsizetype i) { return QPointF((i % columns) * cell, (i / columns) * 44); };
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QPointF origin = originOf(i);
        // The return values are ignored here; the slots are checked from their pixels below.
        SymbolIcon::paint(painter, names[i], plainSlot(origin), Qt::white, 14);
        SymbolIcon::paint(painter, names[i], gradientSlot(origin), gradient, 14, SymbolWeight::semibold);
        painter.setPen(QColor(255, 255, 255, 150));
        painter.drawText(QRectF(origin + QPointF(4, 30), QSizeF(cell - 8, 12)), Qt::AlignLeft, names[i]);
    }
    painter.end();
    EXPECT_TRUE(sheet.save(snapshotPath(QStringLiteral("symbols.png"))));

    struct SlotInk {
        int white = 0;
        int accent = 0;
    };
    // Counts near-grey bright pixels as white and strongly red pixels as accent; the dark
    // background (24, 24, 36) counts as neither.
    const auto inkIn = [&](const QRectF& slot) {
        SlotInk ink;
        const QRect pixels = slot.toRect();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QRgb p = sheet.pixel(x, y);
                // Bright grey too: a thin stroke's edge pixels are only partly covered.
                const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
                ink.white += low > 120 && std::max({qRed(p), qGreen(p), qBlue(p)}) - low < 30 ? 1 : 0;
                ink.accent += qRed(p) > 150 && qRed(p) > qBlue(p) + 40 ? 1 : 0;
            }
        return ink;
    };
    // A plain slot needs white ink and no accent, and a gradient slot the reverse, so the gradient
    // must replace the white fill entirely.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const SlotInk plain = inkIn(plainSlot(originOf(i)));
        const SlotInk onGradient = inkIn(gradientSlot(originOf(i)));
        EXPECT_GE(plain.white, 4) << names[i].toStdString();
        EXPECT_EQ(plain.accent, 0) << names[i].toStdString();
        EXPECT_GE(onGradient.accent, 4) << names[i].toStdString();
        EXPECT_EQ(onGradient.white, 0) << names[i].toStdString();
    }
}

} // namespace
