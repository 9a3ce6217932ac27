#include "state/DrawingState.h"

#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "state/ColorHex.h"
#include "state/SettingsStore.h"

#include <QByteArrayView>
#include <QPointer>
#include <QRandomGenerator>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

const QString kDefaultPenColorKey = QStringLiteral("defaultPenColor");
const QString kSnapToGridKey = QStringLiteral("snapToGrid");
const QString kStraightLineAssistKey = QStringLiteral("straightLineAssist");
const QString kAutoSaveAnnotationsKey = QStringLiteral("autoSaveAnnotations");

constexpr double kMinimumEraserRadius = 24.0;
// A stored size outside the settings' ranges reads as these, as an absent one does.
static_assert(settingInfo(SettingKey::defaultThickness).numberDefault == 3.0);
static_assert(settingInfo(SettingKey::gridSize).numberDefault == 20.0);

// A random (version 4) identifier from Qt's seeded generator. QUuid::createUuid() asks the
// system's entropy source for each one, which costs more than the rest of a stroke's point.
QUuid freshId()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::global()->fillRange(words.data(), qsizetype(words.size()));
    // On the stack: the preview takes a fresh id with every point.
    std::array<char, sizeof(words)> bytes;
    std::memcpy(bytes.data(), words.data(), sizeof(words));
    bytes[6] = char((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = char((bytes[8] & 0x3f) | 0x80); // the RFC 4122 variant
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

double snap(double value, double grid)
{
    return grid * std::round(value / grid); // std::round takes halves away from zero
}

// Closed intervals, so a box of zero width or height (a point, a level line) still meets a band.
bool boxesMeet(const QRectF& box, const QRectF& band)
{
    const QRectF a = box.normalized();
    const QRectF b = band.normalized();
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

bool isLaser(const DrawingElement& element)
{
    return element->tool == DrawingTool::laserPointer;
}

} // namespace

DrawingState::DrawingState(Preferences& preferences, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_scheduler(scheduler)
{
    const auto storedColor = m_preferences.stringValue(kDefaultPenColorKey);
    const auto parsed = storedColor ? colorFromHex(*storedColor) : std::nullopt;
    m_selectedColor = parsed ? *parsed : *colorFromHex(std::get<QString>(settingDefault(SettingKey::defaultPenColor)));
    m_strokeThickness = storedSettingNumber(m_preferences, SettingKey::defaultThickness);
    saveStateForUndo();
    m_announcedCanUndo = canUndo();
    m_announcedCanRedo = canRedo();
}

DrawingState::~DrawingState() = default;

void DrawingState::setSelectedColor(const QColor& color)
{
    if (color == m_selectedColor)
        return;
    m_selectedColor = color;
    emit selectedColorChanged(m_selectedColor);
}

void DrawingState::setStrokeThickness(double thickness)
{
    if (thickness == m_strokeThickness)
        return;
    m_strokeThickness = thickness;
    emit strokeThicknessChanged(m_strokeThickness);
}

void DrawingState::setIsFilled(bool filled)
{
    if (filled == m_isFilled)
        return;
    m_isFilled = filled;
    emit isFilledChanged(m_isFilled);
}

void DrawingState::setSelectedElementIDs(const QSet<QUuid>& ids)
{
    if (ids == m_selectedElementIDs)
        return;
    m_selectedElementIDs = ids;
    emit selectedElementIDsChanged();
}

void DrawingState::setSelectionRubberBand(std::optional<QRectF> band)
{
    if (band == m_selectionRubberBand)
        return;
    m_selectionRubberBand = band;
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
    return m_history.canUndo();
}

bool DrawingState::canRedo() const
{
    return m_history.canRedo() || !m_liftedCovers.isEmpty();
}

std::optional<QRectF> DrawingState::selectedBoundingBox() const
{
    if (m_selectedElementIDs.isEmpty())
        return std::nullopt;
    std::optional<QRectF> result;
    for (const DrawingElement& element : m_elements) {
        if (!m_selectedElementIDs.contains(element->id))
            continue;
        const QRectF box = element.boundingBox();
        if (!result) {
            result = box;
            continue;
        }
        // QRectF::united skips empty rectangles; a zero-size box must count as its point.
        const double left = std::min(result->left(), box.left());
        const double top = std::min(result->top(), box.top());
        const double right = std::max(result->right(), box.right());
        const double bottom = std::max(result->bottom(), box.bottom());
        result = QRectF(left, top, right - left, bottom - top);
    }
    return result;
}

bool DrawingState::selectedElementsAreAllText() const
{
    if (m_selectedElementIDs.isEmpty())
        return false;
    bool any = false;
    for (const DrawingElement& element : m_elements) {
        if (!m_selectedElementIDs.contains(element->id))
            continue;
        if (element->tool != DrawingTool::text)
            return false;
        any = true;
    }
    return any;
}

// ---- Strokes

void DrawingState::startDrawing(QPointF point)
{
    if (m_isDrawing)
        return;
    // The list now shares its storage with the snapshot: copy it once at the press, with room
    // for the stroke's preview, so the points of the stroke never pay for the size of the drawing.
    // The dropped snapshot's storage holds mostly the same elements: writing the list over it
    // skips their reference counts, where a fresh copy would touch every element.
    QList<DrawingElement> storage = m_history.push(m_elements);
    if (storage.isDetached()) {
        // No reserve(): it copies even a list of its own, where growing moves its bytes.
        storage.resize(std::min(storage.size(), m_elements.size()));
        std::copy(m_elements.cbegin(), m_elements.cbegin() + storage.size(), storage.begin());
        storage.append(m_elements.cbegin() + storage.size(), m_elements.cend());
        m_elements = std::move(storage);
    } else {
        m_elements.reserve(m_elements.size() + 1);
    }
    m_currentStroke = {point};
    m_strokeTool = m_selectedTool;
    m_isDrawing = true;
    m_strokeStartUtc = m_scheduler.now().toUTC();
    m_strokeStartMs = m_scheduler.monotonicMs();
    announceHistory();
}

void DrawingState::continueDrawing(QPointF point)
{
    if (!m_isDrawing)
        return;
    const QPointF assisted = applyDrawingAssistance(point);
    m_currentStroke.append(assisted);
    updateCurrentElement(assisted);
}

const DrawingState::Assistance& DrawingState::assistance()
{
    // Looking the keys up in the store for every point costs more than the rest of the point.
    const quint64 revision = m_preferences.revision();
    if (!m_assistance || m_assistance->revision != revision) {
        const bool snapOn = m_preferences.boolValue(kSnapToGridKey);
        m_assistance
            = Assistance{revision, snapOn, snapOn ? storedSettingNumber(m_preferences, SettingKey::gridSize) : 0.0,
                m_preferences.boolValue(kStraightLineAssistKey)};
    }
    return *m_assistance;
}

QPointF DrawingState::applyDrawingAssistance(QPointF point)
{
    QPointF result = point;
    const Assistance& assist = assistance();
    if (assist.snapToGrid)
        result = QPointF(snap(result.x(), assist.gridSize), snap(result.y(), assist.gridSize));
    m_strokeCutBack = false;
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
    const bool onlyTheEndChanged = removeTempElement();
    const DrawingElement element = createDrawingElement();
    m_elements.append(element);
    m_currentStroke = {}; // clear() would keep a buffer of the stroke's size
    m_isDrawing = false;
    m_history.clearRedo();
    emit elementsChanged(onlyTheEndChanged ? ElementsChange::appended : ElementsChange::replaced);
    announceHistory();
    if (element->tool == DrawingTool::blurBrush)
        emit applyBlurEffect(element);
    else if (element->tool == DrawingTool::laserPointer)
        scheduleLaserPointerFade(element);
    saveAnnotations();
}

void DrawingState::addTextElement(QPointF topLeft, const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    saveStateForUndo();
    ElementFields fields;
    fields.id = QUuid::createUuid();
    fields.tool = DrawingTool::text;
    fields.points = {topLeft};
    fields.color = m_selectedColor;
    fields.thickness = m_strokeThickness;
    fields.opacity = 1.0;
    fields.timestamp = m_scheduler.now();
    fields.text = text;
    m_elements.append(DrawingElement(std::move(fields)));
    m_history.clearRedo();
    emit elementsChanged(ElementsChange::appended);
    announceHistory();
    saveAnnotations();
}

bool DrawingState::removeTempElement()
{
    if (!m_tempElementID)
        return true;
    const QUuid id = *m_tempElementID;
    m_tempElementID.reset();
    if (!m_elements.isEmpty() && m_elements.constLast()->id == id) {
        m_elements.removeLast();
        return true;
    }
    // Something replaced the list under the stroke; the preview may sit anywhere or be gone.
    const bool removed = removeElementsIf([&id](const DrawingElement& e) { return e->id == id; });
    return !removed;
}

// Reading the local time costs a time-zone lookup (a file system call) each time, too slow for
// every point; the preview advances a UTC copy of the stroke's start by the monotonic clock.
QDateTime DrawingState::previewTimestamp() const
{
    return m_strokeStartUtc.addMSecs(m_scheduler.monotonicMs() - m_strokeStartMs);
}

ElementFields DrawingState::newElementFields(const QDateTime& timestamp) const
{
    ElementFields fields;
    fields.id = freshId();
    // A stroke keeps the tool it began with: a tool switched mid-drag applies to the next one.
    const DrawingTool tool = m_isDrawing ? m_strokeTool : m_selectedTool;
    fields.tool = tool;
    fields.color = m_selectedColor;
    fields.thickness = m_strokeThickness;
    fields.opacity = defaultOpacity(tool);
    fields.timestamp = timestamp;
    if (isFillable(tool))
        fields.isFilled = m_isFilled;
    switch (toolInfo(tool).extra) {
    case ElementExtra::none:
        break;
    case ElementExtra::markerTexture:
        fields.textureType = TextureType::marker;
        break;
    case ElementExtra::blurRadius:
        fields.blurRadius = 2.0 * m_strokeThickness;
        break;
    case ElementExtra::laserGlow:
        fields.glowIntensity = 1.5 * m_strokeThickness;
        fields.animationSpeed = 1.0;
        break;
    }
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
    const bool previewOnTop
        = m_tempElementID && !m_elements.isEmpty() && m_elements.constLast()->id == *m_tempElementID;
    if (!previewOnTop) {
        const bool onlyTheEndChanged = removeTempElement();
        ElementFields fields = newElementFields(previewTimestamp());
        // A copy of its own, so the stroke and the preview each grow without detaching.
        fields.points = QList<QPointF>(m_currentStroke.cbegin(), m_currentStroke.cend());
        m_tempElementID = fields.id;
        m_elements.append(DrawingElement(std::move(fields)));
        emit elementsChanged(onlyTheEndChanged ? ElementsChange::previewChanged : ElementsChange::replaced);
        return;
    }
    ElementFields& fields = m_elements.last().edit();
    QList<QPointF> points = std::move(fields.points);
    fields = newElementFields(previewTimestamp());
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
    m_scheduler.after(std::chrono::milliseconds(kLaserLifetimeMs), this, [this, id] {
        if (removeElementsIf([&id](const DrawingElement& e) { return e->id == id; }))
            emit elementsChanged(ElementsChange::replaced);
    });
}

void DrawingState::selectTool(DrawingTool tool)
{
    m_toolThicknesses.insert(m_selectedTool, m_strokeThickness);
    const bool changed = tool != m_selectedTool;
    m_selectedTool = tool;
    const auto remembered = m_toolThicknesses.constFind(tool);
    const double thickness = remembered != m_toolThicknesses.constEnd()
        ? *remembered
        : storedSettingNumber(m_preferences, SettingKey::defaultThickness);
    if (changed)
        emit selectedToolChanged(m_selectedTool);
    setStrokeThickness(thickness);
    emit toolChanged(tool);
}

void DrawingState::saveStateForUndo()
{
    m_history.push(m_elements);
}

// ---- Editing

void DrawingState::beginEraseStroke()
{
    saveStateForUndo();
    m_history.clearRedo();
    announceHistory();
}

void DrawingState::eraseAt(QPointF point)
{
    const double radius = std::max(kMinimumEraserRadius, 3.0 * m_strokeThickness);
    if (removeElementsIf([&](const DrawingElement& e) { return e.contains(point, radius); }))
        emit elementsChanged(ElementsChange::replaced);
}

void DrawingState::endEraseStroke()
{
    saveAnnotations();
}

void DrawingState::undo()
{
    interruptMoveGesture();
    if (!m_history.canUndo())
        return;
    emit willUndo();
    // A listener may have changed the history.
    if (auto snapshot = m_history.undo(m_elements))
        restoreSnapshot(std::move(*snapshot));
}

void DrawingState::redo()
{
    interruptMoveGesture();
    emit willRedo();
    auto snapshot = m_history.redo(m_elements);
    if (!snapshot) {
        announceHistory(); // a listener may have put the lifted covers away
        return;
    }
    restoreSnapshot(std::move(*snapshot));
}

// Laser strokes are left out: a snapshot taken during a laser's short life would otherwise bring
// it back with no removal scheduled.
void DrawingState::restoreSnapshot(QList<DrawingElement> snapshot)
{
    if (std::any_of(snapshot.cbegin(), snapshot.cend(), isLaser))
        snapshot.removeIf(isLaser);
    setElements(std::move(snapshot), ElementsChange::replaced);
    announceHistory();
    saveAnnotations();
}

void DrawingState::clearAll()
{
    emit willClearAll();
    saveStateForUndo();
    m_history.clearRedo();
    setElements({}, ElementsChange::replaced);
    announceHistory();
    saveAnnotations();
}

std::optional<DrawingElement> DrawingState::hitTest(QPointF point, double threshold) const
{
    for (auto it = m_elements.crbegin(); it != m_elements.crend(); ++it)
        if (it->contains(point, threshold))
            return *it;
    return std::nullopt;
}

void DrawingState::clearSelection()
{
    setSelectedElementIDs({});
}

void DrawingState::selectElements(QRectF rect)
{
    QSet<QUuid> ids;
    for (const DrawingElement& element : m_elements)
        if (boxesMeet(element.boundingBox(), rect))
            ids.insert(element->id);
    setSelectedElementIDs(ids);
}

void DrawingState::moveSelected(QPointF offset)
{
    if (m_selectedElementIDs.isEmpty())
        return;
    if (m_history.stepForEdit(m_elements))
        announceHistory();
    bool moved = false;
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        if (!m_selectedElementIDs.contains(m_elements.at(i)->id))
            continue;
        for (QPointF& p : m_elements[i].edit().points)
            p += offset;
        moved = true;
    }
    if (moved)
        emit elementsChanged(ElementsChange::replaced);
    if (!m_history.isGestureActive())
        saveAnnotations();
}

void DrawingState::beginMoveGesture()
{
    if (m_history.isGestureActive())
        endMoveGesture(); // a gesture that was never ended still gets its save
    if (m_history.beginGesture(m_elements, !m_selectedElementIDs.isEmpty()))
        announceHistory();
}

void DrawingState::endMoveGesture()
{
    if (m_history.endGesture())
        saveAnnotations();
}

void DrawingState::interruptMoveGesture()
{
    // The gesture's one step is pushed already; ending it saves it, so undo can go back past it.
    if (!m_history.isGestureActive())
        return;
    endMoveGesture();
    emit moveGestureInterrupted();
}

void DrawingState::resizeFromSnapshot(const ElementPointsSnapshot& snapshot, QRectF from, QRectF to)
{
    const QRectF a = from.normalized();
    const QRectF b = to.normalized();
    if (!(a.width() > 1) || !(a.height() > 1))
        return;
    QHash<QUuid, qsizetype> indexOf;
    indexOf.reserve(m_elements.size());
    for (qsizetype i = m_elements.size() - 1; i >= 0; --i)
        indexOf.insert(m_elements.at(i)->id, i); // the first element wins for a repeated id
    bool changed = false;
    for (const auto& [id, points] : snapshot) {
        const auto found = indexOf.constFind(id);
        if (found == indexOf.constEnd())
            continue;
        QList<QPointF> mapped;
        mapped.reserve(points.size());
        for (const QPointF& p : points)
            mapped.append({b.left() + (p.x() - a.left()) / a.width() * b.width(),
                b.top() + (p.y() - a.top()) / a.height() * b.height()});
        m_elements[*found].edit().points = std::move(mapped);
        changed = true;
    }
    if (changed)
        emit elementsChanged(ElementsChange::replaced);
    if (!m_history.isGestureActive()) // a handle drag saves once, at its end
        saveAnnotations();
}

void DrawingState::deleteSelected()
{
    if (m_selectedElementIDs.isEmpty())
        return;
    saveStateForUndo();
    const QSet<QUuid> selected = m_selectedElementIDs;
    if (removeElementsIf([&selected](const DrawingElement& e) { return selected.contains(e->id); }))
        emit elementsChanged(ElementsChange::replaced);
    setSelectedElementIDs({});
    m_history.clearRedo();
    announceHistory();
    saveAnnotations();
}

void DrawingState::deleteElements(QRectF rect)
{
    saveStateForUndo();
    if (removeElementsIf([&rect](const DrawingElement& e) { return boxesMeet(e.boundingBox(), rect); }))
        emit elementsChanged(ElementsChange::replaced);
    setSelectedElementIDs({});
    announceHistory();
    saveAnnotations();
}

QUuid DrawingState::addLiftedCover(QRectF rect, std::optional<QImage> image, const QColor& fillColor)
{
    const QUuid id = QUuid::createUuid();
    m_liftedCovers.append(LiftedCover{id, rect, std::move(image), fillColor});
    emit liftedCoversChanged();
    announceHistory();
    return id;
}

void DrawingState::removeLiftedCover(const QUuid& id)
{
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
    m_annotationStore = store;
    if (!m_annotationStore || !m_preferences.boolValue(kAutoSaveAnnotationsKey))
        return;
    // The store may outlive this state, or be replaced before it hands the drawing over.
    m_annotationStore->prefetch([self = QPointer<DrawingState>(this), store](const QList<DrawingElement>& elements) {
        DrawingState* state = self.data();
        if (state != nullptr && state->m_annotationStore == store)
            emit state->savedDrawingReadAhead(elements);
    });
}

void DrawingState::saveAnnotations()
{
    if (m_annotationStore && m_preferences.boolValue(kAutoSaveAnnotationsKey))
        m_annotationStore->save(m_elements);
}

void DrawingState::loadAnnotations()
{
    if (!m_annotationStore || !m_preferences.boolValue(kAutoSaveAnnotationsKey))
        return;
    // The file is ours alone: once read or written, the drawing already is what it holds.
    if (!m_annotationStore->changedSinceLastAccess())
        return;
    auto loaded = m_annotationStore->load();
    if (!loaded || loaded->isEmpty())
        return;
    saveStateForUndo();
    setElements(std::move(*loaded), ElementsChange::replaced);
    announceHistory();
}

// ---- Helpers

void DrawingState::setElements(QList<DrawingElement> elements, ElementsChange change)
{
    m_elements = std::move(elements);
    emit elementsChanged(change);
}

bool DrawingState::removeElementsIf(const std::function<bool(const DrawingElement&)>& matches)
{
    // Look first, so a miss never detaches a list shared with the undo history.
    const auto first = std::find_if(m_elements.cbegin(), m_elements.cend(), matches);
    if (first == m_elements.cend())
        return false;
    const qsizetype from = first - m_elements.cbegin();
    QList<DrawingElement> kept;
    kept.reserve(m_elements.size() - 1);
    for (qsizetype i = 0; i < from; ++i)
        kept.append(m_elements.at(i));
    for (qsizetype i = from + 1; i < m_elements.size(); ++i)
        if (!matches(m_elements.at(i)))
            kept.append(m_elements.at(i));
    m_elements = std::move(kept);
    return true;
}

void DrawingState::announceHistory()
{
    const bool undoable = canUndo();
    const bool redoable = canRedo();
    if (undoable == m_announcedCanUndo && redoable == m_announcedCanRedo)
        return;
    m_announcedCanUndo = undoable;
    m_announcedCanRedo = redoable;
    emit historyChanged();
}
