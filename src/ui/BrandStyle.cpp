/*
 * Builds the brand fonts and gradients; each gradient is made once in a function-local static and
 * returned as a copy, and font maps a design to a family hint and a pixel size.
 */
#include "ui/BrandStyle.h"

#include <algorithm>
#include <cmath>

namespace {

QLinearGradient accent(QPointF start, QPointF end)
{
    // Object mode: the end points are fractions of the filled shape's bounds.
    QLinearGradient gradient(start, end);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setStops({{0.0, BrandStyle::coral()}, {0.5, BrandStyle::orange()}, {1.0, BrandStyle::pink()}});
    return gradient;
}

} // namespace

QFont BrandStyle::font(double size, QFont::Weight weight, Design design, double tracking)
{
    QFont font;
    switch (design) {
    case Design::standard:
        break;
    case Design::rounded:
        // No rounded system face on Linux desktops; the default sans stands in.
        break;
    case Design::monospaced:
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::Monospace);
        break;
    }
    // Rounded to whole pixels with a floor of 1: 0.4 gives 1 and 13.5 gives 14.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(weight);
    if (tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

QLinearGradient BrandStyle::brandGradient()
{
    static const QLinearGradient gradient = accent(QPointF(0, 0), QPointF(1, 1));
    return gradient;
}

QLinearGradient BrandStyle::barGradient()
{
    // From (0,1) to (0,0) in object mode runs from the filled shape's bottom edge to its top.
    static const QLinearGradient gradient = accent(QPointF(0, 1), QPointF(0, 0));
    return gradient;
}

QIcon BrandStyle::applicationIcon()
{
    return QIcon(QStringLiteral(":/icons/markora.svg"));
}
