/*
 * Brings a cached layer up to the drawing by matching the layer's elements to the drawing's
 * through the address of their shared fields, then clearing and repainting only the union of the
 * bounds of elements added or gone. Kept elements must stay in the same order, and the changed
 * area must cover at most a quarter of the layer; otherwise it returns false and changes nothing.
 */
#include "render/LayerPatch.h"

#include "platform/Scheduler.h"
#include "render/ElementPainter.h"

#include <QHash>
#include <QPainter>

bool LayerPatch::apply(QImage& layer, QList<DrawingElement>& inLayer, const QList<DrawingElement>& elements,
    qsizetype cacheable, Scheduler& scheduler, QRectF& dirty)
{
    if (layer.isNull())
        return false;
    // Keyed by the fields' address, so an equal but unshared copy counts as added, and its older
    // match as gone.
    QHash<const ElementFields*, qsizetype> before;
    before.reserve(inLayer.size());
    for (qsizetype i = 0; i < inLayer.size(); ++i)
        if (before.contains(&inLayer.at(i).fields()))
            return false; // one element twice: its place cannot be told
        else
            before.insert(&inLayer.at(i).fields(), i);
    // Elements kept must keep their order; the area of every element added or gone is redrawn.
    QRectF changed;
    QList<bool> kept(inLayer.size(), false);
    qsizetype lastKept = -1;
    for (qsizetype i = 0; i < cacheable; ++i) {
        const auto found = before.constFind(&elements.at(i).fields());
        if (found == before.cend()) {
            changed = changed.united(ElementPainter::paintBounds(elements.at(i)));
            continue;
        }
        // A match behind the last one, or a second match, means kept elements were restacked,
        // which the added-or-gone area would not cover.
        if (*found < lastKept || kept[*found])
            return false;
        lastKept = *found;
        kept[*found] = true;
    }
    for (qsizetype i = 0; i < inLayer.size(); ++i)
        if (!kept[i])
            changed = changed.united(ElementPainter::paintBounds(inLayer.at(i)));

    const double dpr = layer.devicePixelRatio();
    // Grows to whole pixels: at ratio 2, x 1.3 wide 2 spans pixels 2.6 to 6.6, so columns 2 to 6.
    const QRect pixels = QRectF(changed.x() * dpr, changed.y() * dpr, changed.width() * dpr, changed.height() * dpr)
                             .toAlignedRect()
                             .intersected(layer.rect());
    // Past a quarter of the canvas, painting everything afresh costs about the same.
    if (qint64(pixels.width()) * pixels.height() * 4 > qint64(layer.width()) * layer.height())
        return false;
    // Only after every check has passed, so a false return leaves `inLayer` as it was.
    inLayer.clear();
    inLayer.reserve(cacheable);
    for (qsizetype i = 0; i < cacheable; ++i)
        inLayer.append(elements.at(i));
    dirty = {};
    if (pixels.isEmpty())
        return true;
    const QRectF area(pixels.x() / dpr, pixels.y() / dpr, pixels.width() / dpr, pixels.height() / dpr);
    QPainter painter(&layer);
    painter.setClipRect(area);
    // Source mode makes the fill clear the pixels to transparent instead of blending over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    const QDateTime now = scheduler.now();
    for (qsizetype i = 0; i < cacheable; ++i) {
        const DrawingElement& element = elements.at(i);
        const QRectF bounds = ElementPainter::paintBounds(element);
        if (bounds.intersects(area))
            ElementPainter::paintElement(painter, element, now, area.contains(bounds) ? QRectF() : area);
    }
    dirty = area;
    return true;
}
