/*
 * Tests the Advanced settings page: exporting settings to JSON and importing them back, refusing
 * unusable files without touching any setting, reporting failed writes, handing reset to the
 * window, and showing the about information. Dialogs are confirmed programmatically and each
 * failure alert is captured by its title, so tests compare lists of titles. A snapshot of all
 * settings taken through values() lets one comparison prove that nothing else changed.
 */
#include "ui/settings/AdvancedContent.h"
#include "SettingsFixture.h"
#include "UiSnapshot.h"
#include "support/FileFaults.h"
#include "support/SettingsAnnouncements.h"
#include "ui/settings/BrandButton.h"
#include "ui/settings/SettingsView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each test gets a fresh store on the fixture's preferences, a page built on it, and an empty
// temporary folder for its files.
struct AdvancedContentTest : SettingsFixture {
    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AdvancedContent> page;
    QStringList alerts;

    void SetUp() override
    {
        SettingsFixture::SetUp();
        settings = std::make_unique<SettingsStore>(preferences);
        page = std::make_unique<AdvancedContent>(*settings);
        // Stands in for the message box: it records the title so tests can assert which failure
        // was reported, and checks that each alert carries text.
        page->setAlertPresenter([this](const QString& title, const QString& text) {
            EXPECT_FALSE(text.isEmpty()) << title.toStdString();
            // The dialog has closed before its failure is told.
            for (QWidget* window : QApplication::topLevelWidgets())
                EXPECT_FALSE(qobject_cast<QFileDialog*>(window) && window->isVisible()) << title.toStdString();
            alerts.append(title);
        });
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    void write(const QString& name, const QByteArray& content) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Confirms a file in the dialog the page opened, as the user would.
    static void choose(QFileDialog* dialog, const QString& file)
    {
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(file);
        // Invoking accept through the meta-object takes the same path as the user's confirmation,
        // so the page's handler for the chosen file runs.
        QMetaObject::invokeMethod(dialog, "accept");
    }
    // Reads every setting into an array indexed by its key's position, giving one value to compare
    // before and after an operation.
    std::array<PreferenceValue, kSettingCount> values() const
    {
        std::array<PreferenceValue, kSettingCount> all;
        for (const SettingInfo& info : kSettings)
            all[std::size_t(info.setting)] = settings->value(info.setting);
        return all;
    }
};

TEST_F(AdvancedContentTest, ExportThenImportRestoresTheFileSettingsAndLeavesTheOthers)
{
    // These five settings are moved off their defaults so the export carries values that a reset
    // would lose.
    settings->setToolbarTheme(QStringLiteral("dark"));
    settings->setDefaultThickness(7);
    settings->setGlobalHotkey(QStringLiteral("⌃⌥M"));
    settings->setSnapToGrid(true);
    settings->setExportQuality(0.5);

    QFileDialog* save = page->exportSettings();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->windowTitle(), "Export Settings");
    EXPECT_TRUE(save->selectedFiles().value(0).endsWith("/Markora Settings.json"));
    choose(save, path(QStringLiteral("Markora Settings.json")));

    QFile file(path(QStringLiteral("Markora Settings.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const QJsonDocument document = QJsonDocument::fromJson(text);
    ASSERT_TRUE(document.isObject());
    EXPECT_EQ(document.object(), settings->exportSettings());
    // The exported object holds 11 keys, and the four-space indent shows the file is written
    // indented rather than compact.
    EXPECT_EQ(document.object().size(), 11);
    EXPECT_TRUE(text.contains("\n    \"toolbarTheme\": \"dark\""));
    const auto exported = values();

    settings->resetToDefaults();
    // Grid size and auto-open are changed after the reset, and the expected values keep them at 35
    // and false, so the import does not restore them.
    settings->setGridSize(35);
    settings->setAutoOpenExport(false);
    // Created after the reset so only the import's announcements are seen.
    SettingsAnnouncements announced(*settings);
    choose(page->importSettings(), path(QStringLiteral("Markora Settings.json")));

    auto expected = exported;
    expected[std::size_t(SettingKey::gridSize)] = 35.0;
    expected[std::size_t(SettingKey::autoOpenExport)] = false;
    EXPECT_EQ(values(), expected);
    EXPECT_TRUE(announced.names().contains("globalHotkeyChanged"));
    EXPECT_TRUE(announced.names().contains("toolbarThemeChanged"));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(AdvancedContentTest, AFileThatIsNotOursSaysImportFailedAndChangesNothing)
{
    settings->setToolbarTheme(QStringLiteral("light"));
    // Each file is unusable as a whole: not JSON, cut off, an array, an empty object, empty,
    // another program's JSON, only invalid values, or over two megabytes of padding.
    const struct {
        const char* name;
        QByteArray content;
    } files[] = {
        {"plain.json", "these are not settings"},
        {"truncated.json", "{\"toolbarTheme\": \"dark\", \"snapToGr"},
        {"array.json", "[{\"toolbarTheme\": \"dark\"}]"},
        {"empty-object.json", "{}"},
        {"empty.json", ""},
        {"foreign.json", "{\"name\": \"some-package\", \"version\": \"2.0.0\"}"},
        {"bad-values.json", "{\"toolbarTheme\": \"purple\", \"defaultThickness\": 1e9, \"globalHotkey\": \"⌘⇧\"}"},
        {"huge.json", QByteArray(2 << 20, ' ') + "{}"},
    };
    const auto before = values();
    // The write count shows that no failed import stored anything, even a value that values()
    // alone would not reveal because it was put back.
    const int writes = preferences.writeCount();
    for (const auto& f : files) {
        write(QString::fromLatin1(f.name), f.content);
        alerts.clear();
        SettingsAnnouncements announced(*settings);
        // importSettingsFile answers an error message when it fails, so has_value means the file
        // was refused; the dialog path must then raise exactly one Import Failed.
        EXPECT_TRUE(AdvancedContent::importSettingsFile(path(QString::fromLatin1(f.name)), *settings).has_value())
            << f.name;
        choose(page->importSettings(), path(QString::fromLatin1(f.name)));
        EXPECT_EQ(alerts, QStringList{"Import Failed"}) << f.name;
        EXPECT_TRUE(announced.seen.isEmpty()) << f.name;
    }
    EXPECT_TRUE(AdvancedContent::importSettingsFile(path(QStringLiteral("missing.json")), *settings).has_value());
    // A device or a FIFO is refused at once: never read without end, never waited on.
    ASSERT_TRUE(FileFaults::makeFifo(path(QStringLiteral("fifo.json"))));
    // /dev/zero never ends and a FIFO with no writer blocks on open, so both must be refused
    // before they are read.
    for (const QString& device : {QStringLiteral("/dev/zero"), path(QStringLiteral("fifo.json"))}) {
        alerts.clear();
        choose(page->importSettings(), device);
        EXPECT_EQ(alerts, QStringList{"Import Failed"}) << device.toStdString();
    }
    EXPECT_EQ(values(), before);
    EXPECT_EQ(preferences.writeCount(), writes);
}

TEST_F(AdvancedContentTest, OnlyTheValidKeysOfAFileAreApplied)
{
    // The string thickness and the grid size 45 are not applied and keep their values of 3 and 20,
    // while the valid theme is applied with no alert.
    write(QStringLiteral("part.json"), R"({"toolbarTheme": "dark", "defaultThickness": "5", "gridSize": 45})");
    SettingsAnnouncements announced(*settings);
    choose(page->importSettings(), path(QStringLiteral("part.json")));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(settings->toolbarTheme(), "dark");
    EXPECT_EQ(settings->defaultThickness(), 3.0);
    EXPECT_EQ(settings->gridSize(), 20.0);
    EXPECT_EQ(announced.seen, QStringList{"toolbarThemeChanged dark"});
}

TEST_F(AdvancedContentTest, AFailedExportSaysSoAndACancelledDialogDoesNothing)
{
    // A regular file sits where a folder is expected, so the export path cannot be created.
    write(QStringLiteral("a-file"), "x");
    choose(page->exportSettings(), path(QStringLiteral("a-file/Markora Settings.json")));
    EXPECT_EQ(alerts, QStringList{"Export Failed"});
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a-file/Markora Settings.json"))));

    alerts.clear();
    page->exportSettings()->reject();
    page->importSettings()->reject();
    EXPECT_TRUE(alerts.isEmpty());

    // An existing file is replaced whole.
    write(QStringLiteral("old.json"), QByteArray(4096, 'x'));
    // writeSettingsFile answers nothing on success; reading back a single object from what was a
    // 4096-byte file shows that no old bytes trail the new text.
    EXPECT_FALSE(AdvancedContent::writeSettingsFile(path(QStringLiteral("old.json")), settings->exportSettings()));
    QFile file(path(QStringLiteral("old.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object(), settings->exportSettings());
    file.close();

    // A full disk: the old backup stays whole and the reason is shown.
    const QByteArray backup = FileFaults::contentOf(path(QStringLiteral("old.json")));
    {
        // Writes past 16 bytes now fail with EFBIG, too few for this settings file, so both the
        // direct write and the dialog export fail inside this scope.
        FileSizeLimit full(16);
        const auto error
            = AdvancedContent::writeSettingsFile(path(QStringLiteral("old.json")), settings->exportSettings());
        ASSERT_TRUE(error.has_value());
        EXPECT_FALSE(error->isEmpty());
        alerts.clear();
        choose(page->exportSettings(), path(QStringLiteral("new.json")));
    }
    // Alerts are checked after the limit is lifted: the failed writes left no new file, and the
    // old backup is unchanged byte for byte.
    EXPECT_EQ(alerts, QStringList{"Export Failed"});
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("new.json"))));
    EXPECT_EQ(FileFaults::contentOf(path(QStringLiteral("old.json"))), backup);
}

TEST_F(AdvancedContentTest, ResetToDefaultsOnlyAsksTheWindowToConfirm)
{
    settings->setToolbarTheme(QStringLiteral("dark"));
    // The page itself only signals the request, once, and leaves the settings alone; confirmation
    // belongs to the window.
    QSignalSpy asked(page.get(), &AdvancedContent::showResetRequested);
    auto* reset = page->findChild<BrandButton*>(QStringLiteral("resetSettings"));
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->destructive());
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(settings->toolbarTheme(), "dark");

    // In the window the button raises its confirmation.
    SettingsView view(*platform, toolBindings, renderer);
    view.setSelectedTab(SettingsTab::advanced);
    auto* inWindow = view.findChild<BrandButton*>(QStringLiteral("resetSettings"));
    ASSERT_NE(inWindow, nullptr);
    QTest::mouseClick(inWindow, Qt::LeftButton);
    ASSERT_NE(view.resetAlert(), nullptr);
    view.resetAlert()->reject();
}

TEST_F(AdvancedContentTest, AboutShowsWhatTheProgramSaysAndADashForWhatIsMissing)
{
    // The application version, the desktop file name and the buildVersion property are global to
    // the test process, so they are restored or cleared at the end.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    QGuiApplication::setDesktopFileName(QStringLiteral("markora"));
    page->show();
    const AdvancedContent::AboutInfo shown = page->shownAboutInfo();
    EXPECT_EQ(shown.version, "1.2.3");
    // With no buildVersion property the build shows a dash, and the desktop file name is shown as
    // the bundle ID.
    EXPECT_EQ(shown.build, "—");
    EXPECT_EQ(shown.bundleID, "markora");

    // An integer buildVersion of 42 still shows a dash, while the string 1.2.3 is shown as is.
    qApp->setProperty("buildVersion", 42);
    EXPECT_EQ(AdvancedContent::aboutInfo().build, "—");
    qApp->setProperty("buildVersion", QStringLiteral("1.2.3"));
    EXPECT_EQ(AdvancedContent::aboutInfo().build, "1.2.3");

    QCoreApplication::processEvents();
    QImage image = snapshotBackdrop(page->size());
    page->render(&image, {}, {}, QWidget::DrawChildren);
    EXPECT_TRUE(image.save(snapshotPath(QStringLiteral("advanced-page.png"))));

    qApp->setProperty("buildVersion", QVariant());
    QGuiApplication::setDesktopFileName(QString());
    QCoreApplication::setApplicationVersion(version);
}

} // namespace
