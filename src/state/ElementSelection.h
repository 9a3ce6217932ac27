#pragma once

#include "state/DrawingElement.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <optional>

// Closed intervals, so a box of zero width or height (a point, a level line) still meets a band.
bool boxesMeet(const QRectF& box, const QRectF& band);

// Which elements are selected, by id, and the rubber band being dragged to pick them. Not a
// QObject: the drawing state announces its changes, so a band dragged per pointer event pays
// for one signal. The setters say whether anything changed.
class ElementSelection {
public:
    const QSet<QUuid>& ids() const { return m_ids; }
    bool isEmpty() const { return m_ids.isEmpty(); }
    bool setIds(const QSet<QUuid>& ids);
    std::optional<QRectF> rubberBand() const { return m_rubberBand; }
    bool setRubberBand(std::optional<QRectF> band);

    // The box around the selected elements of `elements`; none when none of them is selected.
    std::optional<QRectF> boundingBox(const QList<DrawingElement>& elements) const;
    // True when some of `elements` are selected and all of those are text.
    bool allText(const QList<DrawingElement>& elements) const;

    // The ids of the elements whose boxes meet `band`.
    static QSet<QUuid> idsMeeting(const QList<DrawingElement>& elements, QRectF band);

private:
    QSet<QUuid> m_ids;
    std::optional<QRectF> m_rubberBand;
};
