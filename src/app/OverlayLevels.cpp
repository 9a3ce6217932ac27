#include "app/OverlayLevels.h"

#include "platform/WindowLevel.h"
#include "ui/ToolUiInfo.h"

#include <cmath>

namespace OverlayLevels {

int canvasLevel(InteractionMode mode, DrawingTool tool, bool ownWindowsAbove)
{
    // The settings window floats at 3: the canvases stay below it however mode and tool change.
    if (ownWindowsAbove)
        return WindowLevel::normal;
    return canvasIgnoresMouse(mode, tool) ? WindowLevel::floating : WindowLevel::canvas;
}

bool canvasIgnoresMouse(InteractionMode mode, DrawingTool tool)
{
    return mode == InteractionMode::interact || toolUiInfo(tool).clicksThrough;
}

QRect toolbarFrame(const QRect& mainScreen)
{
    constexpr int kX = 20, kWidth = 72, kHeight = 380;
    return {mainScreen.x() + kX, mainScreen.y() + mainScreen.height() / 2 - kHeight / 2, kWidth, kHeight};
}

std::optional<QSize> fittedPanelSize(QSize current, QSizeF reported)
{
    const QSize size(int(std::ceil(reported.width())), int(std::ceil(reported.height())));
    if (size == current)
        return std::nullopt;
    return size;
}

QRect fittedPanelFrame(const QRect& current, QSize size, const QRect& screen)
{
    // Top-left origin: keeping y keeps the top edge, the panel grows or shrinks downwards. No
    // window manager keeps it on the screen, so a panel that would grow past the bottom edge
    // rises just enough to end there, and never above the top.
    QRect frame(current.topLeft(), size);
    if (!screen.isEmpty() && frame.bottom() > screen.bottom())
        frame.moveBottom(screen.bottom());
    if (!screen.isEmpty() && frame.top() < screen.top())
        frame.moveTop(screen.top());
    return frame;
}

QRectF screenRectForBand(const QRectF& viewRect, const QRect& canvasFrame)
{
    return viewRect.normalized().translated(canvasFrame.topLeft());
}

QRectF floatingRect(const QRectF& screenRect)
{
    return screenRect.translated(kLiftOffset, kLiftOffset);
}

} // namespace OverlayLevels
