#include "render/BandedLayerPainter.h"

#include "render/ElementPainter.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace {

void paintBand(QImage& layer, int top, int bottom, const QList<DrawingElement>& elements, qsizetype from, qsizetype to,
    const QDateTime& now, const std::atomic<bool>* stop)
{
    if (bottom <= top)
        return;
    // A view of the whole layer for each band, clipped to it: every band has an image object
    // (and painter) of its own, writes only its own rows, and paints with the layer's own
    // transform, so its pixels are those one painter over the whole layer gives.
    QImage view(layer.bits(), layer.width(), layer.height(), layer.bytesPerLine(), layer.format());
    const double dpr = layer.devicePixelRatio();
    view.setDevicePixelRatio(dpr);
    const QRectF area(0, top / dpr, layer.width() / dpr, (bottom - top) / dpr);
    QPainter painter(&view);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    for (qsizetype i = from; i < to; ++i) {
        if (stop && stop->load(std::memory_order_relaxed))
            return;
        const DrawingElement& element = elements.at(i);
        const QRectF bounds = ElementPainter::paintBounds(element);
        if (bounds.intersects(area))
            ElementPainter::paintElement(painter, element, now, area.contains(bounds) ? QRectF() : area);
    }
}

} // namespace

int BandedLayerPainter::bandsFor(qsizetype count)
{
    if (count < kMinimumElements)
        return 1;
    return std::clamp(QThread::idealThreadCount(), 1, kMaximumBands);
}

void BandedLayerPainter::paint(QImage& layer, const QList<DrawingElement>& elements, qsizetype from, qsizetype to,
    const QDateTime& now, int bands, const std::atomic<bool>* stop)
{
    to = std::min(to, elements.size());
    if (layer.isNull() || from >= to)
        return;
    bands = std::clamp(bands > 0 ? bands : bandsFor(to - from), 1, std::max(1, layer.height()));
    // Detached here, once: the bands write into the bits without asking again.
    (void)layer.bits();
    const int rows = (layer.height() + bands - 1) / bands;
    std::vector<std::thread> helpers;
    helpers.reserve(std::size_t(bands - 1));
    int mine = 1; // bands this thread paints, from the top
    for (int b = 1; b < bands; ++b) {
        const int top = b * rows;
        const int bottom = std::min(layer.height(), top + rows);
        try {
            helpers.emplace_back([&layer, top, bottom, &elements, from, to, &now, stop] {
                paintBand(layer, top, bottom, elements, from, to, now, stop);
            });
        } catch (const std::system_error&) {
            // No thread to be had: this one paints the rest.
            mine = bands - b + 1;
            break;
        }
    }
    paintBand(layer, 0, std::min(layer.height(), rows), elements, from, to, now, stop);
    for (int b = bands - mine + 1; b < bands; ++b)
        paintBand(layer, b * rows, std::min(layer.height(), (b + 1) * rows), elements, from, to, now, stop);
    for (std::thread& helper : helpers)
        helper.join();
}
