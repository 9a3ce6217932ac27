#include "ui/SymbolIcon.h"

#include "UiSnapshot.h"
#include "state/DrawingTool.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Every symbol name the views ask for besides the tools' own.
const char* const kOtherSymbols[] = {"pencil.tip", "textformat.size", "minus", "hand.point.up.left",
    "arrow.uturn.backward", "arrow.uturn.forward", "square.and.arrow.up", "trash", "xmark", "pencil.circle",
    "pencil.circle.fill", "slider.horizontal.3", "paintpalette", "pencil.and.scribble", "keyboard", "gearshape.2",
    "pencil.tip.crop.circle.fill", "circle.inset.filled", "bolt.fill", "info.circle", "sparkle", "star.fill",
    "paintbrush.fill", "arrow.up.right", "text.cursor"};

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
        ASSERT_TRUE(SymbolIcon::contains(name)) << name.toStdString();
        for (qreal size : {9.0, 11.0, 13.0, 14.0}) {
            const QSizeF ink = SymbolIcon::size(name, size, SymbolWeight::semibold);
            EXPECT_GT(std::max(ink.width(), ink.height()), size * 0.5) << name.toStdString() << " at " << size;
            EXPECT_LT(std::max(ink.width(), ink.height()), size * 1.6) << name.toStdString() << " at " << size;
        }
    }
}

TEST(SymbolIcon, GlyphsAndDrawnPathsAreExclusive)
{
    for (const QString& name : SymbolIcon::names())
        EXPECT_NE(SymbolIcon::codepoint(name).has_value(), SymbolIcon::isDrawnPath(name)) << name.toStdString();
}

TEST(SymbolIcon, UnknownOrBrokenRequestsDrawNothing)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EXPECT_FALSE(SymbolIcon::contains(QStringLiteral("no.such.symbol")));
    EXPECT_FALSE(SymbolIcon::paint(painter, QStringLiteral("no.such.symbol"), image.rect(), Qt::white, 14));
    EXPECT_FALSE(SymbolIcon::paint(painter, QStringLiteral("pencil"), image.rect(), Qt::white, qQNaN()));
    EXPECT_FALSE(SymbolIcon::paint(painter, QStringLiteral("pencil"), image.rect(), Qt::white, -3));
    painter.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);
}

TEST(SymbolIcon, PaintsCentredInItsFrame)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ASSERT_TRUE(SymbolIcon::paint(painter, QStringLiteral("circle.fill"), QRectF(0, 0, 40, 40), Qt::white, 14));
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 255);
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(image.pixel(37, 37)), 0);
}

// A sheet of every symbol, plain and on the accent gradient, to look at.
TEST(SymbolIcon, RendersContactSheet)
{
    const QStringList names = SymbolIcon::names();
    const int columns = 5;
    const int cell = 150;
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
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QPointF origin((i % columns) * cell, (i / columns) * 44);
        SymbolIcon::paint(painter, names[i], QRectF(origin + QPointF(4, 4), QSizeF(24, 24)), Qt::white, 14);
        SymbolIcon::paint(
            painter, names[i], QRectF(origin + QPointF(30, 4), QSizeF(24, 24)), gradient, 14, SymbolWeight::semibold);
        painter.setPen(QColor(255, 255, 255, 150));
        painter.drawText(QRectF(origin + QPointF(4, 30), QSizeF(cell - 8, 12)), Qt::AlignLeft, names[i]);
    }
    painter.end();
    EXPECT_TRUE(sheet.save(snapshotPath(QStringLiteral("symbols.png"))));
}

} // namespace
