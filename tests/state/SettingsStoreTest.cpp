/*
 * Tests SettingsStore over an InMemoryPreferences backend, whose write count and stored values
 * show exactly what the store persists. A store registers defaults without writing, writes every
 * assignment through, and checks type and range on read, falling back to the default. An unchanged
 * value is announced only for the hotkey and the theme. JSON export and import cover the keys
 * marked inSettingsFile; each import case lists the settings its file should change, and every
 * other setting must stay unstored. SettingsAnnouncements collects the hotkey and theme
 * announcements in order, and QSignalSpy objects count every signal the store declares.
 */
#include "state/SettingsStore.h"

#include "platform/InMemoryPreferences.h"
#include "support/SettingsAnnouncements.h"

#include <QJsonDocument>
#include <QMetaMethod>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// The preferences key text for a setting, used to read the preferences directly.
QString key(SettingKey s)
{
    return settingKeyName(s);
}

// The same key as a std::string, for gtest failure messages.
std::string name(SettingKey s)
{
    return key(s).toStdString();
}

// Counts emissions of one signal.
struct SignalCount {
    // The lambda is bound to context, so it stops counting once this object is destroyed.
    template <typename Sender, typename Signal> SignalCount(Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, &context, [this] { ++count; });
    }
    QObject context;
    int count = 0;
};

} // namespace

TEST(SettingsStore, ANewStoreShowsTheDefaultsWritesNothingAndRegistersThem)
{
    InMemoryPreferences prefs;
    // Constructing the store and reading from it must write nothing; the values below come from
    // the defaults the store registers.
    const SettingsStore store(prefs);
    EXPECT_EQ(store.globalHotkey(), QStringLiteral("⌘⇧P"));
    EXPECT_EQ(store.toolbarTheme(), QStringLiteral("system"));
    EXPECT_EQ(store.startupBehavior(), QStringLiteral("menubar"));
    EXPECT_FALSE(store.snapToGrid());
    // Defaults are registered before the first read, so the store agrees with every other reader.
    EXPECT_TRUE(store.straightLineAssist());
    EXPECT_EQ(store.defaultPenColor(), QStringLiteral("#F4644D"));
    EXPECT_EQ(store.defaultThickness(), 3.0);
    // Off until the user turns it on: only a stored true shows the overlay at launch.
    EXPECT_FALSE(store.showToolbarOnStartup());
    EXPECT_FALSE(store.autoSaveAnnotations());
    EXPECT_EQ(store.exportFormat(), QStringLiteral("png"));
    EXPECT_EQ(store.exportQuality(), 0.9);
    EXPECT_EQ(store.gridSize(), 20.0);
    EXPECT_TRUE(store.includeTimestampInFilename());
    EXPECT_TRUE(store.autoOpenExport());
    EXPECT_TRUE(store.showExportNotification());

    // There are zero writes, yet the plain reads below already give defaults, so the store
    // registered them rather than storing them. showToolbarOnStartup reads true from the
    // registered defaults, while the store reports false because nothing is stored for it.
    EXPECT_EQ(prefs.writeCount(), 0);
    EXPECT_TRUE(prefs.boolValue(QStringLiteral("straightLineAssist")));
    EXPECT_TRUE(prefs.boolValue(QStringLiteral("showToolbarOnStartup")));
    EXPECT_FALSE(prefs.boolValue(QStringLiteral("autoSaveAnnotations")));
    EXPECT_EQ(prefs.doubleValue(QStringLiteral("gridSize")), 20.0);
}

TEST(SettingsStore, RegisteringAtStartMakesPlainReadsGiveTheDefaultsWithoutAStore)
{
    InMemoryPreferences prefs;
    // Before registration an absent bool reads false, the baseline that registration then changes.
    EXPECT_FALSE(prefs.boolValue(QStringLiteral("straightLineAssist")));
    SettingsStore::registerDefaults(prefs);
    for (const SettingInfo& info : kSettings)
        EXPECT_EQ(prefs.value(key(info.setting)), settingDefault(info.setting)) << info.key;
    EXPECT_EQ(prefs.writeCount(), 0);
}

TEST(SettingsStore, StoredValuesAreReadWithTheirFallbacks)
{
    // Each case stores one raw value and gives what the store must show. Together with the import
    // cases, these give thickness a range of 1 to 30, so 0, -1, 1e308 and 1e-300 read as 3. A grid
    // of 50 is kept, while 0, 9.5 and 1e308 read as 20. A wrong type, such as the text "5" for a
    // number or 0.0 for a bool, also reads as the default. A stored theme such as "purple" is
    // shown as stored, although import rejects it.
    const struct {
        SettingKey setting;
        PreferenceValue stored;
        PreferenceValue shown;
    } cases[] = {
        {SettingKey::defaultThickness, 0.0, 3.0},
        // Out of the settings' ranges reads as the default, as absent does.
        {SettingKey::defaultThickness, -1.0, 3.0},
        {SettingKey::defaultThickness, 1e308, 3.0},
        {SettingKey::defaultThickness, 1e-300, 3.0},
        {SettingKey::defaultThickness, 30.0, 30.0},
        {SettingKey::gridSize, 1e308, 20.0},
        {SettingKey::gridSize, 50.0, 50.0},
        {SettingKey::gridSize, 9.5, 20.0},
        {SettingKey::defaultThickness, QStringLiteral("5"), 3.0},
        {SettingKey::gridSize, 0.0, 20.0},
        {SettingKey::exportQuality, 0.5, 0.5},
        {SettingKey::includeTimestampInFilename, false, false},
        {SettingKey::includeTimestampInFilename, QStringLiteral("no"), true},
        {SettingKey::autoOpenExport, 0.0, true},
        {SettingKey::snapToGrid, true, true},
        {SettingKey::straightLineAssist, false, false},
        {SettingKey::showToolbarOnStartup, true, true},
        {SettingKey::showToolbarOnStartup, false, false},
        {SettingKey::showToolbarOnStartup, QStringLiteral("yes"), false},
        {SettingKey::toolbarTheme, 5.0, QStringLiteral("system")},
        {SettingKey::toolbarTheme, QStringLiteral("purple"), QStringLiteral("purple")},
        {SettingKey::globalHotkey, QStringLiteral("⌃K"), QStringLiteral("⌃K")},
        {SettingKey::defaultPenColor, QByteArray("#00FF00"), QStringLiteral("#F4644D")},
    };
    for (const auto& c : cases) {
        // Fresh preferences for each case, so one stored value cannot affect the next.
        InMemoryPreferences prefs;
        prefs.setValue(key(c.setting), c.stored);
        const SettingsStore store(prefs);
        EXPECT_EQ(store.value(c.setting), c.shown) << name(c.setting);
    }
}

TEST(SettingsStore, EveryAssignmentWritesThroughAndOnlyTwoKeysAnnounceAnUnchangedValue)
{
    InMemoryPreferences prefs;
    SettingsStore store(prefs);
    SettingsAnnouncements announced(store);
    // Every signal of the store: an unchanged value of the other keys announces nothing.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject& meta = SettingsStore::staticMetaObject;
    // Starting at methodOffset skips the signals inherited from QObject. The "2" prefix is the
    // code Qt's SIGNAL macro puts before a signal's signature.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            spies.push_back(std::make_unique<QSignalSpy>(&store, ("2" + meta.method(i).methodSignature()).constData()));
    // One signal per setting is expected, so adding or removing a signal without a matching
    // setting fails here.
    ASSERT_EQ(spies.size(), kSettingCount);
    const auto anySignal = [&] {
        qsizetype total = 0;
        for (const auto& spy : spies)
            total += spy->count();
        return total;
    };

    for (const SettingInfo& info : kSettings) {
        const int writesBefore = prefs.writeCount();
        const qsizetype signalsBefore = anySignal();
        announced.seen.clear();
        // The same value again: still stored, and the hotkey and theme still announced.
        store.assign(info.setting, store.value(info.setting));
        EXPECT_EQ(prefs.writeCount(), writesBefore + 1) << info.key;
        EXPECT_EQ(prefs.storedValue(key(info.setting)), store.value(info.setting)) << info.key;
        QStringList expected;
        if (info.setting == SettingKey::globalHotkey)
            expected = {QStringLiteral("globalHotkeyChanged ⌘⇧P")};
        if (info.setting == SettingKey::toolbarTheme)
            expected = {QStringLiteral("toolbarThemeChanged system")};
        EXPECT_EQ(announced.seen, expected) << info.key;
        // The total change across all spies must equal the expected announcements: one signal each
        // for the hotkey and the theme, and none for any other key.
        EXPECT_EQ(anySignal() - signalsBefore, expected.size()) << info.key;
    }

    announced.seen.clear();
    store.setGlobalHotkey(QStringLiteral("⌃⌥K"));
    store.setToolbarTheme(QStringLiteral("dark"));
    EXPECT_EQ(announced.seen, (QStringList{"globalHotkeyChanged ⌃⌥K", "toolbarThemeChanged dark"}));
    EXPECT_EQ(prefs.stringValue(QStringLiteral("toolbarTheme")), QStringLiteral("dark"));

    // Values keep their types in the store.
    store.setDefaultThickness(7.0);
    store.setSnapToGrid(true);
    // Stored as a double and a bool, not converted to text.
    EXPECT_EQ(prefs.storedValue(QStringLiteral("defaultThickness")), PreferenceValue(7.0));
    EXPECT_EQ(prefs.storedValue(QStringLiteral("snapToGrid")), PreferenceValue(true));
}

TEST(SettingsStore, AValueOfTheWrongTypeIsNotAssigned)
{
    InMemoryPreferences prefs;
    SettingsStore store(prefs);
    // A text for a bool and a number for the hotkey are refused: both settings keep their defaults
    // and no write happens.
    store.assign(SettingKey::snapToGrid, QStringLiteral("yes"));
    store.assign(SettingKey::globalHotkey, 3.0);
    EXPECT_FALSE(store.snapToGrid());
    EXPECT_EQ(store.globalHotkey(), QStringLiteral("⌘⇧P"));
    EXPECT_EQ(prefs.writeCount(), 0);
}

TEST(SettingsStore, PenColorPresentsTheStoredText)
{
    InMemoryPreferences prefs;
    prefs.setString(QStringLiteral("defaultPenColor"), QStringLiteral("oops"));
    SettingsStore store(prefs);
    // Unreadable: the first colour, which the pen then draws with too.
    EXPECT_EQ(store.penColor(), QColor(0xF4, 0x64, 0x4D));

    SignalCount spy(&store, &SettingsStore::defaultPenColorChanged);
    // fromRgbF(0, 0.5, 1, 0.5) gives green 0.5 × 255 = 127.5, stored as 0x80. The alpha is
    // dropped, so the text is "#0080FF" and reading it back gives an opaque colour.
    store.setPenColor(QColor::fromRgbF(0.0f, 0.5f, 1.0f, 0.5f));
    EXPECT_EQ(store.defaultPenColor(), QStringLiteral("#0080FF"));
    EXPECT_EQ(prefs.stringValue(QStringLiteral("defaultPenColor")), QStringLiteral("#0080FF"));
    EXPECT_EQ(store.penColor(), QColor(0x00, 0x80, 0xFF));
    // One setPenColor call emits defaultPenColorChanged exactly once.
    EXPECT_EQ(spy.count, 1);
}

TEST(SettingsStore, ResetRestoresAllFifteenAndPostsBoth)
{
    InMemoryPreferences prefs;
    SettingsStore store(prefs);
    store.setGlobalHotkey(QStringLiteral("⌃K"));
    store.setToolbarTheme(QStringLiteral("dark"));
    store.setSnapToGrid(true);
    store.setStraightLineAssist(false);
    store.setDefaultThickness(12);
    store.setGridSize(45);
    store.setAutoOpenExport(false);
    store.setExportFormat(QStringLiteral("pdf"));

    SettingsAnnouncements announced(store);
    // Reset leaves each default stored in the preferences. The announcements seen are the hotkey,
    // then the theme, each with its default.
    store.resetToDefaults();
    for (const SettingInfo& info : kSettings) {
        EXPECT_EQ(store.value(info.setting), settingDefault(info.setting)) << info.key;
        EXPECT_EQ(prefs.storedValue(key(info.setting)), settingDefault(info.setting)) << info.key;
    }
    EXPECT_EQ(announced.seen, (QStringList{"globalHotkeyChanged ⌘⇧P", "toolbarThemeChanged system"}));
}

TEST(SettingsStore, ExportHoldsTheElevenFileKeysWithTheirTypes)
{
    InMemoryPreferences prefs;
    SettingsStore store(prefs);
    const QJsonObject exported = store.exportSettings();
    // Only 11 keys go to the file; a setting not marked inSettingsFile must be absent from it, not
    // null or empty.
    EXPECT_EQ(exported.size(), 11);
    for (const SettingInfo& info : kSettings) {
        const QJsonValue v = exported.value(key(info.setting));
        if (!info.inSettingsFile) {
            EXPECT_TRUE(v.isUndefined()) << info.key;
            continue;
        }
        // Each value keeps its JSON type: booleans as bool, numbers as double, texts as string.
        switch (info.type) {
        case SettingType::text:
            EXPECT_EQ(v.toString(), std::get<QString>(store.value(info.setting))) << info.key;
            break;
        case SettingType::boolean:
            ASSERT_TRUE(v.isBool()) << info.key;
            EXPECT_EQ(v.toBool(), std::get<bool>(store.value(info.setting))) << info.key;
            break;
        case SettingType::number:
            ASSERT_TRUE(v.isDouble()) << info.key;
            EXPECT_EQ(v.toDouble(), std::get<double>(store.value(info.setting))) << info.key;
            break;
        }
    }
}

TEST(SettingsStore, ExportThenImportThroughAFileChangesNothingAndPostsBoth)
{
    InMemoryPreferences prefs;
    SettingsStore store(prefs);
    store.setGlobalHotkey(QStringLiteral("⌃⌥K"));
    store.setDefaultThickness(12.5);
    store.setExportQuality(0.35);
    store.setSnapToGrid(true);
    const QByteArray file = QJsonDocument(store.exportSettings()).toJson(QJsonDocument::Indented);
    // gridSize changes after the export and is not a file key, so the import must leave 45 in
    // place; the snapshot below includes that value.
    store.setGridSize(45);

    std::array<PreferenceValue, kSettingCount> before;
    for (const SettingInfo& info : kSettings)
        before[std::size_t(info.setting)] = store.value(info.setting);

    SettingsAnnouncements announced(store);
    // Importing the file the store has just written changes no value, yet the hotkey and theme are
    // both still announced.
    store.importSettings(QJsonDocument::fromJson(file).object());
    for (const SettingInfo& info : kSettings)
        EXPECT_EQ(store.value(info.setting), before[std::size_t(info.setting)]) << info.key;
    EXPECT_EQ(announced.names(), (QStringList{"globalHotkeyChanged", "toolbarThemeChanged"}));
}

namespace {

// changes lists only the settings a file should set; every setting not listed must keep its
// default and stay unstored.
struct ImportCase {
    const char* file; // the settings file's text
    std::map<SettingKey, PreferenceValue> changes; // everything else stays
};

// Prints a case as its file text in gtest output.
void PrintTo(const ImportCase& c, std::ostream* os)
{
    *os << c.file;
}

class SettingsImport : public ::testing::TestWithParam<ImportCase> { };

// clang-format off
const ImportCase kImportCases[] = {
    // Good values are taken.
    {R"({"toolbarTheme": "dark"})",                 {{SettingKey::toolbarTheme, QStringLiteral("dark")}}},
    {R"({"startupBehavior": "hidden"})",            {{SettingKey::startupBehavior, QStringLiteral("hidden")}}},
    {R"({"exportFormat": "jpeg"})",                 {{SettingKey::exportFormat, QStringLiteral("jpeg")}}},
    {R"({"globalHotkey": "⌃⌥K"})",                  {{SettingKey::globalHotkey, QStringLiteral("⌃⌥K")}}},
    {R"({"globalHotkey": "P"})",                    {{SettingKey::globalHotkey, QStringLiteral("P")}}},
    {R"({"defaultPenColor": "#00ff7F"})",           {{SettingKey::defaultPenColor, QStringLiteral("#00ff7F")}}},
    {R"({"defaultThickness": 1})",                  {{SettingKey::defaultThickness, 1.0}}},
    {R"({"defaultThickness": 30})",                 {{SettingKey::defaultThickness, 30.0}}},
    {R"({"exportQuality": 0.1})",                   {{SettingKey::exportQuality, 0.1}}},
    {R"({"exportQuality": 1})",                     {{SettingKey::exportQuality, 1.0}}},
    {R"({"snapToGrid": true, "straightLineAssist": false, "showToolbarOnStartup": false, "autoSaveAnnotations": true})",
     {{SettingKey::snapToGrid, true}, {SettingKey::straightLineAssist, false},
      {SettingKey::showToolbarOnStartup, false}, {SettingKey::autoSaveAnnotations, true}}},
    // Bad values are skipped, the good ones beside them still taken.
    {R"({"toolbarTheme": "dark", "defaultThickness": 1e9, "snapToGrid": "yes"})",
     {{SettingKey::toolbarTheme, QStringLiteral("dark")}}},
    {R"({})",                                       {}},
    {R"({"snapToGrid": "yes"})",                    {}},
    {R"({"autoSaveAnnotations": 1})",               {}},
    {R"({"showToolbarOnStartup": null})",           {}},
    {R"({"defaultThickness": "5"})",                {}},
    {R"({"defaultThickness": 0.5})",                {}},
    {R"({"defaultThickness": -1})",                 {}},
    {R"({"defaultThickness": 30.01})",              {}},
    {R"({"exportQuality": 50})",                    {}},
    {R"({"exportQuality": 0.05})",                  {}},
    {R"({"exportQuality": true})",                  {}},
    {R"({"toolbarTheme": "purple"})",               {}},
    {R"({"toolbarTheme": "Dark"})",                 {}},
    {R"({"startupBehavior": "menu bar"})",          {}},
    {R"({"exportFormat": "gif"})",                  {}},
    {R"({"globalHotkey": "⌘⇧!"})",                  {}},
    {R"({"globalHotkey": "⌘⇧"})",                   {}},
    {R"({"globalHotkey": ""})",                     {}},
    {R"({"globalHotkey": 35})",                     {}},
    {R"({"defaultPenColor": "oops"})",              {}},
    {R"({"defaultPenColor": "#12345"})",            {}},
    {R"({"defaultPenColor": "#AABBCCDD"})",         {}},
    {R"({"defaultPenColor": "FF0000"})",            {}},
    // Keys outside the settings file are ignored even with good values.
    {R"({"gridSize": 40, "includeTimestampInFilename": false, "autoOpenExport": false, "bogus": 1})", {}},
};
// clang-format on

} // namespace

TEST_P(SettingsImport, TakesOnlyUsableValues)
{
    const ImportCase& c = GetParam();
    InMemoryPreferences prefs;
    SettingsStore store(prefs);
    QJsonParseError error{};
    const QJsonObject file = QJsonDocument::fromJson(QByteArray(c.file), &error).object();
    // The case text must itself be valid JSON, so a failure here points at the case rather than at
    // the import.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << c.file;

    InMemoryPreferences empty;
    // A store over separate empty preferences gives each setting's default for comparison.
    const SettingsStore untouched(empty);
    SettingsAnnouncements announced(store);
    store.importSettings(file);
    for (const SettingInfo& info : kSettings) {
        const auto change = c.changes.find(info.setting);
        const PreferenceValue expected = change != c.changes.end() ? change->second : untouched.value(info.setting);
        EXPECT_EQ(store.value(info.setting), expected) << c.file << " " << info.key;
        // A changed setting must be stored with the accepted value. An unchanged one must have no
        // stored value at all, so a rejected entry writes nothing.
        if (change != c.changes.end())
            EXPECT_EQ(prefs.storedValue(key(info.setting)), expected) << c.file << " " << info.key;
        else
            EXPECT_EQ(prefs.storedValue(key(info.setting)), std::nullopt) << c.file << " " << info.key;
    }
    // The hotkey is announced exactly when the case changes it, so a rejected hotkey stays silent.
    EXPECT_EQ(announced.names().contains("globalHotkeyChanged"), c.changes.count(SettingKey::globalHotkey) == 1)
        << c.file;
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsImport, ::testing::ValuesIn(kImportCases));
