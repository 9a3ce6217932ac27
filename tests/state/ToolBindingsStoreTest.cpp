/*
 * Tests ToolBindingsStore, which keeps each drawing tool's shortcut text under the
 * "toolBindings_v1" preference as compact JSON data. Each test builds a store over
 * InMemoryPreferences, whose writeCount shows every store, or over JsonFilePreferences in a
 * temporary folder to cover a restart. It then checks bindings(), the stored object and how often
 * bindingsChanged fires. Reading a table never writes. An accepted setBinding, clearBinding or
 * resetToDefaults writes once and then announces once. Refused text leaves the table, the storage
 * and the signal untouched.
 */
#include "state/ToolBindingsStore.h"

#include "platform/InMemoryPreferences.h"
#include "platform/JsonFilePreferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Must match the key the store writes, since the tests read and plant values under it directly.
const QString kKey = QStringLiteral("toolBindings_v1");

// A missing value becomes empty data, which fromJson cannot parse, so the result is an empty
// object of size 0.
QJsonObject storedObject(const Preferences& prefs)
{
    return QJsonDocument::fromJson(prefs.dataValue(kKey).value_or(QByteArray())).object();
}

} // namespace

// The defaults come from code rather than storage, so a first start with nothing stored must not
// write them out.
TEST(ToolBindingsStore, FirstStartHasTheNineDefaultsAndWritesNothing)
{
    InMemoryPreferences prefs;
    const ToolBindingsStore store(prefs);
    EXPECT_EQ(store.bindings(), ToolBindingsStore::defaults());
    EXPECT_EQ(store.bindings().size(), 9);
    EXPECT_EQ(store.binding(DrawingTool::pen), QStringLiteral("⌃1"));
    EXPECT_EQ(store.binding(DrawingTool::cursor), QStringLiteral("⌃9"));
    for (DrawingTool unbound : {DrawingTool::magnifier, DrawingTool::stamp, DrawingTool::spotlight})
        EXPECT_EQ(store.binding(unbound), std::nullopt);
    EXPECT_EQ(prefs.writeCount(), 0);
}

// A flaw anywhere in the value throws away the whole table and falls back to every default. An
// unknown tool name only drops that one entry.
TEST(ToolBindingsStore, ReadsTheStoredTableOrFallsBackToTheDefaults)
{
    const struct {
        const char* name;
        // Holds either bytes or text; the store accepts only the bytes form, so the same JSON
        // stored as text falls back.
        PreferenceValue stored;
        ToolBindings expected;
    } cases[] = {
        {"unknown names dropped", QByteArray(R"({"pen":"⌃1","bogus":"⌃2"})"), {{DrawingTool::pen, "⌃1"}}},
        {"empty object: nothing bound", QByteArray("{}"), {}},
        {"any texts, shared ones too", QByteArray(R"({"pen":"x","marker":"x"})"),
            {{DrawingTool::pen, "x"}, {DrawingTool::marker, "x"}}},
        {"not JSON", QByteArray("⌃1"), ToolBindingsStore::defaults()},
        {"an array", QByteArray(R"(["pen"])"), ToolBindingsStore::defaults()},
        {"a value that is not text", QByteArray(R"({"pen":"⌃1","marker":3})"), ToolBindingsStore::defaults()},
        {"stored as text, not data", QStringLiteral(R"({"pen":"⌃1"})"), ToolBindingsStore::defaults()},
        {"empty data", QByteArray(), ToolBindingsStore::defaults()},
        // A key name the hotkey table lacks gives the tool its standard shortcut back, or none
        // when another tool holds that one now.
        {"named keys refused", QByteArray(R"({"marker":"⌃Enter","pen":"⌃⇧F13","highlighter":"⌃1","text":"⌃5"})"),
            {{DrawingTool::marker, "⌃3"}, {DrawingTool::highlighter, "⌃1"}, {DrawingTool::text, "⌃5"}}},
        {"refused without a standard", QByteArray(R"({"stamp":"⌃F13"})"), {}},
    };
    for (const auto& c : cases) {
        InMemoryPreferences prefs;
        prefs.setValue(kKey, c.stored);
        // Taken after the planted value is set, so only writes made by the store itself would
        // raise the count.
        const int writes = prefs.writeCount();
        const ToolBindingsStore store(prefs);
        EXPECT_EQ(store.bindings(), c.expected) << c.name;
        // An unreadable value stays stored until the next change replaces it.
        EXPECT_EQ(prefs.writeCount(), writes) << c.name;
    }
}

TEST(ToolBindingsStore, ATextNamingAnUnknownKeyIsRefusedAndTheOldBindingStays)
{
    InMemoryPreferences prefs;
    ToolBindingsStore store(prefs);
    QSignalSpy announced(&store, &ToolBindingsStore::bindingsChanged);
    // Each of these texts names a key the store refuses, so pen keeps its default ⌃1.
    for (const char* text : {"⌃⇧F13", "⌃Enter", "⌥Tab"})
        store.setBinding(QString::fromUtf8(text), DrawingTool::pen);
    EXPECT_EQ(store.bindings(), ToolBindingsStore::defaults());
    EXPECT_EQ(prefs.writeCount(), 0);
    EXPECT_EQ(announced.count(), 0);
}

// A tool holds a text alone, so giving ⌃1 to marker takes it from pen, and marker's old ⌃3 is
// gone.
TEST(ToolBindingsStore, ATextMovesToTheToolThatTakesIt)
{
    InMemoryPreferences prefs;
    ToolBindingsStore store(prefs);
    QSignalSpy announced(&store, &ToolBindingsStore::bindingsChanged);
    store.setBinding(QStringLiteral("⌃1"), DrawingTool::marker);

    EXPECT_EQ(store.binding(DrawingTool::marker), QStringLiteral("⌃1"));
    EXPECT_EQ(store.binding(DrawingTool::pen), std::nullopt);
    EXPECT_FALSE(store.bindings().values().contains(QStringLiteral("⌃3")));
    const QJsonObject stored = storedObject(prefs);
    // Nine defaults, with marker changed and pen removed, leave eight entries. An unbound tool is
    // left out of the object rather than stored empty.
    EXPECT_EQ(stored.size(), 8);
    EXPECT_EQ(stored.value(QStringLiteral("marker")).toString(), QStringLiteral("⌃1"));
    EXPECT_FALSE(stored.contains(QStringLiteral("pen")));
    EXPECT_EQ(announced.count(), 1);
}

// No operation compares the new table with the old one, so even a no-op is written and announced.
TEST(ToolBindingsStore, EveryOperationStoresAndAnnouncesOnceEvenWithoutAChange)
{
    InMemoryPreferences prefs;
    ToolBindingsStore store(prefs);

    const struct {
        const char* name;
        std::function<void()> operation;
    } unchanged[] = {
        {"set the text a tool already has", [&] { store.setBinding(QStringLiteral("⌃1"), DrawingTool::pen); }},
        {"clear an unbound tool", [&] { store.clearBinding(DrawingTool::stamp); }},
        {"reset while at the defaults", [&] { store.resetToDefaults(); }},
    };
    for (const auto& c : unchanged) {
        QSignalSpy announced(&store, &ToolBindingsStore::bindingsChanged);
        const int writes = prefs.writeCount();
        c.operation();
        EXPECT_EQ(store.bindings(), ToolBindingsStore::defaults()) << c.name;
        EXPECT_EQ(prefs.writeCount(), writes + 1) << c.name;
        EXPECT_EQ(ToolBindingsStore::decode(*prefs.dataValue(kKey)), ToolBindingsStore::defaults()) << c.name;
        EXPECT_EQ(announced.count(), 1) << c.name;
    }

    // A change is announced once too, after the table is stored.
    QSignalSpy announced(&store, &ToolBindingsStore::bindingsChanged);
    // Starts at -1 so a signal that never fires cannot pass as a size.
    int storedWhenAnnounced = -1;
    QObject::connect(
        &store, &ToolBindingsStore::bindingsChanged, [&] { storedWhenAnnounced = storedObject(prefs).size(); });
    store.clearBinding(DrawingTool::pen);
    EXPECT_EQ(announced.count(), 1);
    // Eight entries are already stored while the slot runs, which shows the write comes before the
    // signal.
    EXPECT_EQ(storedWhenAnnounced, 8);
}

TEST(ToolBindingsStore, ResetRestoresExactlyTheDefaults)
{
    InMemoryPreferences prefs;
    ToolBindingsStore store(prefs);
    store.setBinding(QStringLiteral("⌃⇧M"), DrawingTool::magnifier);
    store.setBinding(QStringLiteral("⌃2"), DrawingTool::pen);
    // The reset must undo an added binding, a text moved between tools and a cleared tool all at
    // once.
    store.clearBinding(DrawingTool::cursor);
    store.resetToDefaults();
    EXPECT_EQ(store.bindings(), ToolBindingsStore::defaults());
    EXPECT_EQ(ToolBindingsStore::decode(*prefs.dataValue(kKey)), ToolBindingsStore::defaults());
}

// The inner scope destroys the first preferences object, so the second one reads only what reached
// the file.
TEST(ToolBindingsStore, TheStoredFormIsCompactJsonThatSurvivesARestart)
{
    QTemporaryDir dir;
    {
        JsonFilePreferences prefs(dir.path());
        ToolBindingsStore store(prefs);
        store.setBinding(QStringLiteral("⌃⌥⇧⌘ "), DrawingTool::spotlight);
        store.clearBinding(DrawingTool::pen);
    }
    JsonFilePreferences prefs(dir.path());
    const ToolBindingsStore store(prefs);
    EXPECT_EQ(store.binding(DrawingTool::spotlight), QStringLiteral("⌃⌥⇧⌘ "));
    // Nine defaults, plus spotlight and minus pen, give nine.
    EXPECT_EQ(store.bindings().size(), 9);
    EXPECT_EQ(store.binding(DrawingTool::pen), std::nullopt);

    // The defaults are encoded here because the saved spotlight text itself contains a space.
    const QByteArray data = ToolBindingsStore::encode(ToolBindingsStore::defaults());
    EXPECT_FALSE(data.contains(' ') || data.contains('\n')) << data.toStdString();
    EXPECT_TRUE(data.contains(R"("pen":"⌃1")")) << data.toStdString();
}

TEST(ToolBindingsStore, TheStoreCanBeReloadedInPlace)
{
    InMemoryPreferences prefs;
    prefs.setData(kKey, QByteArray(R"({"text":"⌃T"})"));
    InMemoryPreferences empty;
    ToolBindingsStore store(empty);
    // Kept so the test can show that reload changes this same object.
    ToolBindingsStore* before = &store;
    store.reload(empty);
    // The spy is attached only after the first reload, so that reload's signal is not counted.
    QSignalSpy announced(before, &ToolBindingsStore::bindingsChanged);
    store.reload(prefs);
    EXPECT_EQ(&store, before);
    EXPECT_EQ(store.bindings(), (ToolBindings{{DrawingTool::text, "⌃T"}}));
    EXPECT_EQ(announced.count(), 1) << "a reload that reads another table says so";
    store.reload(prefs);
    EXPECT_EQ(announced.count(), 1) << "the same table again is no change";

    // The reset is written into prefs, so a reloaded store writes to the preferences it last read.
    store.resetToDefaults();
    EXPECT_EQ(ToolBindingsStore::decode(*prefs.dataValue(kKey)), ToolBindingsStore::defaults());

    // Nothing was ever written to empty, so it reads back as the defaults.
    store.reload(empty);
    EXPECT_EQ(store.bindings(), ToolBindingsStore::defaults());
}
