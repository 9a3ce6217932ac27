/*
 * Turns pointer gestures and commands into changes of the drawing. The tool settings, the document
 * (elements, undo history, move gestures and the store) and the selection are separate members;
 * this class orders the calls on them. It emits elementsChanged with the kind of change, announces
 * undo and redo availability only when one of them flips, and saves after each finished edit. A
 * stroke runs startDrawing, then continueDrawing for each point, then finishStroke; meanwhile a
 * preview element sits at the end of the list until the finished element replaces it.
 */
#include "state/DrawingState.h"

#include "platform/Preferences.h"
#include "platform/Scheduler.h"

#include <QByteArrayView>
#include <QPointer>
#include <QRandomGenerator>

#include <array>
#include <cstring>

namespace {

// A random (version 4) identifier from Qt's seeded generator. QUuid::createUuid() asks the
// system's entropy source for each one, which costs more than the rest of a stroke's point.
QUuid freshId()
{
    // Four 32-bit words fill the 16 bytes of the id.
    std::array<quint32, 4> words{};
    QRandomGenerator::global()->fillRange(words.data(), qsizetype(words.size()));
    // On the stack: the preview takes a fresh id with every point.
    std::array<char, sizeof(words)> bytes;
    std::memcpy(bytes.data(), words.data(), sizeof(words));
    bytes[6] = char((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = char((bytes[8] & 0x3f) | 0x80); // the RFC 4122 variant
    // fromRfc4122 reads the 16 bytes in RFC 4122 byte order.
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

} // namespace

DrawingState::DrawingState(Preferences& preferences, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_tools(preferences)
    , m_document(preferences)
{
    connect(&m_tools, &ToolSettings::toolChanged, this, &DrawingState::toolChanged);
    connect(&m_tools, &ToolSettings::selectedToolChanged, this, &DrawingState::selectedToolChanged);
    connect(&m_tools, &ToolSettings::selectedColorChanged, this, &DrawingState::selectedColorChanged);
    connect(&m_tools, &ToolSettings::strokeThicknessChanged, this, &DrawingState::strokeThicknessChanged);
    connect(&m_tools, &ToolSettings::isFilledChanged, this, &DrawingState::isFilledChanged);
    // Records the empty drawing as the first step. The announced flags are set to match, so the
    // first historyChanged fires only on a real change.
    saveStateForUndo();
    m_announcedCanUndo = canUndo();
    m_announcedCanRedo = canRedo();
}

DrawingState::~DrawingState() = default;

void DrawingState::setSelectedColor(const QColor& color)
{
    m_tools.setSelectedColor(color);
}

void DrawingState::setStrokeThickness(double thickness)
{
    m_tools.setStrokeThickness(thickness);
}

void DrawingState::setIsFilled(bool filled)
{
    m_tools.setIsFilled(filled);
}

void DrawingState::setSelectedElementIDs(const QSet<QUuid>& ids)
{
    if (m_selection.setIds(ids))
        emit selectedElementIDsChanged();
}

void DrawingState::setSelectionRubberBand(std::optional<QRectF> band)
{
    if (m_selection.setRubberBand(band))
        emit selectionRubberBandChanged();
}

void DrawingState::setTextInputActive(bool active)
{
    if (active == m_isTextInputActive)
        return;
    m_isTextInputActive = active;
    emit isTextInputActiveChanged(m_isTextInputActive);
}

void DrawingState::setWhiteboardMode(bool on)
{
    if (on == m_whiteboardMode)
        return;
    m_whiteboardMode = on;
    emit whiteboardModeChanged(m_whiteboardMode);
}

bool DrawingState::canUndo() const
{
    return m_document.history().canUndo();
}

bool DrawingState::canRedo() const
{
    // Lifted covers make redo available even with no history, so that redo() can let a willRedo
    // listener put them away.
    return m_document.history().canRedo() || !m_liftedCovers.isEmpty();
}

std::optional<QRectF> DrawingState::selectedBoundingBox() const
{
    return m_selection.boundingBox(elements());
}

bool DrawingState::selectedElementsAreAllText() const
{
    return m_selection.allText(elements());
}

// ---- Strokes

void DrawingState::startDrawing(QPointF point)
{
    // A second start during a stroke is ignored, so the first stroke's tool and start time stand.
    if (m_isDrawing)
        return;
    m_document.beginStroke();
    m_currentStroke = {point};
    m_strokeTool = m_tools.selectedTool();
    m_isDrawing = true;
    // These two readings anchor previewTimestamp for the rest of the stroke.
    m_strokeStartUtc = m_scheduler.now().toUTC();
    m_strokeStartMs = m_scheduler.monotonicMs();
    announceHistory();
}

void DrawingState::continueDrawing(QPointF point)
{
    if (!m_isDrawing)
        return;
    // The assisted point goes into the stroke first, because updateCurrentElement compares the
    // preview's length with the stroke's.
    const QPointF assisted = applyDrawingAssistance(point);
    m_currentStroke.append(assisted);
    updateCurrentElement(assisted);
}

QPointF DrawingState::applyDrawingAssistance(QPointF point)
{
    const DrawingAssistance& assist = m_tools.assistance();
    const QPointF result = assist.snapped(point);
    m_strokeCutBack = false;
    // With straight-line assist, the stroke is cut back to its first point before each new point.
    // Points A, B, C become [A, C], a single line. m_strokeCutBack tells the preview to copy the
    // stroke rather than append to it.
    if (assist.straightLineAssist && usesStraightLineAssist(m_strokeTool) && !m_currentStroke.isEmpty()) {
        m_currentStroke = {m_currentStroke.first()};
        m_strokeCutBack = true;
    }
    return result;
}

void DrawingState::finishStroke()
{
    if (!m_isDrawing || m_currentStroke.isEmpty())
        return;
    // True when the preview was last or already gone, so only the end of the list changes and
    // "appended" is enough.
    const bool onlyTheEndChanged = removeTempElement();
    // The finished element takes the local time from now(), not the preview's UTC estimate.
    const DrawingElement element = createDrawingElement();
    m_document.append(element);
    m_currentStroke = {}; // clear() would keep a buffer of the stroke's size
    m_isDrawing = false;
    m_document.clearRedo();
    emit elementsChanged(onlyTheEndChanged ? ElementsChange::appended : ElementsChange::replaced);
    announceHistory();
    // A blur stroke is handed to listeners for its effect, and a fading tool's stroke is timed for
    // removal; both happen after the history has been announced.
    if (element->tool == DrawingTool::blurBrush)
        emit applyBlurEffect(element);
    else if (fadesAway(element->tool))
        scheduleLaserPointerFade(element);
    saveAnnotations();
}

void DrawingState::addTextElement(QPointF topLeft, const QString& text)
{
    // Whitespace-only text is rejected before an undo step is recorded, so no empty step is left
    // behind.
    if (text.trimmed().isEmpty())
        return;
    saveStateForUndo();
    ElementFields fields;
    fields.id = QUuid::createUuid();
    fields.tool = DrawingTool::text;
    fields.points = {topLeft};
    fields.color = m_tools.selectedColor();
    fields.thickness = m_tools.strokeThickness();
    // Text is always fully opaque, whatever the tool settings say.
    fields.opacity = 1.0;
    fields.timestamp = m_scheduler.now();
    fields.text = text;
    m_document.append(DrawingElement(std::move(fields)));
    m_document.clearRedo();
    emit elementsChanged(ElementsChange::appended);
    announceHistory();
    saveAnnotations();
}

bool DrawingState::removeTempElement()
{
    // True means only the end of the list changed, or nothing did.
    if (!m_tempElementID)
        return true;
    const QUuid id = *m_tempElementID;
    m_tempElementID.reset();
    // Fast path: the preview is still the last element.
    if (!elements().isEmpty() && elements().constLast()->id == id) {
        m_document.removeLast();
        return true;
    }
    // Something replaced the list under the stroke; the preview may sit anywhere or be gone.
    const bool removed = m_document.removeIf([&id](const DrawingElement& e) { return e->id == id; });
    // False when the preview was found mid-list and removed, so the caller signals "replaced".
    // True when it was already gone.
    return !removed;
}

// Reading the local time costs a time-zone lookup (a file system call) each time, too slow for
// every point; the preview advances a UTC copy of the stroke's start by the monotonic clock.
QDateTime DrawingState::previewTimestamp() const
{
    // Example: the stroke started at 12:00:00.000 UTC with monotonic 5000; at 5250 the preview is
    // stamped 12:00:00.250.
    return m_strokeStartUtc.addMSecs(m_scheduler.monotonicMs() - m_strokeStartMs);
}

ElementFields DrawingState::newElementFields(const QDateTime& timestamp) const
{
    // A stroke keeps the tool it began with: a tool switched mid-drag applies to the next one.
    ElementFields fields = m_tools.elementFields(m_isDrawing ? m_strokeTool : m_tools.selectedTool());
    // Every call, and so every preview rebuild, gets a new id.
    fields.id = freshId();
    fields.timestamp = timestamp;
    return fields;
}

DrawingElement DrawingState::createDrawingElement() const
{
    ElementFields fields = newElementFields(m_scheduler.now());
    fields.points = m_currentStroke;
    return DrawingElement(std::move(fields));
}

// The preview is rebuilt with a fresh id on every point, but its point list is kept and
// appended in place: copying the stroke per point would make long strokes quadratic.
void DrawingState::updateCurrentElement(QPointF added)
{
    // The preview can be edited in place only while it is the last element.
    const bool previewOnTop
        = m_tempElementID && !elements().isEmpty() && elements().constLast()->id == *m_tempElementID;
    // This happens on the first point, or after the list was replaced under the stroke: any old
    // preview is dropped and a new one is appended.
    if (!previewOnTop) {
        const bool onlyTheEndChanged = removeTempElement();
        ElementFields fields = newElementFields(previewTimestamp());
        // A copy of its own, so the stroke and the preview each grow without detaching.
        fields.points = QList<QPointF>(m_currentStroke.cbegin(), m_currentStroke.cend());
        m_tempElementID = fields.id;
        m_document.append(DrawingElement(std::move(fields)));
        emit elementsChanged(onlyTheEndChanged ? ElementsChange::previewChanged : ElementsChange::replaced);
        return;
    }
    // edit() detaches the element if an undo snapshot still shares it.
    ElementFields& fields = m_document.last().edit();
    // The points are moved out first because the next line overwrites every field, points
    // included.
    QList<QPointF> points = std::move(fields.points);
    fields = newElementFields(previewTimestamp());
    // Appending is right only when the preview holds the stroke minus the new point. For example,
    // 4 preview points and a 5-point stroke means append. After a cut back, or any other mismatch,
    // the whole stroke is copied.
    if (m_strokeCutBack || points.size() + 1 != m_currentStroke.size())
        points = QList<QPointF>(m_currentStroke.cbegin(), m_currentStroke.cend());
    else
        points.append(added);
    fields.points = std::move(points);
    m_tempElementID = fields.id;
    emit elementsChanged(ElementsChange::previewChanged);
}

void DrawingState::scheduleLaserPointerFade(const DrawingElement& element)
{
    const QUuid id = element->id;
    // When the timer fires, the element is removed by id. If undo or clearing already took it
    // away, nothing is emitted.
    m_scheduler.after(std::chrono::milliseconds(kLaserLifetimeMs), this, [this, id] {
        if (m_document.removeIf([&id](const DrawingElement& e) { return e->id == id; }))
            emit elementsChanged(ElementsChange::replaced);
    });
}

void DrawingState::selectTool(DrawingTool tool)
{
    m_tools.selectTool(tool);
}

void DrawingState::saveStateForUndo()
{
    m_document.saveStep();
}

// ---- Editing

void DrawingState::beginEraseStroke()
{
    // One undo step covers a whole erase stroke: eraseAt adds no steps of its own, and the save
    // waits for endEraseStroke.
    saveStateForUndo();
    m_document.clearRedo();
    announceHistory();
}

void DrawingState::eraseAt(QPointF point)
{
    // Every element within the eraser radius of the point goes, whatever its tool, as judged by
    // contains.
    const double radius = m_tools.eraserRadius();
    if (m_document.removeIf([&](const DrawingElement& e) { return e.contains(point, radius); }))
        emit elementsChanged(ElementsChange::replaced);
}

void DrawingState::endEraseStroke()
{
    saveAnnotations();
}

void DrawingState::undo()
{
    interruptMoveGesture();
    // Checked before willUndo, so that listeners are told only of an undo that can happen.
    if (!m_document.history().canUndo())
        return;
    emit willUndo();
    // A listener may have changed the history.
    if (m_document.undo())
        announceReplaced();
}

void DrawingState::redo()
{
    interruptMoveGesture();
    // willRedo is emitted even with no history, because lifted covers alone make redo available.
    emit willRedo();
    if (m_document.redo())
        announceReplaced();
    else
        announceHistory(); // a listener may have put the lifted covers away
}

void DrawingState::clearAll()
{
    emit willClearAll();
    // willClearAll comes first, then the step is recorded, so clearing can be undone.
    saveStateForUndo();
    m_document.clearRedo();
    m_document.replace({});
    announceReplaced();
}

void DrawingState::announceReplaced()
{
    emit elementsChanged(ElementsChange::replaced);
    announceHistory();
    saveAnnotations();
}

std::optional<DrawingElement> DrawingState::hitTest(QPointF point, double threshold) const
{
    return m_document.topmostAt(point, threshold);
}

void DrawingState::clearSelection()
{
    setSelectedElementIDs({});
}

void DrawingState::selectElements(QRectF rect)
{
    setSelectedElementIDs(ElementSelection::idsMeeting(elements(), rect));
}

void DrawingState::moveSelected(QPointF offset)
{
    if (m_selection.isEmpty())
        return;
    // Announces history only when the document reports that stepForEdit changed it.
    if (m_document.stepForEdit())
        announceHistory();
    if (m_document.translate(m_selection.ids(), offset))
        emit elementsChanged(ElementsChange::replaced);
    // Outside a gesture, each move saves; inside one, the save waits for endMoveGesture.
    if (!m_document.isGestureActive())
        saveAnnotations();
}

void DrawingState::beginMoveGesture()
{
    if (m_document.isGestureActive())
        endMoveGesture(); // a gesture that was never ended still gets its save
    // The document is told whether anything is selected.
    if (m_document.beginGesture(!m_selection.isEmpty()))
        announceHistory();
}

void DrawingState::endMoveGesture()
{
    // Saves only when endGesture returns true.
    if (m_document.endGesture())
        saveAnnotations();
}

void DrawingState::interruptMoveGesture()
{
    // The gesture's one step is pushed already; ending it saves it, so undo can go back past it.
    if (!m_document.isGestureActive())
        return;
    endMoveGesture();
    emit moveGestureInterrupted();
}

void DrawingState::resizeFromSnapshot(const ElementPointsSnapshot& snapshot, QRectF from, QRectF to)
{
    const QRectF a = from.normalized();
    const QRectF b = to.normalized();
    // The source box must be wider and taller than 1. The negated test also rejects NaN sizes.
    if (!(a.width() > 1) || !(a.height() > 1))
        return;
    if (m_document.mapPoints(snapshot, a, b))
        emit elementsChanged(ElementsChange::replaced);
    if (!m_document.isGestureActive()) // a handle drag saves once, at its end
        saveAnnotations();
}

void DrawingState::deleteSelected()
{
    if (m_selection.isEmpty())
        return;
    // The whole deletion is one undo step. The selection is cleared even when nothing matched.
    saveStateForUndo();
    const QSet<QUuid> selected = m_selection.ids();
    if (m_document.removeIf([&selected](const DrawingElement& e) { return selected.contains(e->id); }))
        emit elementsChanged(ElementsChange::replaced);
    setSelectedElementIDs({});
    m_document.clearRedo();
    announceHistory();
    saveAnnotations();
}

void DrawingState::deleteElements(QRectF rect)
{
    saveStateForUndo();
    // Any element whose box meets rect is removed, selected or not.
    if (m_document.removeIf([&rect](const DrawingElement& e) { return boxesMeet(e.boundingBox(), rect); }))
        emit elementsChanged(ElementsChange::replaced);
    setSelectedElementIDs({});
    announceHistory();
    saveAnnotations();
}

QUuid DrawingState::addLiftedCover(QRectF rect, std::optional<QImage> image, const QColor& fillColor)
{
    // The id is returned so that the caller can later remove this one cover.
    const QUuid id = QUuid::createUuid();
    m_liftedCovers.append(LiftedCover{id, rect, std::move(image), fillColor});
    emit liftedCoversChanged();
    announceHistory();
    return id;
}

void DrawingState::removeLiftedCover(const QUuid& id)
{
    // An unknown id changes nothing and emits nothing.
    if (m_liftedCovers.removeIf([&id](const LiftedCover& cover) { return cover.id == id; }) == 0)
        return;
    emit liftedCoversChanged();
    announceHistory();
}

void DrawingState::clearLiftedCovers()
{
    if (m_liftedCovers.isEmpty())
        return;
    m_liftedCovers.clear();
    emit liftedCoversChanged();
    announceHistory();
}

// ---- The annotation file

void DrawingState::setAnnotationStore(AnnotationStore* store)
{
    // The store may outlive this state, or be replaced before it hands the drawing over.
    m_document.setStore(store, [self = QPointer<DrawingState>(this), store](const QList<DrawingElement>& elements) {
        // The pointer is null once this state is gone. The store comparison drops a hand-over from
        // a store that has since been replaced.
        DrawingState* state = self.data();
        if (state != nullptr && state->m_document.store() == store)
            emit state->savedDrawingReadAhead(elements);
    });
}

void DrawingState::saveAnnotations()
{
    m_document.save();
}

void DrawingState::loadAnnotations()
{
    // A failed or skipped load leaves the list and history untouched, and emits nothing.
    if (!m_document.load())
        return;
    emit elementsChanged(ElementsChange::replaced);
    announceHistory();
}

void DrawingState::announceHistory()
{
    const bool undoable = canUndo();
    const bool redoable = canRedo();
    // Emits only when either flag flips, so the many calls after each edit cost nothing otherwise.
    if (undoable == m_announcedCanUndo && redoable == m_announcedCanRedo)
        return;
    m_announcedCanUndo = undoable;
    m_announcedCanRedo = redoable;
    emit historyChanged();
}
