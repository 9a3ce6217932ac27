/*
 * Two snapshot stacks plus a gesture flag pair that lets a drag push at most one step however many
 * edits it makes; callers pass the current snapshot and apply what comes back.
 */
#include "state/UndoHistory.h"

UndoHistory::Snapshot UndoHistory::push(const Snapshot& current)
{
    // With 50 steps held, the next push drops the oldest, so the stack stays at 50.
    const bool full = m_undo.size() >= kLimit;
    m_undo.append(current);
    return full ? m_undo.takeFirst() : Snapshot();
}

std::optional<UndoHistory::Snapshot> UndoHistory::undo(const Snapshot& current)
{
    if (m_undo.isEmpty())
        return std::nullopt;
    m_redo.append(current);
    return m_undo.takeLast();
}

std::optional<UndoHistory::Snapshot> UndoHistory::redo(const Snapshot& current)
{
    if (m_redo.isEmpty())
        return std::nullopt;
    m_undo.append(current);
    return m_redo.takeLast();
}

bool UndoHistory::beginGesture(const Snapshot& current, bool editsFromTheStart)
{
    m_gestureActive = true;
    m_gestureHasStep = editsFromTheStart;
    if (editsFromTheStart)
        push(current);
    return editsFromTheStart;
}

bool UndoHistory::stepForEdit(const Snapshot& current)
{
    if (m_gestureActive && m_gestureHasStep)
        return false;
    push(current);
    // Outside a gesture the flag stays false, so every edit pushes its own step.
    m_gestureHasStep = m_gestureActive;
    return true;
}

bool UndoHistory::endGesture()
{
    const bool hadStep = m_gestureActive && m_gestureHasStep;
    m_gestureActive = false;
    m_gestureHasStep = false;
    return hadStep;
}
