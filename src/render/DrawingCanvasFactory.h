#pragma once

#include <memory>

class AbstractDrawingCanvas;
class ActiveRenderer;
class DrawingState;
class FramePacer;

// Which canvas draws a view: the vector one from the start, the GPU one only when asked for.
class DrawingCanvasFactory {
public:
    static std::unique_ptr<AbstractDrawingCanvas> makeVector(DrawingState& state, FramePacer& pacer);
    // The GPU canvas when MARKORA_RENDERER asks for it and its renderer comes up, and then the
    // renderer `active` names is the GPU one; otherwise null, and a failure is said on the console.
    static std::unique_ptr<AbstractDrawingCanvas> makeRequested(
        DrawingState& state, FramePacer& pacer, ActiveRenderer& active);
};
