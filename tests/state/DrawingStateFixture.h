#pragma once

#include "platform/InMemoryPreferences.h"
#include "platform/ManualScheduler.h"
#include "state/AnnotationStore.h"
#include "state/DrawingState.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

// Records what the drawing state saves and hands back what a test wants loaded.
class FakeAnnotationStore final : public AnnotationStore {
public:
    void save(const QList<DrawingElement>& elements) override
    {
        ++saveCount;
        lastSaved = elements;
    }
    std::optional<QList<DrawingElement>> load() override
    {
        ++loadCount;
        return toLoad;
    }

    int saveCount = 0;
    int loadCount = 0;
    QList<DrawingElement> lastSaved;
    std::optional<QList<DrawingElement>> toLoad;
};

// A drawing state on in-memory preferences, a manual clock and a fake annotation file,
// with auto-save on so every save shows up in `store.saveCount`.
class DrawingStateTest : public ::testing::Test {
protected:
    DrawingStateTest()
    {
        prefs.setBool(QStringLiteral("autoSaveAnnotations"), true);
        state = std::make_unique<DrawingState>(prefs, clock);
        state->setAnnotationStore(&store);
    }

    // A whole stroke of the current tool (or of `tool`) through the overlay's three calls.
    void draw(std::initializer_list<QPointF> points)
    {
        auto it = points.begin();
        state->startDrawing(*it);
        for (++it; it != points.end(); ++it)
            state->continueDrawing(*it);
        state->finishStroke();
    }
    void draw(DrawingTool tool, std::initializer_list<QPointF> points)
    {
        state->selectTool(tool);
        draw(points);
    }

    QList<QUuid> ids() const
    {
        QList<QUuid> result;
        for (const DrawingElement& e : state->elements())
            result.append(e->id);
        return result;
    }

    InMemoryPreferences prefs;
    ManualScheduler clock;
    FakeAnnotationStore store;
    std::unique_ptr<DrawingState> state;
};
