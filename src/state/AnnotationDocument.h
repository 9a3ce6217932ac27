#pragma once

#include "state/AnnotationStore.h"
#include "state/DrawingElement.h"
#include "state/UndoHistory.h"

#include <QList>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class Preferences;

// Points of one element when a resize began.
using ElementPointsSnapshot = QList<QPair<QUuid, QList<QPointF>>>;

// The drawing's elements, their undo and redo steps, and the annotation file they are saved to
// and loaded from. Not a QObject: the drawing state announces its changes, so a point of a
// stroke pays for one signal. The edits say whether anything changed.
class AnnotationDocument {
public:
    explicit AnnotationDocument(Preferences& preferences);

    const QList<DrawingElement>& elements() const { return m_elements; }
    const UndoHistory& history() const { return m_history; }
    // The topmost element within `threshold` of `point`.
    std::optional<DrawingElement> topmostAt(QPointF point, double threshold) const;

    // Steps.
    void saveStep() { m_history.push(m_elements); }
    void clearRedo() { m_history.clearRedo(); }
    // The step of a stroke's press; the list then holds its own storage with room for the
    // stroke's preview, so the points of the stroke never pay for the size of the drawing.
    void beginStroke();
    // Both bring back a step without its laser strokes: a step taken during a laser's short
    // life would otherwise bring it back with no removal scheduled. False when there is none.
    bool undo();
    bool redo();
    bool beginGesture(bool editsFromTheStart) { return m_history.beginGesture(m_elements, editsFromTheStart); }
    bool stepForEdit() { return m_history.stepForEdit(m_elements); }
    bool endGesture() { return m_history.endGesture(); }
    bool isGestureActive() const { return m_history.isGestureActive(); }

    // Edits.
    void append(DrawingElement element) { m_elements.append(std::move(element)); }
    // The last element, which a stroke's preview edits in place.
    DrawingElement& last() { return m_elements.last(); }
    void removeLast() { m_elements.removeLast(); }
    void replace(QList<DrawingElement> elements) { m_elements = std::move(elements); }
    // Removes the matching elements in one pass, keeping the order; false when none matched.
    bool removeIf(const std::function<bool(const DrawingElement&)>& matches);
    bool translate(const QSet<QUuid>& ids, QPointF offset);
    // Maps each snapshot's points from box `from` to box `to` (both normalised, of some size).
    bool mapPoints(const ElementPointsSnapshot& snapshot, QRectF from, QRectF to);

    // The annotation file. Saving and loading do nothing while auto-save is off; loading reads
    // the file only when it is not the version this program last wrote or read.
    AnnotationStore* store() const { return m_store; }
    // With auto-save on, starts reading the store ahead and hands what it finds to `readAhead`.
    void setStore(AnnotationStore* store, AnnotationStore::ReadAheadHandler readAhead);
    void save();
    // False when it left the elements as they were.
    bool load();

private:
    bool autoSaves() const;
    bool bringBack(std::optional<QList<DrawingElement>> step);

    Preferences& m_preferences;
    AnnotationStore* m_store = nullptr;
    QList<DrawingElement> m_elements;
    UndoHistory m_history;
};
