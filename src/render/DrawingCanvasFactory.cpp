/*
 * Builds the canvas a view draws with: the vector canvas, which paints its layer ahead only when
 * no GPU canvas was asked for, or the GPU canvas when it was asked for and its renderer came up.
 */
#include "render/DrawingCanvasFactory.h"

#include "render/ActiveRenderer.h"
#include "render/DrawingCanvas.h"
#include "render/GpuDrawingCanvas.h"
#include "render/GpuRenderer.h"

#include <cstdio>

std::unique_ptr<AbstractDrawingCanvas> DrawingCanvasFactory::makeVector(DrawingState& state, FramePacer& pacer)
{
    auto canvas = std::make_unique<DrawingCanvas>(state, pacer, true);
    // The GPU canvas asked for takes this one's place at the first show.
    canvas->setPaintsAhead(!GpuRenderer::isRequested());
    return canvas;
}

std::unique_ptr<AbstractDrawingCanvas> DrawingCanvasFactory::makeRequested(
    DrawingState& state, FramePacer& pacer, ActiveRenderer& active)
{
    if (!GpuRenderer::isRequested())
        return nullptr;
    GpuRendererFailure failure;
    std::unique_ptr<GpuRenderer> renderer = GpuRenderer::create(&failure);
    if (!renderer) {
        // A renderer that fails to come up leaves the caller with null; its failure text goes to
        // standard output and is flushed at once.
        std::printf("%s\n", failure.consoleText().toUtf8().constData());
        std::fflush(stdout);
        return nullptr;
    }
    auto canvas = std::make_unique<GpuDrawingCanvas>(state, std::move(renderer), pacer);
    // Set only once the GPU canvas exists.
    active.setKind(ActiveRenderer::Kind::gpu);
    return canvas;
}
