/*
 * Tests that a DrawingState wired to a real AnnotationFile in a temporary directory keeps the file
 * in step with strokes, erasing, undo, redo and clearing. A fresh state and file over the same
 * directory stand for the next start and must get that drawing back. The fixture destroys and
 * rebuilds both objects to act out quitting and starting, and content() flushes the file before
 * reading its raw bytes. The later tests cover the file's read ahead: a background read at start,
 * announced on the event loop and taken by the first loadAnnotations unless the file or the
 * drawing changed since.
 */
#include "platform/InMemoryPreferences.h"
#include "platform/ManualScheduler.h"
#include "state/AnnotationFile.h"
#include "state/DrawingState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <thread>

// The drawing state saving into the real annotation file, and a "next start" reading it back.
class AnnotationSaving : public ::testing::Test {
protected:
    AnnotationSaving()
    {
        // This is set before start() so the first state already saves. prefs outlives every
        // restart, so a test that turns auto-save off keeps it off for the next start too.
        prefs.setBool(QStringLiteral("autoSaveAnnotations"), true);
        start();
    }

    void start()
    {
        // The old state goes before its store is replaced, because it holds a plain pointer to the
        // file it was given.
        state.reset();
        file = std::make_unique<AnnotationFile>(dir.path(), wallClock);
        state = std::make_unique<DrawingState>(prefs, clock);
        state->setAnnotationStore(file.get());
    }

    // Quit once the drawing is on disk and start again, with no canvas shown yet.
    void startWithoutCanvas()
    {
        // Flushing first puts the drawing on disk before the state and file are destroyed, so the
        // next start has something to read ahead.
        content();
        state.reset();
        file.reset();
        start();
    }

    // Quit (flushing what is pending) and start again, loading as a canvas does when it appears.
    void restart()
    {
        // The state is destroyed before the file, so the store it points to still exists while the
        // state goes.
        state.reset();
        file.reset();
        start();
        // Loading straight away plays the part of a canvas appearing on the next start.
        // startWithoutCanvas leaves this step out so the read ahead can be tested on its own.
        state->loadAnnotations();
    }

    void draw(DrawingTool tool, std::initializer_list<QPointF> points)
    {
        state->selectTool(tool);
        // The list must hold at least one point, because the first is dereferenced without a
        // check. That point starts the stroke and each later point extends it.
        auto it = points.begin();
        state->startDrawing(*it);
        for (++it; it != points.end(); ++it)
            state->continueDrawing(*it);
        state->finishStroke();
    }

    QByteArray content()
    {
        // Flushing first puts pending saves on disk. A missing or unopenable file reads as an
        // empty array.
        file->flush();
        QFile f(dir.filePath(QStringLiteral("annotations.json")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QList<DrawingTool> tools() const
    {
        // Tools in drawing order are enough to tell which elements came back and in what order.
        QList<DrawingTool> result;
        for (const DrawingElement& e : state->elements())
            result.append(e->tool);
        return result;
    }

    // Members are destroyed in reverse order of declaration, so the directory, declared first, is
    // removed only after the file and state are gone.
    QTemporaryDir dir;
    InMemoryPreferences prefs;
    ManualScheduler clock;
    MainLoopScheduler wallClock;
    std::unique_ptr<AnnotationFile> file;
    std::unique_ptr<DrawingState> state;
};

TEST_F(AnnotationSaving, ErasedStrokesStayErasedAfterARestart)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    draw(DrawingTool::line, {{300, 300}, {400, 300}});
    state->beginEraseStroke();
    // The eraser at (15, 10) lies on the pen stroke from (10, 10) to (20, 10), so only the line
    // far away at y 300 should survive the restart.
    state->eraseAt({15, 10});
    state->endEraseStroke();
    restart();
    EXPECT_EQ(tools(), QList<DrawingTool>{DrawingTool::line});
}

TEST_F(AnnotationSaving, UndoAndRedoAreWhatTheNextStartShows)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    draw(DrawingTool::arrow, {{50, 50}, {90, 90}});
    // The arrow is undone before quitting, so the file must hold what undo left, not the last
    // stroke drawn.
    state->undo();
    restart();
    EXPECT_EQ(tools(), QList<DrawingTool>{DrawingTool::pen});

    draw(DrawingTool::rectangle, {{1, 1}, {9, 9}});
    state->undo();
    state->redo();
    // Undo then redo brings the rectangle back, and this second restart checks that the redo was
    // saved too.
    restart();
    EXPECT_EQ(tools(), (QList<DrawingTool>{DrawingTool::pen, DrawingTool::rectangle}));
}

TEST_F(AnnotationSaving, ClearAllThenUndoKeepsTheDrawing)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    draw(DrawingTool::highlighter, {{10, 50}, {20, 50}});
    state->clearAll();
    // Clearing writes an empty list at once. The undo that follows must write both strokes back,
    // or the restart would find nothing.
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
    // Loading an empty list neither replaces the drawing nor adds an undo step, so only the
    // snapshot taken when the state was built remains.
    EXPECT_EQ(state->undoStack().size(), 1); // the construction's snapshot only
}

TEST_F(AnnotationSaving, LaserStrokesAreNotSaved)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    // The laser stroke is drawn like any other but must be left out of the file.
    draw(DrawingTool::laserPointer, {{30, 30}, {40, 40}});
    restart();
    EXPECT_EQ(tools(), QList<DrawingTool>{DrawingTool::pen});
}

TEST_F(AnnotationSaving, AMarkerStrokeComesBackWithoutItsTexture)
{
    draw(DrawingTool::marker, {{10, 10}, {20, 10}});
    // A fresh marker stroke carries a texture, so the missing texture after the restart shows it
    // was dropped in saving rather than never set.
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
    // Counting undo snapshots tells a real reload from a skipped one, since each load that
    // replaces the drawing adds one.
    const auto afterFirstRead = state->undoStack().size();
    state->loadAnnotations(); // a second display's canvas
    EXPECT_EQ(state->undoStack().size(), afterFirstRead) << "what was just read is not read again";

    draw(DrawingTool::line, {{1, 1}, {5, 5}});
    // The line's save is forced onto disk before loading, so a skipped load shows the store
    // recognises its own write, not merely a write still pending.
    content(); // our own save is on disk
    const auto afterOwnWrite = state->undoStack().size();
    state->loadAnnotations();
    EXPECT_EQ(state->undoStack().size(), afterOwnWrite) << "what was just written is not read back";

    // Another copy of the program, or a restored backup, replaced the file.
    QFile other(dir.filePath(QStringLiteral("annotations.json")));
    // The file is truncated and rewritten from outside the store. This time the load must take it,
    // leaving one rectangle and one more undo step.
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
    // Polls readCount every millisecond, at most 1000 times, so it waits about a second at worst.
    // The result tells the caller whether any read happened, so a test can fail instead of
    // hanging.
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
    // No loadAnnotations call follows, so any read counted below comes from the file's own read
    // ahead.
    start(); // no canvas yet: the store alone reads the file
    ASSERT_TRUE(readAheadDone(*file));
    EXPECT_TRUE(state->elements().isEmpty()) << "the drawing waits for a canvas";
    const auto snapshots = state->undoStack().size();

    state->loadAnnotations();
    EXPECT_EQ(tools(), (QList<DrawingTool>{DrawingTool::pen, DrawingTool::arrow}));
    // Taking the read-ahead drawing replaces the empty drawing with a single snapshot, like any
    // load.
    EXPECT_EQ(state->undoStack().size(), snapshots + 1) << "one undo step";
    state->loadAnnotations(); // a second display's canvas
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
    // A count of 1 after two loads shows the first load used what was read ahead and the second
    // read nothing.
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
    // Two rectangles are written after the read ahead finished, so what it read is out of date.
    // The load must read again, which makes the count 2.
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
    // This save comes after the read ahead but before any load, so the older pen drawing that was
    // read ahead must not replace it.
    draw(DrawingTool::line, {{1, 1}, {5, 5}}); // a change before any canvas showed
    content();
    state->loadAnnotations();
    EXPECT_EQ(tools(), QList<DrawingTool>{DrawingTool::line}) << "the drawing in memory is the newer one";
    // The raw bytes show the load did not write the read-ahead drawing back over the newer save.
    EXPECT_NE(content().indexOf("line"), -1);
    EXPECT_EQ(content().indexOf("pen"), -1);
}

// What the state announces of the read ahead, counted as the event loop hands it over.
struct HandOvers {
    explicit HandOvers(DrawingState& state)
    {
        // The connection is made after start(). It still catches the announcement because, as the
        // next test checks, delivery waits for the event loop.
        QObject::connect(&state, &DrawingState::savedDrawingReadAhead,
            [this](const QList<DrawingElement>& elements) { drawings.append(elements); });
    }
    QList<QList<DrawingElement>> drawings;
};

TEST_F(AnnotationSaving, TheReadAheadIsHandedOverAsSoonAsItIsDecodedAndIsWhatTheFirstCanvasLoads)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    draw(DrawingTool::arrow, {{1, 1}, {50, 50}});
    startWithoutCanvas();
    HandOvers handed(*state);
    // Waiting for the reading thread leaves only the event loop between the finished read and the
    // handover.
    file->waitForReadAheadForTesting();
    EXPECT_TRUE(handed.drawings.isEmpty()) << "on the event loop, not the reading thread";
    QCoreApplication::processEvents();
    ASSERT_EQ(handed.drawings.size(), 1);
    EXPECT_TRUE(state->elements().isEmpty()) << "handed over, not loaded";
    const auto snapshots = state->undoStack().size();

    state->loadAnnotations();
    ASSERT_EQ(tools(), (QList<DrawingTool>{DrawingTool::pen, DrawingTool::arrow}));
    const QList<DrawingElement>& announced = handed.drawings.first();
    ASSERT_EQ(announced.size(), 2);
    for (qsizetype i = 0; i < announced.size(); ++i)
        EXPECT_EQ(&state->elements().at(i).fields(), &announced.at(i).fields()) << "the very elements, not copies";
    EXPECT_EQ(state->undoStack().size(), snapshots + 1) << "one undo step";
    EXPECT_EQ(file->readCount(), 1) << "the file is read once";
    // A second turn of the event loop must not announce the same drawing again.
    QCoreApplication::processEvents();
    EXPECT_EQ(handed.drawings.size(), 1);
}

// Only what the next load would return is handed over, and only to a state still there.
TEST_F(AnnotationSaving, NothingStaleOrEmptyIsHandedOver)
{
    // Each case sets up one way a handover would be stale, empty, unreadable or sent to a
    // destroyed state.
    struct Case {
        const char* name;
        QByteArray file; // empty: no file
        std::function<void()> beforeTheEventLoop;
    };
    ElementFields pen;
    pen.tool = DrawingTool::pen;
    pen.points = {{1, 1}, {9, 9}};
    const QByteArray drawing = AnnotationFile::encode({DrawingElement(pen)});
    const std::vector<Case> cases{
        {"a save came first", drawing,
            [&] {
                // The line saves a newer drawing before the announcement is delivered, so what was
                // read ahead is no longer what a load would return.
                draw(DrawingTool::line, {{1, 1}, {5, 5}});
            }},
        {"the first canvas loaded it first", drawing, [&] { state->loadAnnotations(); }},
        {"the state went first", drawing, [&] { state.reset(); }},
        {"an empty drawing", "[]", [] {}},
        {"an unreadable file", "{\"not\": \"a drawing\"}", [] {}},
        {"no file", {}, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.reset();
        file.reset();
        // Each case rebuilds the directory from nothing, so no file left by an earlier case can
        // leak into it. The state goes first because it points to the file.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        if (!c.file.isEmpty()) {
            QFile saved(dir.filePath(QStringLiteral("annotations.json")));
            ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
            saved.write(c.file);
        }
        start();
        HandOvers handed(*state);
        file->waitForReadAheadForTesting();
        // This runs after the read ahead finished but before its announcement is delivered, which
        // is the window in which each case makes the handover stale.
        c.beforeTheEventLoop();
        QCoreApplication::processEvents();
        EXPECT_TRUE(handed.drawings.isEmpty());
        // The "state went first" case leaves no state, so one is built again for the next case and
        // for teardown.
        if (!state)
            start();
    }
}

TEST_F(AnnotationSaving, WithAutoSaveOffNothingIsWrittenOrRead)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 10}});
    const QByteArray saved = content();
    // The pen stroke is already on disk. With auto-save off, the line, the clear and the restart
    // must all leave those bytes as they were.
    prefs.setBool(QStringLiteral("autoSaveAnnotations"), false);
    draw(DrawingTool::line, {{1, 1}, {5, 5}});
    state->clearAll();
    EXPECT_EQ(content(), saved);
    restart();
    EXPECT_TRUE(state->elements().isEmpty());
    // Nothing is read at all, not even the background read at start, while auto-save is off.
    EXPECT_EQ(file->readCount(), 0) << "not even read ahead";
}
