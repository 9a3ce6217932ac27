/*
 * Keeps a CPU copy of the GPU renderer's latest frame and paints parts of it on request. Element
 * changes and laser ticks mark the frame stale and announce only the area that changed. The next
 * paint then renders one whole new frame, telling the renderer how many leading elements it may
 * cache. It reads back from the GPU only the pixel rectangles that paint needs and that are not
 * already in the image. While any laser is still fading, each pacer tick repaints the lasers' area
 * and asks for another tick.
 */
#include "render/GpuDrawingCanvas.h"

#include "platform/Scheduler.h"
#include "render/ElementPainter.h"
#include "render/FramePacer.h"
#include "render/GpuRenderer.h"

#include <QPainter>

#include <cmath>

GpuDrawingCanvas::GpuDrawingCanvas(DrawingState& state, GpuRenderer& renderer, FramePacer& pacer, QObject* parent)
    : AbstractDrawingCanvas(parent)
    , m_state(state)
    , m_renderer(renderer)
    , m_pacer(pacer)
    , m_scheduler(pacer.scheduler())
    , m_lastCount(state.elements().size())
{
    connect(&m_state, &DrawingState::elementsChanged, this, &GpuDrawingCanvas::onElementsChanged);
    // A tick this canvas did not ask for does nothing.
    connect(&m_pacer, &FramePacer::frameTicked, this, [this] {
        if (m_frameScheduled)
            onFrame();
    });
    // Lasers already in the drawing start the fade ticks at once.
    scheduleFrameIfFading();
}

GpuDrawingCanvas::GpuDrawingCanvas(
    DrawingState& state, std::unique_ptr<GpuRenderer> renderer, FramePacer& pacer, QObject* parent)
    : GpuDrawingCanvas(state, *renderer, pacer, parent)
{
    // The delegated constructor took a reference to the renderer; moving the unique_ptr leaves the
    // object where it is, so that reference stays valid.
    m_ownedRenderer = std::move(renderer);
}

GpuDrawingCanvas::~GpuDrawingCanvas() = default;

void GpuDrawingCanvas::requestUpdate(const QRectF& area)
{
    emit updateRequested(area.adjusted(-1, -1, 1, 1));
}

void GpuDrawingCanvas::setGeometry(QSize size, double devicePixelRatio)
{
    const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    if (size == m_size && dpr == m_dpr && !m_image.isNull())
        return;
    m_size = size;
    m_dpr = dpr;
    m_image = {};
    // An empty size leaves the image null, so paint then only clears.
    if (!size.isEmpty()) {
        // Pixel sizes round up: 101 by 50 points at ratio 1.5 give 152 by 75.
        m_image = QImage(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
            QImage::Format_RGBA8888_Premultiplied);
        m_image.fill(Qt::transparent);
        m_image.setDevicePixelRatio(dpr);
    }
    invalidate();
    // An empty area asks for the whole canvas, as the change handler does when everything changed.
    emit updateRequested({});
}

void GpuDrawingCanvas::invalidate()
{
    m_frameStale = true;
    // After the next render every pixel must be read back again.
    m_fresh = QRegion();
}

void GpuDrawingCanvas::onElementsChanged(ElementsChange change)
{
    invalidate();
    const QList<DrawingElement>& elements = m_state.elements();
    const auto temp = m_state.tempElementID();
    // The last element counts as the preview only when its id matches the temporary element id.
    const DrawingElement* preview
        = (temp && !elements.isEmpty() && elements.last()->id == *temp) ? &elements.last() : nullptr;
    const QRectF previewBounds = preview ? ElementPainter::paintBounds(*preview) : QRectF();
    QRectF dirty;
    bool everything = false;
    switch (change) {
    case ElementsChange::previewChanged:
        // The old preview's area is repainted too, since the preview may have moved away from it.
        dirty = m_lastPreviewBounds.united(previewBounds);
        break;
    case ElementsChange::appended:
        dirty = m_lastPreviewBounds;
        // Fewer elements than last counted means some were removed, so the whole canvas is
        // repainted.
        if (m_lastCount > elements.size())
            everything = true;
        // Only elements past the last count are new: with a count of 5 and seven elements,
        // elements 5 and 6 are added to the dirty area.
        for (qsizetype i = std::min(m_lastCount, elements.size()); i < elements.size() && !everything; ++i)
            dirty = dirty.united(ElementPainter::paintBounds(elements.at(i)));
        break;
    case ElementsChange::replaced:
        everything = true;
        break;
    }
    // The preview counts as not yet added: its finishing is an append of the same element.
    m_lastCount = elements.size() - (preview ? 1 : 0);
    m_lastPreviewBounds = previewBounds;
    if (everything)
        emit updateRequested({});
    else if (!dirty.isEmpty())
        requestUpdate(dirty);
    // A newly appended laser starts the fade ticks.
    scheduleFrameIfFading();
}

// The leading elements that look the same until they change: not the stroke being drawn, and
// nothing from the first laser on (it fades with the clock).
qsizetype GpuDrawingCanvas::cacheableCount() const
{
    const QList<DrawingElement>& elements = m_state.elements();
    const auto temp = m_state.tempElementID();
    qsizetype count = 0;
    // Stops at the first fading element or at the preview: two plain strokes, then a laser, then
    // another stroke give a count of 2.
    while (
        count < elements.size() && !fadesAway(elements.at(count)->tool) && !(temp && elements.at(count)->id == *temp))
        ++count;
    return count;
}

QRectF GpuDrawingCanvas::fadingLaserArea() const
{
    QRectF area;
    QDateTime now;
    for (const DrawingElement& element : m_state.elements()) {
        if (!fadesAway(element->tool))
            continue;
        // The clock is read at most once, and only when there is a fading element.
        if (!now.isValid())
            now = m_scheduler.now();
        if (element->timestamp.msecsTo(now) < ElementPainter::kLaserFadeSeconds * 1000)
            area = area.united(ElementPainter::paintBounds(element));
    }
    return area;
}

// While a laser fades, one frame per tick of the pacer; otherwise none.
void GpuDrawingCanvas::scheduleFrameIfFading()
{
    // The flag keeps at most one tick request pending.
    if (m_frameScheduled || fadingLaserArea().isEmpty())
        return;
    m_frameScheduled = true;
    m_pacer.requestFrame();
}

void GpuDrawingCanvas::onFrame()
{
    // Cleared first so that the scheduleFrameIfFading call below can ask for the next tick; when
    // no laser is left, the ticks stop here.
    m_frameScheduled = false;
    const QRectF lasers = fadingLaserArea();
    if (lasers.isEmpty())
        return;
    // The whole frame is rendered again, because the fade changes the lasers' pixels, but only
    // their area is announced.
    invalidate();
    requestUpdate(lasers);
    scheduleFrameIfFading();
}

void GpuDrawingCanvas::paint(QPainter& painter, const QRectF& area, Base base)
{
    // Source composition writes transparency in place of whatever was there.
    if (base == Base::replace) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.restore();
    }
    if (m_image.isNull())
        return;
    // Rendering happens once per change, however many paints follow it.
    if (m_frameStale) {
        m_renderer.render(m_state.elements(), m_size, m_dpr, m_scheduler.now(), cacheableCount());
        ++m_framesRendered;
        m_frameStale = false;
    }
    // Clipped to the canvas in points, then scaled: a target of (10, 10, 20, 20) at ratio 2
    // becomes pixels (20, 20, 40, 40).
    const QRect target = area.toAlignedRect().intersected(QRect(QPoint(0, 0), m_size));
    if (target.isEmpty())
        return;
    const QRect pixels = QRectF(target.x() * m_dpr, target.y() * m_dpr, target.width() * m_dpr, target.height() * m_dpr)
                             .toAlignedRect()
                             .intersected(m_image.rect());
    // Only pixels not read since the last render are fetched, one rectangle at a time, and are
    // then marked fresh.
    const QRegion missing = QRegion(pixels).subtracted(m_fresh);
    for (const QRect& rect : missing)
        m_renderer.readPixels(rect, m_image);
    m_fresh += missing;
    painter.drawImage(QRectF(target), m_image, QRectF(pixels));
}
