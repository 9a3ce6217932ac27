/*
 * Tests JsonFilePreferences, a store of typed values (bool, double, text and bytes) kept as one
 * JSON object in preferences.json inside a folder. Each change is written at once, so a second
 * store opened on the same folder sees it, while registered defaults answer reads but are never
 * written. At start-up, a file that is not a readable JSON object, is not a regular file, or is
 * too large is moved aside under an "unreadable-" name, and the store starts empty. A failed write
 * keeps the value in memory for the run, is reported once, and leaves the last good file in place.
 */
#include "platform/JsonFilePreferences.h"

#include "support/ConsoleLines.h"
#include "support/FileFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Each test gets its own temporary folder to use as the store's folder.
class JsonFilePreferencesTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("preferences.json")); }

    // Writes bytes straight into the file, bypassing the store, to stand for hand-edited or
    // damaged files.
    void writeRaw(const QByteArray& content) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Checks the open with EXPECT rather than ASSERT so the helper can return a value; a failed
    // open gives an empty array.
    QByteArray readRaw(const QString& file) const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }

    // Lists only regular files that match the set-aside name; the device and FIFO test needs its
    // own listing that includes System entries.
    QStringList setAsideFiles() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("preferences.json.unreadable-*")}, QDir::Files);
    }

    QTemporaryDir dir;
};

bool sameValue(const PreferenceValue& a, const PreferenceValue& b)
{
    if (a.index() != b.index())
        return false;
    if (const double* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        if (std::isnan(*x))
            return std::isnan(y);
        return *x == y && std::signbit(*x) == std::signbit(y);
    }
    return a == b;
}

// Every byte value from 0 to 255 once, so binary data must round-trip including nul and bytes that
// are not valid UTF-8.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

} // namespace

TEST_F(JsonFilePreferencesTest, EveryValueReadsBackWithItsTypeInAFreshStore)
{
    // The cases cover values plain JSON numbers and strings cannot hold directly: signed zero, a
    // denormal, the largest double, a value past int64, NaN and the infinities, nul and escapes in
    // text, text shaped like a "$data" entry, and bytes.
    const struct {
        const char* key;
        PreferenceValue value;
    } cases[] = {
        {"true", true},
        {"false", false},
        {"zero", 0.0},
        {"negativeZero", -0.0},
        {"whole", 3.0},
        {"tenth", 0.1},
        {"sum", 0.1 + 0.2},
        {"negative", -1.5},
        {"tiny", std::numeric_limits<double>::denorm_min()},
        {"huge", std::numeric_limits<double>::max()},
        {"beyondInt64", 1e19},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"inf", std::numeric_limits<double>::infinity()},
        {"minusInf", -std::numeric_limits<double>::infinity()},
        {"emptyText", QString()},
        {"hotkey", QStringLiteral("⌘⇧P")},
        {"escapes", QStringLiteral("quote \" backslash \\ newline \n tab \t nul %1").arg(QChar(0))},
        {"looksLikeData", QStringLiteral("{\"$data\": \"AAAA\"}")},
        {"emoji", QStringLiteral("🎨")},
        {"emptyData", QByteArray()},
        {"allBytes", allBytes()},
        {"bindings", QStringLiteral("{\"pen\":\"⌃1\"}").toUtf8()},
    };
    {
        JsonFilePreferences prefs(dir.path());
        for (const auto& c : cases)
            prefs.setValue(QString::fromLatin1(c.key), c.value);
        // The store is destroyed at the end of this block, so the fresh one below can only read
        // what reached the disk.
        EXPECT_TRUE(prefs.lastWriteSucceeded());
    }
    const JsonFilePreferences fresh(dir.path());
    for (const auto& c : cases) {
        const auto stored = fresh.storedValue(QString::fromLatin1(c.key));
        ASSERT_TRUE(stored.has_value()) << c.key;
        EXPECT_TRUE(sameValue(*stored, c.value)) << c.key;
    }
    // The file stays a valid JSON object for every case, and nothing was set aside.
    EXPECT_TRUE(QJsonDocument::fromJson(readRaw(path())).isObject());
    EXPECT_TRUE(setAsideFiles().isEmpty());
}

TEST_F(JsonFilePreferencesTest, TypedReadsFollowTheAbsentKeyRulesAfterARestart)
{
    {
        JsonFilePreferences prefs(dir.path());
        prefs.setBool(QStringLiteral("flag"), true);
        prefs.setDouble(QStringLiteral("number"), 2.5);
        prefs.setString(QStringLiteral("text"), QStringLiteral("dark"));
        prefs.setData(QStringLiteral("data"), QByteArray("\x00\x01", 2));
    }
    JsonFilePreferences prefs(dir.path());
    // The right type wins.
    EXPECT_TRUE(prefs.boolValue(QStringLiteral("flag")));
    EXPECT_EQ(prefs.doubleValue(QStringLiteral("number")), 2.5);
    EXPECT_EQ(prefs.stringValue(QStringLiteral("text")), QStringLiteral("dark"));
    EXPECT_EQ(prefs.dataValue(QStringLiteral("data")), QByteArray("\x00\x01", 2));
    // Another type reads like an absent key: no conversion between text, number and boolean.
    EXPECT_FALSE(prefs.boolValue(QStringLiteral("number")));
    EXPECT_FALSE(prefs.boolValue(QStringLiteral("text")));
    // A missing or mistyped key reads as 0.0 from doubleValue, false from boolValue, and nullopt
    // from the text and data reads.
    EXPECT_EQ(prefs.doubleValue(QStringLiteral("flag")), 0.0);
    EXPECT_EQ(prefs.stringValue(QStringLiteral("number")), std::nullopt);
    EXPECT_EQ(prefs.dataValue(QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(prefs.stringValue(QStringLiteral("data")), std::nullopt);
    EXPECT_EQ(prefs.doubleValue(QStringLiteral("missing")), 0.0);

    // ...and so a registered default shows through a value of the wrong type.
    prefs.registerDefaults(
        {{QStringLiteral("text"), PreferenceValue(true)}, {QStringLiteral("missing"), PreferenceValue(20.0)}});
    // The stored text has the wrong type for boolValue, so the registered true default answers
    // instead.
    EXPECT_TRUE(prefs.boolValue(QStringLiteral("text")));
    EXPECT_EQ(prefs.doubleValue(QStringLiteral("missing")), 20.0);
}

TEST_F(JsonFilePreferencesTest, RegisteredDefaultsAreNeverWritten)
{
    {
        JsonFilePreferences prefs(dir.path());
        // The default answers reads in this run only.
        prefs.registerDefaults({{QStringLiteral("straightLineAssist"), PreferenceValue(true)}});
        EXPECT_TRUE(prefs.boolValue(QStringLiteral("straightLineAssist")));
        prefs.setBool(QStringLiteral("snapToGrid"), true);
    }
    const JsonFilePreferences fresh(dir.path());
    // After a restart, with no default registered, the key is simply absent.
    EXPECT_EQ(fresh.storedValue(QStringLiteral("straightLineAssist")), std::nullopt);
    EXPECT_FALSE(fresh.boolValue(QStringLiteral("straightLineAssist")));
    EXPECT_FALSE(QJsonDocument::fromJson(readRaw(path())).object().contains(QStringLiteral("straightLineAssist")));
}

TEST_F(JsonFilePreferencesTest, EveryChangeIsOnDiskAtOnce)
{
    JsonFilePreferences prefs(dir.path());
    prefs.setDouble(QStringLiteral("gridSize"), 30.0);
    // A second store opened while the first is still alive reads the value, so setDouble wrote the
    // file before returning.
    EXPECT_EQ(JsonFilePreferences(dir.path()).doubleValue(QStringLiteral("gridSize")), 30.0);
    prefs.removeValue(QStringLiteral("gridSize"));
    // Removal is written at once too.
    EXPECT_EQ(JsonFilePreferences(dir.path()).storedValue(QStringLiteral("gridSize")), std::nullopt);
    // Only the final file is left: no temporary files beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("preferences.json")});
}

TEST_F(JsonFilePreferencesTest, CreatesItsFolderOnTheFirstWrite)
{
    const QString folder = dir.filePath(QStringLiteral("a/b/Markora"));
    JsonFilePreferences prefs(folder);
    // Nothing is created before the first write, which then makes the nested folders a/b/Markora.
    EXPECT_FALSE(QFile::exists(prefs.filePath()));
    prefs.setBool(QStringLiteral("hasSeenOnboarding"), true);
    EXPECT_TRUE(JsonFilePreferences(folder).boolValue(QStringLiteral("hasSeenOnboarding")));
}

TEST_F(JsonFilePreferencesTest, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    // Empty input, text that is not JSON, a truncated object, an array, a bare string, trailing
    // text after an object, and bytes that are not UTF-8: each must be set aside.
    const QByteArray contents[] = {
        "",
        "not json",
        "{\"globalHotkey\": \"⌘⇧P\"",
        "[1, 2]",
        "\"text\"",
        "{\"a\": 1} trailing",
        QByteArray("\xff\xfe\x00\x01", 4),
    };
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(content.toStdString());
        // Set-aside files from earlier iterations are removed so exactly one is counted for this
        // content.
        for (const QString& f : setAsideFiles())
            QFile::remove(dir.filePath(f));
        writeRaw(content);

        JsonFilePreferences prefs(dir.path());
        // Opening moves the bad file away, leaving no preferences.json until the first write.
        EXPECT_FALSE(QFile::exists(path()));
        ASSERT_EQ(setAsideFiles().size(), 1);
        const QString aside = dir.filePath(setAsideFiles().first());
        // The set-aside file holds exactly the original bytes.
        EXPECT_EQ(readRaw(aside), content);
        EXPECT_EQ(prefs.storedValue(QStringLiteral("a")), std::nullopt);

        // New writes start a new file; the old one stays as it was.
        prefs.setBool(QStringLiteral("snapToGrid"), true);
        EXPECT_TRUE(JsonFilePreferences(dir.path()).boolValue(QStringLiteral("snapToGrid")));
        EXPECT_EQ(readRaw(aside), content);
        QFile::remove(path());
    }
}

// A device, a FIFO or a runaway file in the preferences' place: start-up neither hangs nor
// reads without end, and what was there is kept aside as it was.
TEST_F(JsonFilePreferencesTest, WhatIsNotARegularFileOrTooLargeIsSetAsideAtOnce)
{
    // Each case puts something in the file's place and says how the moved thing must look
    // afterwards. The link must still point at /dev/zero, the FIFO must still not be a regular
    // file, and the sparse file of 16 MiB plus one byte must keep its full size. Reading /dev/zero
    // or a FIFO would never end, so these have to be recognised without reading them.
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        std::function<bool(const QFileInfo&)> keptAside;
    } cases[] = {
        {"link to /dev/zero", [](const QString& p) { return FileFaults::linkTo(QStringLiteral("/dev/zero"), p); },
            [](const QFileInfo& aside) { return aside.isSymLink() && aside.symLinkTarget() == "/dev/zero"; }},
        {"FIFO", [](const QString& p) { return FileFaults::makeFifo(p); },
            [](const QFileInfo& aside) { return aside.exists() && !aside.isFile(); }},
        {"16 MiB and a byte", [](const QString& p) { return FileFaults::makeSparse(p, (16 << 20) + 1); },
            [](const QFileInfo& aside) { return aside.size() == (16 << 20) + 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileFaults::clear(dir.path());
        ASSERT_TRUE(c.make(path()));

        JsonFilePreferences prefs(dir.path());
        // QDir::System is added because a link to a device and a FIFO are not plain files, and
        // QDir::Files alone would not list them.
        const QStringList aside
            = QDir(dir.path())
                  .entryList({QStringLiteral("preferences.json.unreadable-*")}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(c.keptAside(QFileInfo(dir.filePath(aside.first()))));
        EXPECT_EQ(prefs.storedValue(QStringLiteral("snapToGrid")), std::nullopt);
        prefs.setBool(QStringLiteral("snapToGrid"), true);
        // The first write makes a new regular file rather than writing through the old link.
        EXPECT_TRUE(QFileInfo(path()).isFile() && !QFileInfo(path()).isSymLink());
        EXPECT_TRUE(JsonFilePreferences(dir.path()).boolValue(QStringLiteral("snapToGrid")));
    }
}

TEST_F(JsonFilePreferencesTest, AFullDiskKeepsTheLastGoodFileAndTheValueForThisRun)
{
    JsonFilePreferences prefs(dir.path());
    prefs.setString(QStringLiteral("toolbarTheme"), QStringLiteral("dark"));
    const QByteArray good = readRaw(path());
    ConsoleLines console;
    {
        // While full is in scope, writes fail; two failed changes must give only one console line.
        FileSizeLimit full(8);
        prefs.setDouble(QStringLiteral("gridSize"), 25);
        EXPECT_FALSE(prefs.lastWriteSucceeded());
        prefs.setDouble(QStringLiteral("gridSize"), 30);
    }
    EXPECT_EQ(console.count(QStringLiteral("Could not save")), 1) << "one line while the disk stays full";
    // The file still holds the bytes from before the failures, and no temporary file is left
    // beside it.
    EXPECT_EQ(readRaw(path()), good);
    // The latest value, 30, survives in memory even though it was never saved.
    EXPECT_EQ(prefs.doubleValue(QStringLiteral("gridSize")), 30);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("preferences.json")});

    // With room again the next change writes everything the run holds.
    prefs.setBool(QStringLiteral("snapToGrid"), true);
    EXPECT_TRUE(prefs.lastWriteSucceeded());
    // The successful write also carries gridSize from the failed changes.
    EXPECT_EQ(JsonFilePreferences(dir.path()).doubleValue(QStringLiteral("gridSize")), 30);
}

TEST_F(JsonFilePreferencesTest, MembersOfUnknownShapeReadAbsentButSurviveWrites)
{
    // Members the store cannot read: an array, a null, a "$data" object whose text is not valid
    // data, and a "$data" object with an extra member. They read as absent, but the file is not
    // set aside.
    writeRaw(R"({"future": [1, 2], "nothing": null, "odd": {"$data": "%%%"}, "two": {"$data": "", "x": 1}})");
    JsonFilePreferences prefs(dir.path());
    EXPECT_TRUE(setAsideFiles().isEmpty());
    for (const char* key : {"future", "nothing", "odd", "two"})
        EXPECT_EQ(prefs.storedValue(QString::fromLatin1(key)), std::nullopt) << key;

    // On the next write these members are written back unchanged.
    prefs.setBool(QStringLiteral("snapToGrid"), true);
    const QJsonObject written = QJsonDocument::fromJson(readRaw(path())).object();
    EXPECT_EQ(written.value(QStringLiteral("future")).toArray().size(), 2);
    EXPECT_TRUE(written.contains(QStringLiteral("nothing")));
    EXPECT_EQ(written.value(QStringLiteral("odd")).toObject().value(QStringLiteral("$data")).toString(),
        QStringLiteral("%%%"));
}

TEST_F(JsonFilePreferencesTest, AFailedWriteKeepsTheValueForThisRun)
{
    // The folder's place is taken by a file, so nothing can be written there.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    // An empty file named blocked takes the folder's place, so the store cannot create its folder
    // there.
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // Opening the store on this path does not throw; only the write fails.
    JsonFilePreferences prefs(blocked);
    prefs.setString(QStringLiteral("toolbarTheme"), QStringLiteral("dark"));
    EXPECT_FALSE(prefs.lastWriteSucceeded());
    // The value stays readable in memory for the rest of the run.
    EXPECT_EQ(prefs.stringValue(QStringLiteral("toolbarTheme")), QStringLiteral("dark"));
}

TEST_F(JsonFilePreferencesTest, TheDefaultFolderFollowsXdgConfigHome)
{
    // The variable is saved and restored afterwards; a null saved value means it was unset before
    // the test.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    // The default folder is XDG_CONFIG_HOME plus Markora, and the default constructor uses it.
    EXPECT_EQ(JsonFilePreferences::defaultFolder(), dir.filePath(QStringLiteral("Markora")));
    JsonFilePreferences prefs;
    EXPECT_EQ(prefs.filePath(), dir.filePath(QStringLiteral("Markora/preferences.json")));
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(JsonFilePreferencesTest, AWriteNeverMakesAFileTheNextStartRefuses)
{
    // Valid and small as it stands, but over the limit once indented: zeros deep in nested arrays.
    const int depth = 30, zeros = 150'000;
    const QByteArray inner = QByteArray("0,").repeated(zeros - 1) + "0";
    writeRaw("{\"future\":" + QByteArray("[").repeated(depth) + inner + QByteArray("]").repeated(depth) + "}");
    ASSERT_LT(QFileInfo(path()).size(), JsonFilePreferences::kLargestFile);
    ASSERT_GT(QJsonDocument::fromJson(readRaw(path())).toJson(QJsonDocument::Indented).size(),
        JsonFilePreferences::kLargestFile);
    {
        JsonFilePreferences prefs(dir.path());
        prefs.setBool(QStringLiteral("hasCompletedOnboarding"), true);
        EXPECT_TRUE(prefs.lastWriteSucceeded());
    }
    // The write chose a form shorter than indented JSON, so the file fits and the next start
    // accepts it.
    EXPECT_LE(QFileInfo(path()).size(), JsonFilePreferences::kLargestFile);
    const JsonFilePreferences again(dir.path());
    EXPECT_TRUE(setAsideFiles().isEmpty());
    EXPECT_TRUE(again.boolValue(QStringLiteral("hasCompletedOnboarding")));
    QJsonArray innermost = QJsonDocument::fromJson(readRaw(path())).object().value(QStringLiteral("future")).toArray();
    // Walks down depth minus one levels to reach the array of zeros and checks that none were
    // dropped.
    for (int level = 1; level < depth; ++level)
        innermost = innermost.at(0).toArray();
    EXPECT_EQ(innermost.size(), zeros) << "kept whole";

    // Small preferences stay indented for the eye.
    JsonFilePreferences small(dir.filePath(QStringLiteral("small")));
    small.setString(QStringLiteral("toolbarTheme"), QStringLiteral("dark"));
    // The four-space indent before the key shows that small files are still written indented.
    EXPECT_TRUE(readRaw(small.filePath()).contains("\n    \"toolbarTheme\""));
}

TEST_F(JsonFilePreferencesTest, AValueTooLargeEvenCompactIsRefusedAndTheFileKept)
{
    JsonFilePreferences prefs(dir.path());
    prefs.setString(QStringLiteral("toolbarTheme"), QStringLiteral("dark"));
    const QByteArray good = readRaw(path());
    ConsoleLines console;
    // kLargestFile characters, plus the quotes and the key, exceed the limit even in compact form.
    const QString huge(int(JsonFilePreferences::kLargestFile), QLatin1Char('x'));
    prefs.setString(QStringLiteral("note"), huge);
    EXPECT_FALSE(prefs.lastWriteSucceeded());
    prefs.setBool(QStringLiteral("snapToGrid"), true);
    // The note is part of every write, so the following snapToGrid change fails too, yet only one
    // line is printed.
    EXPECT_EQ(console.count(QStringLiteral("Could not save")), 1);
    EXPECT_EQ(readRaw(path()), good);
    EXPECT_EQ(prefs.stringValue(QStringLiteral("note"))->size(), huge.size()) << "kept for this run";

    // Once it is gone again, the file takes every change.
    prefs.removeValue(QStringLiteral("note"));
    // Once the note is removed the write succeeds and also saves snapToGrid from the refused
    // change.
    EXPECT_TRUE(prefs.lastWriteSucceeded());
    EXPECT_TRUE(JsonFilePreferences(dir.path()).boolValue(QStringLiteral("snapToGrid")));
}
