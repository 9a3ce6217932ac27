#pragma once

#include "state/DrawingElement.h"

#include <QList>

#include <functional>
#include <optional>

// Where the drawing state's saves go and its loads come from; the annotation file is the real
// one. The state checks the auto-save preference before calling either.
class AnnotationStore {
public:
    virtual ~AnnotationStore() = default;
    virtual void save(const QList<DrawingElement>& elements) = 0;
    // The stored elements, or none when there is nothing that can be read.
    virtual std::optional<QList<DrawingElement>> load() = 0;
    // False while what is stored is still what this store last wrote or read: the drawing in
    // memory already holds it, so reading it again would only replace every element.
    virtual bool changedSinceLastAccess() { return true; }
    // What a read ahead found, handed to the thread that saves and loads.
    using ReadAheadHandler = std::function<void(const QList<DrawingElement>&)>;
    // Starts reading what is stored on another thread, so that the next load() finds it decoded.
    // `decoded`, when set, is then called from the event loop of the thread that saves and loads,
    // with the elements the next load() returns while the store does not change; not for an
    // unreadable or empty drawing, nor once a save has replaced it.
    virtual void prefetch(ReadAheadHandler decoded) { (void)decoded; }
};
