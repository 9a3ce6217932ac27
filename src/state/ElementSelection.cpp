/*
 * Keeps the selected ids and the rubber band, and answers questions about the selection by
 * scanning the element list passed to each call, so it holds no copy of the elements. Ids with no
 * element in that list are ignored. Both setters compare before assigning, so the caller can emit
 * a signal only on a real change.
 */
#include "state/ElementSelection.h"

#include <algorithm>

bool boxesMeet(const QRectF& box, const QRectF& band)
{
    // Normalising lets a band dragged up or left, with negative width or height, compare by its
    // true edges.
    const QRectF a = box.normalized();
    const QRectF b = band.normalized();
    // The comparisons use <=, so touching edges count: a zero-size box at (5,5) meets the band
    // (0,0,5,5).
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

bool ElementSelection::setIds(const QSet<QUuid>& ids)
{
    // Returning false for an equal set lets the caller skip the change signal.
    if (ids == m_ids)
        return false;
    m_ids = ids;
    return true;
}

bool ElementSelection::setRubberBand(std::optional<QRectF> band)
{
    if (band == m_rubberBand)
        return false;
    m_rubberBand = band;
    return true;
}

std::optional<QRectF> ElementSelection::boundingBox(const QList<DrawingElement>& elements) const
{
    if (m_ids.isEmpty())
        return std::nullopt;
    std::optional<QRectF> result;
    for (const DrawingElement& element : elements) {
        if (!m_ids.contains(element->id))
            continue;
        const QRectF box = element.boundingBox();
        // The first selected box seeds the union, so a lone zero-size box is still returned.
        if (!result) {
            result = box;
            continue;
        }
        // QRectF::united skips empty rectangles; a zero-size box must count as its point.
        const double left = std::min(result->left(), box.left());
        const double top = std::min(result->top(), box.top());
        const double right = std::max(result->right(), box.right());
        const double bottom = std::max(result->bottom(), box.bottom());
        // For example, (0,0,10,10) joined with a zero-size box at (20,5) gives (0,0,20,10).
        result = QRectF(left, top, right - left, bottom - top);
    }
    return result;
}

bool ElementSelection::allText(const QList<DrawingElement>& elements) const
{
    if (m_ids.isEmpty())
        return false;
    bool any = false;
    for (const DrawingElement& element : elements) {
        if (!m_ids.contains(element->id))
            continue;
        // Any selected element that is not text ends the scan with false.
        if (element->tool != DrawingTool::text)
            return false;
        any = true;
    }
    // Stays false when none of the selected ids are in the list.
    return any;
}

QSet<QUuid> ElementSelection::idsMeeting(const QList<DrawingElement>& elements, QRectF band)
{
    QSet<QUuid> ids;
    // A static scan of every element; the current selection plays no part.
    for (const DrawingElement& element : elements)
        if (boxesMeet(element.boundingBox(), band))
            ids.insert(element->id);
    return ids;
}
