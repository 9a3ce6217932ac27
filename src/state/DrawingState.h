#pragma once

#include "state/AnnotationDocument.h"
#include "state/AnnotationStore.h"
#include "state/DrawingElement.h"
#include "state/DrawingTool.h"
#include "state/ElementSelection.h"
#include "state/ToolSettings.h"
#include "state/UndoHistory.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <optional>

class Preferences;
class Scheduler;

// How `elements` changed, so a renderer can keep a cached layer of finished elements.
enum class ElementsChange {
    appended, // finished elements were added at the end; everything before is unchanged
    previewChanged, // only the live preview (the last element) changed
    replaced, // anything else: undo, erase, move, clear, load, laser removal
};

// The one observable model of the drawing, shared by every canvas, the toolbar and the shell.
// It keeps the stroke in progress and the overlay's flags; its parts keep the tool settings, the
// document with its history, and the selection. Its signals announce every change, those of the
// tool settings passed on from theirs.
class DrawingState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(DrawingTool selectedTool READ selectedTool NOTIFY selectedToolChanged)
    Q_PROPERTY(QColor selectedColor READ selectedColor WRITE setSelectedColor NOTIFY selectedColorChanged)
    Q_PROPERTY(double strokeThickness READ strokeThickness WRITE setStrokeThickness NOTIFY strokeThicknessChanged)
    Q_PROPERTY(bool isFilled READ isFilled WRITE setIsFilled NOTIFY isFilledChanged)
    Q_PROPERTY(bool isTextInputActive READ isTextInputActive WRITE setTextInputActive NOTIFY isTextInputActiveChanged)
    Q_PROPERTY(bool whiteboardMode READ whiteboardMode WRITE setWhiteboardMode NOTIFY whiteboardModeChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY historyChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY historyChanged)

public:
    static constexpr int kUndoLimit = UndoHistory::kLimit;
    static constexpr int kLaserLifetimeMs = 3500;

    DrawingState(Preferences& preferences, Scheduler& scheduler, QObject* parent = nullptr);
    ~DrawingState() override;

    // Published fields.
    DrawingTool selectedTool() const { return m_tools.selectedTool(); }
    QColor selectedColor() const { return m_tools.selectedColor(); }
    void setSelectedColor(const QColor& color);
    double strokeThickness() const { return m_tools.strokeThickness(); }
    void setStrokeThickness(double thickness);
    bool isFilled() const { return m_tools.isFilled(); }
    void setIsFilled(bool filled);
    const QSet<QUuid>& selectedElementIDs() const { return m_selection.ids(); }
    void setSelectedElementIDs(const QSet<QUuid>& ids);
    std::optional<QRectF> selectionRubberBand() const { return m_selection.rubberBand(); }
    void setSelectionRubberBand(std::optional<QRectF> band);
    bool isTextInputActive() const { return m_isTextInputActive; }
    void setTextInputActive(bool active);
    const QList<LiftedCover>& liftedCovers() const { return m_liftedCovers; }
    bool whiteboardMode() const { return m_whiteboardMode; }
    void setWhiteboardMode(bool on);
    const QList<DrawingElement>& elements() const { return m_document.elements(); }

    // Plain state, read by views and tests.
    const QList<QList<DrawingElement>>& undoStack() const { return m_document.history().undoStack(); }
    const QList<QList<DrawingElement>>& redoStack() const { return m_document.history().redoStack(); }
    const QList<QPointF>& currentStroke() const { return m_currentStroke; }
    bool isDrawing() const { return m_isDrawing; }
    std::optional<QUuid> tempElementID() const { return m_tempElementID; }

    bool canUndo() const;
    bool canRedo() const;
    std::optional<QRectF> selectedBoundingBox() const;
    bool selectedElementsAreAllText() const;

    // Strokes.
    void startDrawing(QPointF point);
    void continueDrawing(QPointF point);
    void finishStroke();
    void addTextElement(QPointF topLeft, const QString& text);
    void selectTool(DrawingTool tool);
    void saveStateForUndo();

    // Editing.
    void beginEraseStroke();
    void eraseAt(QPointF point);
    // The end of an eraser drag: the one save of what the drag erased.
    void endEraseStroke();
    // Either one ends a move or handle drag still in progress first.
    void undo();
    void redo();
    void clearAll();
    std::optional<DrawingElement> hitTest(QPointF point, double threshold) const;
    void clearSelection();
    void selectElements(QRectF rect);
    // Alone: one snapshot and one save per call. Between begin and end of a move gesture:
    // the gesture's one snapshot is pushed at its start and the file is saved once at its end.
    void moveSelected(QPointF offset);
    // A handle drag may run as a move gesture too: resizes inside it save once, at its end.
    void beginMoveGesture();
    void endMoveGesture();
    bool isMoveGestureActive() const { return m_document.isGestureActive(); }
    void resizeFromSnapshot(const ElementPointsSnapshot& snapshot, QRectF from, QRectF to);
    void deleteSelected();
    void deleteElements(QRectF rect);
    QUuid addLiftedCover(QRectF rect, std::optional<QImage> image, const QColor& fillColor);
    void removeLiftedCover(const QUuid& id);
    void clearLiftedCovers();

    // The annotation file; both do nothing while auto-save is off. Loading reads the file only
    // when it is not the version this program last wrote or read. With auto-save on, setting
    // the store starts reading it ahead, for the first canvas that appears (see
    // savedDrawingReadAhead).
    void setAnnotationStore(AnnotationStore* store);
    void saveAnnotations();
    void loadAnnotations();

signals:
    // Emitted before the change, so the shell can put back lifted regions first; a listener may
    // change the history. Undo and redo never bring back a laser stroke: it lives only until its
    // scheduled removal.
    void willUndo();
    void willRedo();
    void willClearAll();
    // Every selectTool(), also of the tool already selected; selectedToolChanged only on a change.
    void toolChanged(DrawingTool tool);
    // A finished blur-brush stroke.
    void applyBlurEffect(const DrawingElement& element);
    void selectedToolChanged(DrawingTool tool);
    void selectedColorChanged(const QColor& color);
    void strokeThicknessChanged(double thickness);
    void isFilledChanged(bool filled);
    void selectedElementIDsChanged();
    void selectionRubberBandChanged();
    void isTextInputActiveChanged(bool active);
    void liftedCoversChanged();
    void whiteboardModeChanged(bool on);
    void elementsChanged(ElementsChange change);
    // Undo or redo availability may have changed.
    void historyChanged();
    // Undo or redo ended the move gesture in progress; the drag that ran it is over.
    void moveGestureInterrupted();
    // The saved drawing, read ahead on another thread and decoded, before any canvas loaded it:
    // a canvas not yet shown may get ready to show it. The first loadAnnotations() then loads
    // these very elements, unless the file changed since or a save replaced it.
    void savedDrawingReadAhead(const QList<DrawingElement>& elements);

private:
    QPointF applyDrawingAssistance(QPointF point);
    void updateCurrentElement(QPointF added);
    // True when the preview was the last element (or there was none), so only the end changed.
    bool removeTempElement();
    // Every field of a new element from the current state except its points.
    ElementFields newElementFields(const QDateTime& timestamp) const;
    QDateTime previewTimestamp() const;
    DrawingElement createDrawingElement() const;
    void scheduleLaserPointerFade(const DrawingElement& element);
    // After an edit that replaced elements: announces it, the history, and saves.
    void announceReplaced();
    // Emits historyChanged when canUndo or canRedo differ from what was last announced.
    void announceHistory();
    void interruptMoveGesture();

    Scheduler& m_scheduler;
    ToolSettings m_tools;
    AnnotationDocument m_document;
    ElementSelection m_selection;

    bool m_isTextInputActive = false;
    QList<LiftedCover> m_liftedCovers;
    bool m_whiteboardMode = false;
    QList<QPointF> m_currentStroke;
    bool m_isDrawing = false;
    std::optional<QUuid> m_tempElementID;
    DrawingTool m_strokeTool = DrawingTool::pen;
    // When the stroke began, in UTC and on the monotonic clock (see previewTimestamp()).
    QDateTime m_strokeStartUtc;
    qint64 m_strokeStartMs = 0;
    // Set by the straight-line assist when it cut the stroke back to its first point.
    bool m_strokeCutBack = false;
    bool m_announcedCanUndo = false;
    bool m_announcedCanRedo = false;
};
