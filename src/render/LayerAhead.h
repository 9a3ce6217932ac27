#pragma once

#include "state/DrawingElement.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSize>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

// Paints a canvas's layer of finished elements on a thread of its own before the canvas is first
// shown: a saved drawing of thousands of strokes then shows with its first paint, instead of
// making that paint wait for all of them.
//
// Used from one thread, the canvas's. The painting thread has the elements and the image to
// itself; the image comes back when that thread has ended.
class LayerAhead {
public:
    // What take() hands back: a layer holding the first `count` elements.
    struct Layer {
        QImage image;
        qsizetype count = 0;
    };

    LayerAhead() = default;
    // Stops a painting under way and waits for its thread.
    ~LayerAhead();
    LayerAhead(const LayerAhead&) = delete;
    LayerAhead& operator=(const LayerAhead&) = delete;

    // Starts painting `elements` into a transparent layer of `pixels` at `devicePixelRatio`; a
    // layer painted or being painted before is dropped.
    void start(QList<DrawingElement> elements, QSize pixels, double devicePixelRatio, const QDateTime& now);
    // The layer, once, when it was painted at this size and ratio of the very elements (shared,
    // not equal copies) that `elements` begins with; it waits for a painting still under way.
    // Any other call drops the layer: the drawing it shows is not coming back.
    std::optional<Layer> take(const QList<DrawingElement>& elements, QSize pixels, double devicePixelRatio);
    // A layer is being painted or waits to be taken.
    bool isPending() const { return m_job != nullptr; }

private:
    struct Job {
        QList<DrawingElement> elements;
        QSize pixels;
        double devicePixelRatio = 1.0;
        QDateTime now;
        std::atomic<bool> stop = false;
        // Written by the painting thread only, read once it has been joined.
        QImage image;
    };
    static void paint(Job& job);
    bool matches(const QList<DrawingElement>& elements, QSize pixels, double devicePixelRatio) const;
    void drop();

    std::unique_ptr<Job> m_job;
    std::thread m_thread;
};
