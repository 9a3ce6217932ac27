#pragma once

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

// Stroke weights of a symbol; the icon font has one weight, heavier ones are drawn with an outline.
enum class SymbolWeight { regular, medium, semibold, bold };

// Every icon of the program by its symbol name ("pencil", "arrow.uturn.backward", "circle.fill"),
// drawn from the bundled icon font, or as a path where the font has no fitting glyph.
// Sizes are given in points as the designs state them; one point is one logical pixel.
class SymbolIcon {
public:
    // True for every name in the table.
    static bool contains(const QString& name);
    static QStringList names();
    // The glyph's code point, none for names drawn as paths or unknown names.
    static std::optional<char32_t> codepoint(const QString& name);
    // Names without a fitting glyph, drawn as paths of our own.
    static bool isDrawnPath(const QString& name);

    // The icon font at the pixel size that matches a symbol of `pointSize`; empty family when the
    // bundled font could not be loaded.
    static QFont font(qreal pointSize);
    static bool fontLoaded();

    // The symbol's outline, its ink centred on (0, 0); empty for unknown names.
    static QPainterPath path(const QString& name, qreal pointSize, SymbolWeight weight = SymbolWeight::regular);
    // Ink size of the symbol at that size.
    static QSizeF size(const QString& name, qreal pointSize, SymbolWeight weight = SymbolWeight::regular);

    // Fills the symbol centred in `frame`. A gradient brush in QGradient::ObjectMode spans the
    // symbol's own bounds, so "top-leading to bottom-trailing" means the symbol's corners.
    // Unknown names draw nothing and answer false.
    static bool paint(QPainter& painter, const QString& name, const QRectF& frame, const QBrush& brush, qreal pointSize,
        SymbolWeight weight = SymbolWeight::regular);
};
