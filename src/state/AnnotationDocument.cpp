#include "state/AnnotationDocument.h"

#include "platform/Preferences.h"

#include <QHash>

#include <algorithm>

namespace {

const QString kAutoSaveAnnotationsKey = QStringLiteral("autoSaveAnnotations");

bool isFading(const DrawingElement& element)
{
    return fadesAway(element->tool);
}

} // namespace

AnnotationDocument::AnnotationDocument(Preferences& preferences)
    : m_preferences(preferences)
{
}

std::optional<DrawingElement> AnnotationDocument::topmostAt(QPointF point, double threshold) const
{
    for (auto it = m_elements.crbegin(); it != m_elements.crend(); ++it)
        if (it->contains(point, threshold))
            return *it;
    return std::nullopt;
}

void AnnotationDocument::beginStroke()
{
    // The list now shares its storage with the step: copy it once at the press. The dropped
    // step's storage holds mostly the same elements: writing the list over it skips their
    // reference counts, where a fresh copy would touch every element.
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
}

bool AnnotationDocument::undo()
{
    return bringBack(m_history.undo(m_elements));
}

bool AnnotationDocument::redo()
{
    return bringBack(m_history.redo(m_elements));
}

bool AnnotationDocument::bringBack(std::optional<QList<DrawingElement>> step)
{
    if (!step)
        return false;
    if (std::any_of(step->cbegin(), step->cend(), isFading))
        step->removeIf(isFading);
    m_elements = std::move(*step);
    return true;
}

bool AnnotationDocument::removeIf(const std::function<bool(const DrawingElement&)>& matches)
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

bool AnnotationDocument::translate(const QSet<QUuid>& ids, QPointF offset)
{
    bool moved = false;
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        if (!ids.contains(m_elements.at(i)->id))
            continue;
        for (QPointF& p : m_elements[i].edit().points)
            p += offset;
        moved = true;
    }
    return moved;
}

bool AnnotationDocument::mapPoints(const ElementPointsSnapshot& snapshot, QRectF from, QRectF to)
{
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
            mapped.append({to.left() + (p.x() - from.left()) / from.width() * to.width(),
                to.top() + (p.y() - from.top()) / from.height() * to.height()});
        m_elements[*found].edit().points = std::move(mapped);
        changed = true;
    }
    return changed;
}

bool AnnotationDocument::autoSaves() const
{
    return m_store != nullptr && m_preferences.boolValue(kAutoSaveAnnotationsKey);
}

void AnnotationDocument::setStore(AnnotationStore* store, AnnotationStore::ReadAheadHandler readAhead)
{
    m_store = store;
    if (autoSaves())
        m_store->prefetch(std::move(readAhead));
}

void AnnotationDocument::save()
{
    if (autoSaves())
        m_store->save(m_elements);
}

bool AnnotationDocument::load()
{
    // The file is ours alone: once read or written, the drawing already is what it holds.
    if (!autoSaves() || !m_store->changedSinceLastAccess())
        return false;
    auto loaded = m_store->load();
    if (!loaded || loaded->isEmpty())
        return false;
    saveStep();
    m_elements = std::move(*loaded);
    return true;
}
