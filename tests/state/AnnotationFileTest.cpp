/*
 * Tests AnnotationFile in two parts. The static encode() and decode() turn a drawing into compact
 * JSON and back; these checks cover which fields and tools survive, and show that decode() rejects
 * the whole content on a malformed value while skipping records it cannot use. The store object
 * loads and saves annotations.json in a folder; its tests use a temporary folder and a
 * MainLoopScheduler. Saves run in the background and flush() waits for them, a burst collapses
 * into few writes, and a pending save is written at destruction or quit. Unreadable or odd files
 * are renamed aside.
 */
#include "state/AnnotationFile.h"

#include "platform/Scheduler.h"

#include "support/ConsoleLines.h"
#include "support/FileFaults.h"

#include "state/ColorHex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <condition_variable>
#include <limits>
#include <mutex>

namespace {

// Passed to decode() as the current time; decoded elements take it as their timestamp.
const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7));

// Builds an element with a fresh id, thickness 4.5, the tool's default opacity and a timestamp one
// day before kNow, so the tests can see that loading replaces the timestamp.
DrawingElement stored(DrawingTool tool, QList<QPointF> points, QColor color = QColor(0x11, 0x22, 0x33))
{
    ElementFields f;
    f.id = QUuid::createUuid();
    f.tool = tool;
    f.points = std::move(points);
    f.color = color;
    f.thickness = 4.5;
    f.opacity = defaultOpacity(tool);
    f.timestamp = kNow.addDays(-1);
    return DrawingElement(std::move(f));
}

// Decodes with kNow and reports a failure together with the content, then returns an empty list
// rather than nothing, so the caller can keep checking.
QList<DrawingElement> decodeOk(const QByteArray& content)
{
    const auto decoded = AnnotationFile::decode(content, kNow);
    EXPECT_TRUE(decoded.has_value()) << content.toStdString();
    return decoded.value_or(QList<DrawingElement>());
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(AnnotationFileFormat, EveryStoredFieldReadsBack)
{
    // Tiny and huge doubles check that the points are written with full precision.
    ElementFields f = stored(DrawingTool::blurBrush, {{0.1, 0.2}, {1e-300, -1e300}, {1920, 1080.5}}).fields();
    f.color = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f);
    f.blurRadius = 12.25;
    f.glowIntensity = 0.3;
    f.isFilled = true;
    f.textureType = TextureType::marker;
    f.animationSpeed = 2.0;
    ElementFields t = stored(DrawingTool::text, {{10, 20}}).fields();
    // Leading and double spaces, quotes, a backslash, control characters and non-ASCII text check
    // the escaping.
    t.text = QStringLiteral("  two  spaces, \"quotes\", back\\slash, tab\t, newline\n, bell\a, emoji 🎨, ⌘  ");

    const QList<DrawingElement> loaded = decodeOk(AnnotationFile::encode({DrawingElement(f), DrawingElement(t)}));
    ASSERT_EQ(loaded.size(), 2);
    const ElementFields& a = loaded[0].fields();
    EXPECT_EQ(a.tool, DrawingTool::blurBrush);
    EXPECT_EQ(a.points, f.points); // exactly the same doubles
    EXPECT_EQ(toHex(a.color), toHex(f.color));
    EXPECT_EQ(a.color.alphaF(), 1.0f); // opacity is not part of the colour text
    EXPECT_EQ(a.thickness, 4.5);
    EXPECT_EQ(a.opacity, 0.6); // from the tool, not from the file
    EXPECT_EQ(a.blurRadius, 12.25);
    EXPECT_EQ(a.glowIntensity, 0.3);
    EXPECT_TRUE(a.isFilled);
    // textureType and animationSpeed come back empty and the id is new, so the file keeps none of
    // them; text is kept for the text element but not for the blur brush.
    EXPECT_EQ(a.textureType, std::nullopt);
    EXPECT_EQ(a.animationSpeed, std::nullopt);
    EXPECT_EQ(a.timestamp, kNow);
    EXPECT_NE(a.id, f.id);
    EXPECT_EQ(a.text, std::nullopt);
    EXPECT_EQ(loaded[1]->text, t.text);
    EXPECT_EQ(loaded[1]->blurRadius, std::nullopt);
}

TEST(AnnotationFileFormat, LeavesOutTheToolsThatAreNotSaved)
{
    QList<DrawingElement> drawing;
    for (DrawingTool tool : allDrawingTools())
        drawing.append(stored(tool, {{1, 2}}));
    // Reads the tool of each written record in order; the result must be every tool except the
    // four left out.
    const QJsonArray records = QJsonDocument::fromJson(AnnotationFile::encode(drawing)).array();
    QStringList tools;
    for (const QJsonValue& r : records)
        tools.append(r.toObject().value(QStringLiteral("tool")).toString());
    QStringList expected;
    for (DrawingTool tool : allDrawingTools())
        if (tool != DrawingTool::laserPointer && tool != DrawingTool::magnifier && tool != DrawingTool::spotlight
            && tool != DrawingTool::cursor)
            expected.append(rawValue(tool));
    EXPECT_EQ(tools, expected);

    // An empty drawing, and one made only of unsaved tools, both encode to an empty array.
    EXPECT_EQ(AnnotationFile::encode({}), QByteArray("[]"));
    EXPECT_EQ(AnnotationFile::encode({stored(DrawingTool::laserPointer, {{1, 2}})}), QByteArray("[]"));
}

TEST(AnnotationFileFormat, IsCompactAndAlwaysValidJson)
{
    // A NaN coordinate, an infinite thickness and an invalid colour must still give valid JSON; on
    // reading, the NaN point is gone and the colour reads as #FF3B30.
    ElementFields f
        = stored(DrawingTool::pen, {{1, 2}, {std::numeric_limits<double>::quiet_NaN(), 3}, {4, 5}}).fields();
    f.thickness = std::numeric_limits<double>::infinity();
    f.color = QColor(); // no colour at all
    const QByteArray content = AnnotationFile::encode({DrawingElement(f)});
    EXPECT_FALSE(content.contains('\n') || content.contains(' ')) << content.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(content).isArray()) << content.toStdString();
    const QList<DrawingElement> loaded = decodeOk(content);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0]->points, (QList<QPointF>{{1, 2}, {4, 5}}));
    EXPECT_EQ(toHex(loaded[0]->color), QStringLiteral("#FF3B30"));
}

namespace {

// One decode case: readable says whether decode() must succeed, and loads is the description its
// elements must then give.
struct ReadCase {
    const char* name;
    const char* content;
    bool readable;
    // "tool x,y x,y; tool x,y" for what loads
    const char* loads;
};

// Lets GoogleTest print a parameter as the case's name.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Writes elements as "tool x,y x,y" parts joined by "; ", the form each case's loads field uses.
QString describe(const QList<DrawingElement>& elements)
{
    QStringList parts;
    for (const DrawingElement& e : elements) {
        QString part = rawValue(e->tool);
        for (const QPointF& p : e->points)
            part += QStringLiteral(" %1,%2").arg(p.x()).arg(p.y());
        parts.append(part);
    }
    return parts.join(QStringLiteral("; "));
}

// Joins string literals into one record that has every required key; extra is inserted before the
// closing brace, so it must begin with a comma.
#define REC(tool, points, extra)                                                                                       \
    "{\"tool\":\"" tool "\",\"points\":" points ",\"colorHex\":\"#112233\",\"thickness\":3,\"opacity\":1,"             \
    "\"isFilled\":false" extra "}"

// clang-format off
const ReadCase kReadCases[] = {
    {"empty array", "[]", true, ""},
    {"one pen stroke", "[" REC("pen", "[[1,2],[3,4]]", "") "]", true, "pen 1,2 3,4"},
    {"unknown keys and any order", R"([{"isFilled":false,"future":[1],"opacity":1,"thickness":3,"colorHex":"#112233","points":[[1,2]],"tool":"pen"}])", true, "pen 1,2"},
    {"an unknown tool is skipped", "[" REC("pencil", "[[1,2]]", "") "," REC("line", "[[5,6],[7,8]]", "") "]", true, "line 5,6 7,8"},
    {"points of other lengths are dropped", "[" REC("pen", "[[1,2],[3],[4,5,6]]", "") "]", true, "pen 1,2"},
    {"no point left: skipped", "[" REC("pen", "[[3]]", "") "," REC("pen", "[]", "") "," REC("arrow", "[[1,1]]", "") "]", true, "arrow 1,1"},
    {"a laser record loads like any other", "[" REC("laserPointer", "[[1,2]]", "") "]", true, "laserPointer 1,2"},
    {"optional keys may be null", "[" REC("text", "[[1,2]]", ",\"text\":null,\"blurRadius\":null") "]", true, "text 1,2"},
    {"not JSON", "[{", false, ""},
    {"empty file", "", false, ""},
    {"an object, not an array", "{\"tool\":\"pen\"}", false, ""},
    {"a member that is not a record", "[" REC("pen", "[[1,2]]", "") ",1]", false, ""},
    {"a record without isFilled", R"([{"tool":"pen","points":[[1,2]],"colorHex":"#112233","thickness":3,"opacity":1}])", false, ""},
    {"a record without opacity", R"([{"tool":"pen","points":[[1,2]],"colorHex":"#112233","thickness":3,"isFilled":false}])", false, ""},
    {"a text point", "[" REC("pen", "[[1,\"2\"]]", "") "]", false, ""},
    {"a point that is a number", "[" REC("pen", "[[1,2],5]", "") "]", false, ""},
    {"a null point member", "[" REC("pen", "[[1,null]]", "") "]", false, ""},
    {"points as an object", "[" REC("pen", "{}", "") "]", false, ""},
    {"tool as a number", "[" REC("pen", "[[1,2]]", "") "," R"({"tool":3,"points":[[1,2]],"colorHex":"#112233","thickness":3,"opacity":1,"isFilled":false})" "]", false, ""},
    {"thickness as text", R"([{"tool":"pen","points":[[1,2]],"colorHex":"#112233","thickness":"3","opacity":1,"isFilled":false}])", false, ""},
    {"isFilled as a number", R"([{"tool":"pen","points":[[1,2]],"colorHex":"#112233","thickness":3,"opacity":1,"isFilled":0}])", false, ""},
    {"text that is not text", "[" REC("text", "[[1,2]]", ",\"text\":5") "]", false, ""},
    {"blur radius as text", "[" REC("blurBrush", "[[1,2]]", ",\"blurRadius\":\"x\"") "]", false, ""},
    {"required key null", R"([{"tool":"pen","points":[[1,2]],"colorHex":null,"thickness":3,"opacity":1,"isFilled":false}])", false, ""},
};
// clang-format on

class AnnotationFileRead : public ::testing::TestWithParam<ReadCase> { };

} // namespace

// Decoding is all or nothing: readable cases must load exactly loads, and the rest must give no
// value at all.
TEST_P(AnnotationFileRead, AllOrNothing)
{
    const ReadCase& c = GetParam();
    const auto decoded = AnnotationFile::decode(QByteArray(c.content), kNow);
    ASSERT_EQ(decoded.has_value(), c.readable) << c.content;
    if (decoded) {
        EXPECT_EQ(describe(*decoded), QString::fromUtf8(c.loads)) << c.content;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AnnotationFileRead, ::testing::ValuesIn(kReadCases));

TEST(AnnotationFileFormat, ColoursAndOpacityFollowTheReadRules)
{
    const QByteArray content = R"([
        {"tool":"pen","points":[[1,2]],"colorHex":"red","thickness":3,"opacity":1,"isFilled":false},
        {"tool":"pen","points":[[1,2]],"colorHex":"blue","thickness":3,"opacity":1,"isFilled":false},
        {"tool":"highlighter","points":[[1,2]],"colorHex":"#00FF00","thickness":3,"opacity":0.9,"isFilled":false}
    ])";
    const QList<DrawingElement> loaded = decodeOk(content);
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_EQ(toHex(loaded[0]->color), QStringLiteral("#000000")); // three characters, no hex digit
    EXPECT_EQ(toHex(loaded[1]->color), QStringLiteral("#FF3B30")); // four characters: not a colour
    // The file says 0.9, but the highlighter loads with 0.4, because opacity comes from the tool.
    EXPECT_EQ(loaded[2]->opacity, 0.4);
}

class AnnotationFileTest : public ::testing::Test {
protected:
    // The store's file inside the temporary folder; setAside lists files renamed to
    // annotations.json.unreadable-*.
    QString path() const { return dir.filePath(QStringLiteral("annotations.json")); }
    QStringList setAside() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("annotations.json.unreadable-*")}, QDir::Files);
    }
    QTemporaryDir dir;
    MainLoopScheduler clock;
};

TEST_F(AnnotationFileTest, SavesInTheBackgroundAndLoadsBack)
{
    // save() writes on another thread, flush() waits for that write, and writeCount counts
    // finished writes.
    AnnotationFile file(dir.path(), clock);
    const QList<DrawingElement> drawing{
        stored(DrawingTool::pen, {{1, 2}, {3, 4}}), stored(DrawingTool::rectangle, {{5, 6}, {7, 8}})};
    file.save(drawing);
    file.flush();
    EXPECT_EQ(readAll(path()), AnnotationFile::encode(drawing));
    EXPECT_EQ(file.writeCount(), 1);

    // A second store on the same folder loads what the first one saved, and no temporary or other
    // file is left behind.
    const auto loaded = AnnotationFile(dir.path(), clock).load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(describe(*loaded), QStringLiteral("pen 1,2 3,4; rectangle 5,6 7,8"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("annotations.json")});
}

TEST_F(AnnotationFileTest, AMissingFileLoadsNothingAndTheFolderIsMade)
{
    // Three nested folders that do not exist yet; constructing the store and loading must create
    // them.
    const QString folder = dir.filePath(QStringLiteral("deep/er/Markora"));
    AnnotationFile file(folder, clock);
    EXPECT_EQ(file.load(), std::nullopt);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(setAside().isEmpty());
}

TEST_F(AnnotationFileTest, ABurstOfSavesIsOneWriteOfTheLatestDrawing)
{
    AnnotationFile file(dir.path(), clock);
    std::mutex mutex;
    std::condition_variable cv;
    bool held = false, release = false;
    // The hook blocks the writer inside its first write until release is set, so all 50 following
    // saves arrive while that write is under way.
    file.setBeforeWriteForTesting([&] {
        std::unique_lock lock(mutex);
        held = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    });

    file.save({stored(DrawingTool::pen, {{0, 0}})});
    {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return held; }); // the first write is under way
    }
    QList<DrawingElement> drawing;
    for (int i = 1; i <= 50; ++i) {
        drawing.append(stored(DrawingTool::pen, {{double(i), double(i)}}));
        file.save(drawing);
    }
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    cv.notify_all();
    file.flush();
    // Exactly two writes: the held first one, then only the latest of the 50 drawings, holding all
    // 50 elements.
    EXPECT_EQ(file.writeCount(), 2);
    EXPECT_EQ(readAll(path()), AnnotationFile::encode(drawing));
}

TEST_F(AnnotationFileTest, APendingSaveIsWrittenBeforeTheStoreGoesAway)
{
    const QList<DrawingElement> drawing{stored(DrawingTool::arrow, {{1, 1}, {9, 9}})};
    {
        // The store is destroyed without flush(), yet the file must already hold the drawing.
        AnnotationFile file(dir.path(), clock);
        file.save(drawing);
    }
    EXPECT_EQ(readAll(path()), AnnotationFile::encode(drawing));
}

TEST_F(AnnotationFileTest, APendingSaveIsWrittenWhenTheApplicationQuits)
{
    AnnotationFile file(dir.path(), clock);
    const QList<DrawingElement> drawing{stored(DrawingTool::line, {{1, 1}, {2, 2}})};
    file.save(drawing);
    // Invoking aboutToQuit with a direct connection emits the signal on this thread before the
    // call returns.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    // No flush() here: the quit signal did it.
    EXPECT_EQ(file.writeCount(), 1);
    EXPECT_EQ(readAll(path()), AnnotationFile::encode(drawing));
}

TEST_F(AnnotationFileTest, AnUnreadableFileIsKeptAsideAtLoad)
{
    // A record without isFilled, which decode() rejects.
    const QByteArray broken = R"([{"tool":"pen","points":[[1,2]],"colorHex":"#112233","thickness":3,"opacity":1}])";
    writeAll(path(), broken);
    AnnotationFile file(dir.path(), clock);
    // load() gives nothing and renames the file aside with its bytes unchanged, so no
    // annotations.json remains.
    EXPECT_EQ(file.load(), std::nullopt);
    ASSERT_EQ(setAside().size(), 1);
    const QString aside = dir.filePath(setAside().first());
    EXPECT_EQ(readAll(aside), broken);
    EXPECT_FALSE(QFile::exists(path()));

    const QList<DrawingElement> drawing{stored(DrawingTool::pen, {{5, 5}})};
    // A later save writes a fresh file and leaves the set-aside copy as it was.
    file.save(drawing);
    file.flush();
    EXPECT_EQ(readAll(path()), AnnotationFile::encode(drawing));
    EXPECT_EQ(readAll(aside), broken);
    EXPECT_EQ(setAside().size(), 1);
}

TEST_F(AnnotationFileTest, AFullDiskKeepsTheSavedDrawingAndCountsNoWrite)
{
    QList<DrawingElement> drawing;
    for (int i = 0; i < 16; ++i)
        drawing.append(stored(DrawingTool::pen, {{double(i), 1}, {double(i), 2}}));
    AnnotationFile file(dir.path(), clock);
    file.save(drawing);
    file.flush();
    const QByteArray saved = readAll(path());
    ConsoleLines console;
    {
        // Inside this scope the two smaller saves fail. The checks after it expect one console
        // line, no counted write, the earlier file intact and no other file left in the folder.
        FileSizeLimit full(64);
        file.save(drawing.mid(0, 3));
        file.flush();
        file.save(drawing.mid(0, 2));
        file.flush();
    }
    EXPECT_EQ(console.count(QStringLiteral("Could not save")), 1) << "one line while the disk stays full";
    EXPECT_EQ(file.writeCount(), 1);
    EXPECT_EQ(readAll(path()), saved);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("annotations.json")});
    ASSERT_TRUE(file.load().has_value());
    EXPECT_EQ(file.load()->size(), 16);
}

TEST_F(AnnotationFileTest, WhatIsNotARegularFileOrTooLargeLoadsNothingAndIsKeptAside)
{
    // Each case puts something other than a small regular file at the path: a link to /dev/zero, a
    // FIFO, or a sparse file one byte over 64 MiB.
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
    } cases[] = {
        {"link to /dev/zero", [](const QString& p) { return FileFaults::linkTo(QStringLiteral("/dev/zero"), p); }},
        {"FIFO", [](const QString& p) { return FileFaults::makeFifo(p); }},
        {"64 MiB and a byte", [](const QString& p) { return FileFaults::makeSparse(p, (64 << 20) + 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileFaults::clear(dir.path());
        ASSERT_TRUE(c.make(path()));
        AnnotationFile file(dir.path(), clock);
        EXPECT_EQ(file.load(), std::nullopt);
        // AllEntries with System, so a set-aside link or FIFO, which are not plain files, are
        // counted too.
        EXPECT_EQ(QDir(dir.path())
                      .entryList({QStringLiteral("annotations.json.unreadable-*")}, QDir::AllEntries | QDir::System)
                      .size(),
            1);
        // After the rename, a save must put a regular file back at the path.
        file.save({stored(DrawingTool::pen, {{5, 5}})});
        file.flush();
        EXPECT_TRUE(QFileInfo(path()).isFile());
    }
}

TEST_F(AnnotationFileTest, AnUnreadableFileIsKeptAsideBeforeTheFirstSave)
{
    writeAll(path(), "not json at all");
    {
        // Saving without any load still moves the bad file aside, once, before writing over it.
        AnnotationFile file(dir.path(), clock);
        file.save({stored(DrawingTool::pen, {{5, 5}})});
        file.save({stored(DrawingTool::pen, {{6, 6}})});
    }
    ASSERT_EQ(setAside().size(), 1);
    EXPECT_EQ(readAll(dir.filePath(setAside().first())), QByteArray("not json at all"));
    EXPECT_TRUE(AnnotationFile::decode(readAll(path()), kNow).has_value());

    // A readable file is simply replaced.
    {
        AnnotationFile file(dir.path(), clock);
        // An empty drawing saved over a readable file replaces it with "[]" and sets nothing
        // aside.
        file.save({});
    }
    EXPECT_EQ(readAll(path()), QByteArray("[]"));
    EXPECT_EQ(setAside().size(), 1);
}

TEST_F(AnnotationFileTest, TheDefaultFolderFollowsXdgDataHome)
{
    // Points XDG_DATA_HOME at the temporary folder, so the default constructor's path falls under
    // it, then restores the old value or unsets it if it was absent.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    EXPECT_EQ(AnnotationFile(clock).filePath(), dir.filePath(QStringLiteral("Markora/annotations.json")));
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}
