#include "platform/InMemoryPreferences.h"
#include "platform/ManualScheduler.h"
#include "state/AnnotationFile.h"
#include "state/DrawingState.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <thread>

// The drawing state saving into the real annotation file, and a "next start" reading it back.
class AnnotationSaving : public ::testing::Test {
protected:
    AnnotationSaving()
    {
        prefs.setBool(QStringLiteral("autoSaveAnnotations"), true);
        start();
    }

    void start()
    {
        state.reset();
        file = std::make_unique<AnnotationFile>(dir.path());
        state = std::make_unique<DrawingState>(prefs, clock);
        state->setAnnotationStore(file.get());
    }

    // Quit (flushing what is pending) and start again, loading as a canvas does when it appears.
    void restart()
    {
        state.reset();
        file.reset();
        start();
        state->loadAnnotations();
    }

    void draw(DrawingTool tool, std::initializer_list<QPointF> points)
    {
        state->selectTool(tool);
        auto it = points.begin();
        state->startDrawing(*it);
        for (++it; it != points.end(); ++it)
            state->continueDrawing(*it);
        state->finishStroke();
    }

    QByteArray content()
    {
        file->flush();
        QFile f(dir.filePath(QStringLiteral("annotations.json")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QList<DrawingTool> tools() const
    {
        QList<DrawingTool> result;
        for (const DrawingElement& e : state->elements())
            result.append(e->tool);
        return result;
    }

    QTemporaryDir dir;
    InMemoryPreferences prefs;
    ManualScheduler clock;
    std::unique_ptr<AnnotationFile> file;
    std::unique_ptr<DrawingState> state;
};

TEST_F(AnnotationSaving, ErasedStrokesStayErasedAfterARestart)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    draw(DrawingTool::line, {{300, 300}, {400, 300}});
    state->beginEraseStroke();
    state->eraseAt({15, 10});
    state->endEraseStroke();
    restart();
    EXPECT_EQ(tools(), QList<DrawingTool>{DrawingTool::line});
}

TEST_F(AnnotationSaving, UndoAndRedoAreWhatTheNextStartShows)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    draw(DrawingTool::arrow, {{50, 50}, {90, 90}});
    state->undo();
    restart();
    EXPECT_EQ(tools(), QList<DrawingTool>{DrawingTool::pen});

    draw(DrawingTool::rectangle, {{1, 1}, {9, 9}});
    state->undo();
    state->redo();
    restart();
    EXPECT_EQ(tools(), (QList<DrawingTool>{DrawingTool::pen, DrawingTool::rectangle}));
}

TEST_F(AnnotationSaving, ClearAllThenUndoKeepsTheDrawing)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    draw(DrawingTool::highlighter, {{10, 50}, {20, 50}});
    state->clearAll();
    EXPECT_EQ(content(), QByteArray("[]"));
    state->undo();
    restart();
    EXPECT_EQ(tools(), (QList<DrawingTool>{DrawingTool::pen, DrawingTool::highlighter}));
}

TEST_F(AnnotationSaving, AnEmptyFileLoadsNothingAndPushesNoSnapshot)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    state->clearAll();
    restart();
    EXPECT_TRUE(state->elements().isEmpty());
    EXPECT_EQ(state->undoStack().size(), 1); // the construction's snapshot only
}

TEST_F(AnnotationSaving, LaserStrokesAreNotSaved)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    draw(DrawingTool::laserPointer, {{30, 30}, {40, 40}});
    restart();
    EXPECT_EQ(tools(), QList<DrawingTool>{DrawingTool::pen});
}

TEST_F(AnnotationSaving, AMarkerStrokeComesBackWithoutItsTexture)
{
    draw(DrawingTool::marker, {{10, 10}, {20, 10}});
    ASSERT_TRUE(state->elements().first()->textureType.has_value());
    restart();
    ASSERT_EQ(tools(), QList<DrawingTool>{DrawingTool::marker});
    EXPECT_EQ(state->elements().first()->textureType, std::nullopt);
    EXPECT_EQ(state->elements().first()->opacity, 0.8);
}

TEST_F(AnnotationSaving, TheFileIsReadAgainOnlyWhenSomethingElseChangedIt)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    restart();
    ASSERT_EQ(tools(), QList<DrawingTool>{DrawingTool::pen});
    const auto afterFirstRead = state->undoStack().size();
    state->loadAnnotations(); // a second display's canvas
    EXPECT_EQ(state->undoStack().size(), afterFirstRead) << "what was just read is not read again";

    draw(DrawingTool::line, {{1, 1}, {5, 5}});
    content(); // our own save is on disk
    const auto afterOwnWrite = state->undoStack().size();
    state->loadAnnotations();
    EXPECT_EQ(state->undoStack().size(), afterOwnWrite) << "what was just written is not read back";

    // Another copy of the program, or a restored backup, replaced the file.
    QFile other(dir.filePath(QStringLiteral("annotations.json")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ElementFields rectangle;
    rectangle.tool = DrawingTool::rectangle;
    rectangle.points = {{0, 0}, {9, 9}};
    other.write(AnnotationFile::encode({DrawingElement(rectangle)}));
    other.close();
    state->loadAnnotations();
    EXPECT_EQ(tools(), QList<DrawingTool>{DrawingTool::rectangle});
    EXPECT_EQ(state->undoStack().size(), afterOwnWrite + 1);
}

// Until the store's read ahead is done, or a second has gone by.
bool readAheadDone(const AnnotationFile& file)
{
    for (int i = 0; i < 1000 && file.readCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return file.readCount() > 0;
}

TEST_F(AnnotationSaving, TheDrawingIsReadAheadAtStartAndTheFirstCanvasTakesIt)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    draw(DrawingTool::arrow, {{1, 1}, {50, 50}});
    content();
    state.reset();
    file.reset();
    start(); // no canvas yet: the store alone reads the file
    ASSERT_TRUE(readAheadDone(*file));
    EXPECT_TRUE(state->elements().isEmpty()) << "the drawing waits for a canvas";
    const auto snapshots = state->undoStack().size();

    state->loadAnnotations();
    EXPECT_EQ(tools(), (QList<DrawingTool>{DrawingTool::pen, DrawingTool::arrow}));
    EXPECT_EQ(state->undoStack().size(), snapshots + 1) << "one undo step";
    state->loadAnnotations(); // a second display's canvas
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
    EXPECT_EQ(file->readCount(), 1) << "the file is read once";
}

TEST_F(AnnotationSaving, AFileChangedAfterTheReadAheadIsReadAgain)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    content();
    state.reset();
    file.reset();
    start();
    ASSERT_TRUE(readAheadDone(*file));
    ElementFields rectangle;
    rectangle.tool = DrawingTool::rectangle;
    rectangle.points = {{0, 0}, {9, 9}};
    QFile other(dir.filePath(QStringLiteral("annotations.json")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
    other.write(AnnotationFile::encode({DrawingElement(rectangle), DrawingElement(rectangle)}));
    other.close();

    state->loadAnnotations();
    EXPECT_EQ(tools(), (QList<DrawingTool>{DrawingTool::rectangle, DrawingTool::rectangle}));
    EXPECT_EQ(file->readCount(), 2);
}

TEST_F(AnnotationSaving, ASaveBeforeTheFirstCanvasWinsOverWhatWasReadAhead)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    content();
    state.reset();
    file.reset();
    start();
    ASSERT_TRUE(readAheadDone(*file));
    draw(DrawingTool::line, {{1, 1}, {5, 5}}); // a change before any canvas showed
    content();
    state->loadAnnotations();
    EXPECT_EQ(tools(), QList<DrawingTool>{DrawingTool::line}) << "the drawing in memory is the newer one";
    EXPECT_NE(content().indexOf("line"), -1);
    EXPECT_EQ(content().indexOf("pen"), -1);
}

TEST_F(AnnotationSaving, WithAutoSaveOffNothingIsWrittenOrRead)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    const QByteArray saved = content();
    prefs.setBool(QStringLiteral("autoSaveAnnotations"), false);
    draw(DrawingTool::line, {{1, 1}, {5, 5}});
    state->clearAll();
    EXPECT_EQ(content(), saved);
    restart();
    EXPECT_TRUE(state->elements().isEmpty());
    EXPECT_EQ(file->readCount(), 0) << "not even read ahead";
}
