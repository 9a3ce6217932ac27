#include "ui/ToolCursor.h"

#include "ui/DropShadow.h"
#include "ui/SymbolIcon.h"
#include "ui/ToolUiInfo.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmap>

#include <array>
#include <cmath>
#include <optional>

namespace {

const QColor kBrandOrange = QColor::fromRgbF(0.96f, 0.39f, 0.3f);
const QColor kBrandWarm = QColor::fromRgbF(1.0f, 0.55f, 0.26f);
constexpr QPointF kCentre(ToolCursor::kImageSize / 2.0, ToolCursor::kImageSize / 2.0);

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// A white figure with a dark thin edge inside a wide warm glow: three blurred copies under it,
// widest first.
QImage glowing(const QPainterPath& figure, double devicePixelRatio)
{
    const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int pixels = int(std::ceil(ToolCursor::kImageSize * dpr));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DropShadow::paint(painter, figure, withAlpha(kBrandOrange, 0.55), 14);
    DropShadow::paint(painter, figure, withAlpha(kBrandWarm, 0.9), 6);
    DropShadow::paint(painter, figure, withAlpha(Qt::black, 0.7), 2);
    painter.fillPath(figure, Qt::white);
    return image;
}

double displayPixelRatio()
{
    return qGuiApp ? std::max(1.0, qGuiApp->devicePixelRatio()) : 1.0;
}

QCursor makeCursor(const QImage& image, QPoint hotSpot)
{
    // The X server takes the hot spot in the image's pixels, and Qt's xcb backend passes it on
    // as given: it is scaled here, with the image.
    const double dpr = image.devicePixelRatio();
    return QCursor(QPixmap::fromImage(image), int(std::lround(hotSpot.x() * dpr)), int(std::lround(hotSpot.y() * dpr)));
}

} // namespace

QPoint ToolCursor::hotSpot(DrawingTool tool)
{
    return toolUiInfo(tool).hotSpot;
}

QImage ToolCursor::symbolImage(const QString& symbol, bool mirrored, double devicePixelRatio)
{
    QPainterPath figure = SymbolIcon::path(symbol, kSymbolPointSize, SymbolWeight::semibold);
    if (figure.isEmpty())
        return {};
    const QImage image = glowing(figure.translated(kCentre), devicePixelRatio);
    // Scissors cut from the other side: the whole picture, glow and all, is flipped.
    if (!mirrored)
        return image;
    QImage flipped = image.mirrored(true, false);
    flipped.setDevicePixelRatio(image.devicePixelRatio());
    return flipped;
}

QImage ToolCursor::crosshairImage(double devicePixelRatio)
{
    // Four arms from 2.5 to 9 points off the centre, and a dot of radius 2 in the middle.
    QPainterPath arms;
    for (const QPointF direction : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, 1), QPointF(0, -1)}) {
        arms.moveTo(kCentre + direction * 2.5);
        arms.lineTo(kCentre + direction * 9.0);
    }
    QPainterPathStroker stroker;
    stroker.setWidth(1.2);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath figure = stroker.createStroke(arms);
    figure.addEllipse(kCentre, 2, 2);
    return glowing(figure.simplified(), devicePixelRatio);
}

QCursor ToolCursor::cursor(DrawingTool tool)
{
    static std::array<std::optional<QCursor>, kDrawingToolCount> cache;
    static std::optional<QCursor> shapeCursor; // one for every line and shape tool
    std::optional<QCursor>& cached
        = toolUiInfo(tool).cursor == CursorKind::crosshair ? shapeCursor : cache[static_cast<std::size_t>(tool)];
    if (!cached)
        cached = cursor(tool, displayPixelRatio());
    return *cached;
}

QCursor ToolCursor::cursor(DrawingTool tool, double devicePixelRatio)
{
    const ToolUiInfo& info = toolUiInfo(tool);
    switch (info.cursor) {
    case CursorKind::iBeam:
        return Qt::IBeamCursor;
    case CursorKind::arrow:
        return Qt::ArrowCursor;
    case CursorKind::crosshair:
        return makeCursor(crosshairImage(devicePixelRatio), info.hotSpot);
    case CursorKind::symbol:
        break;
    }
    const QImage image = symbolImage(systemImage(tool), info.mirrored, devicePixelRatio);
    // Without its icon a tool still gets a cursor that shows where it acts.
    return image.isNull() ? QCursor(Qt::CrossCursor) : makeCursor(image, info.hotSpot);
}
