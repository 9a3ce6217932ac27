#pragma once

#include "state/DrawingElement.h"

#include <QList>

#include <optional>

// The drawing's undo and redo steps. A step is the element list as it was: QList shares its
// storage, so a step costs a reference until the drawing or the step is edited.
class UndoHistory {
public:
    using Snapshot = QList<DrawingElement>;
    static constexpr int kLimit = 50;

    const QList<Snapshot>& undoStack() const { return m_undo; }
    const QList<Snapshot>& redoStack() const { return m_redo; }
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }

    // Pushes `current` as a step, dropping the oldest beyond the limit; returns the dropped
    // one (empty when none), whose storage the caller may write over.
    Snapshot push(const Snapshot& current);
    // What was undone can no longer be redone: a new mark was made.
    void clearRedo() { m_redo.clear(); }
    // The step before `current`, which goes onto the redo stack; none when there is nothing to undo.
    std::optional<Snapshot> undo(const Snapshot& current);
    // The step undone last, `current` going back onto the undo stack without the limit, so
    // that stack can reach one above it; none when there is nothing to redo.
    std::optional<Snapshot> redo(const Snapshot& current);

    // A gesture (a move or a handle drag) is one step however many edits it makes: pushed at
    // its start when it edits something from the start, else at its first edit.
    // Returns whether it pushed.
    bool beginGesture(const Snapshot& current, bool editsFromTheStart);
    // Before an edit: pushes a step unless the gesture in progress has one. Returns whether it pushed.
    bool stepForEdit(const Snapshot& current);
    // Returns whether the gesture that ended holds a step (so the drawing changed and wants saving).
    bool endGesture();
    bool isGestureActive() const { return m_gestureActive; }

private:
    QList<Snapshot> m_undo;
    QList<Snapshot> m_redo;
    bool m_gestureActive = false;
    bool m_gestureHasStep = false;
};
