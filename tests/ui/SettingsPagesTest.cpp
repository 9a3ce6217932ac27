/*
 * Drives each settings page through clicks, drags and direct store changes, and checks the binding
 * in both directions. A control must write its preference into the in-memory preferences, and a
 * value assigned to the SettingsStore must show at once. makePage builds a page from a number, so
 * table-driven cases can name pages by index. Each test shares one store across its cases, and
 * each case builds its own page over it. Odd stored values, such as out-of-range numbers,
 * unparsable colours and unknown choices, must still display something without failing.
 */
#include "SettingsFixture.h"
#include "UiSnapshot.h"
#include "render/ActiveRenderer.h"
#include "support/ManualAnimationClock.h"
#include "support/SettingsAnnouncements.h"
#include "ui/settings/AppearanceContent.h"
#include "ui/settings/BrandButton.h"
#include "ui/settings/DrawingContent.h"
#include "ui/settings/ExportContent.h"
#include "ui/settings/GeneralContent.h"
#include "ui/settings/PenPreview.h"
#include "ui/settings/SettingsColorWell.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Maps 0, 1 and 2 onto General, Appearance and Drawing; 3 and any other index yield Export, so no
// number gives a null page.
std::unique_ptr<SettingsPage> makePage(
    int page, SettingsStore& store, PlatformServices& platform, const ActiveRenderer& renderer)
{
    switch (page) {
    case 0:
        return std::make_unique<GeneralContent>(store, platform);
    case 1:
        return std::make_unique<AppearanceContent>(store);
    case 2:
        return std::make_unique<DrawingContent>(store, renderer);
    default:
        return std::make_unique<ExportContent>(store);
    }
}

TEST_F(SettingsFixture, EverySwitchWritesItsPreferenceAndFollowsTheStore)
{
    struct Case {
        int page;
        const char* label;
        SettingKey key;
    };
    // Page numbers follow makePage, and each label must match a switch's whole text, since
    // findSwitch compares complete strings.
    const Case cases[] = {
        {0, "Show Toolbar on Startup", SettingKey::showToolbarOnStartup},
        {0, "Auto-save Annotations", SettingKey::autoSaveAnnotations},
        {2, "Snap to Grid", SettingKey::snapToGrid},
        {2, "Straight Line Assist", SettingKey::straightLineAssist},
        {3, "Include Timestamp in Filename", SettingKey::includeTimestampInFilename},
        {3, "Open Exported File Automatically", SettingKey::autoOpenExport},
        {3, "Show Export Success Notification", SettingKey::showExportNotification},
    };
    // One store serves every case, so each case reads its own starting value rather than assuming
    // the default.
    SettingsStore store(preferences);
    for (const Case& c : cases) {
        std::unique_ptr<SettingsPage> page = makePage(c.page, store, *platform, renderer);
        SettingsSwitch* control = findSwitch(page.get(), QString::fromUtf8(c.label));
        ASSERT_NE(control, nullptr) << c.label;
        const bool before = std::get<bool>(store.value(c.key));
        EXPECT_EQ(control->isChecked(), before) << c.label;

        // The page is sized and shown before the click so the switch has real geometry and
        // trackRect yields a point inside it.
        page->resize(424, page->sizeHint().height());
        page->show();
        QTest::mouseClick(control, Qt::LeftButton, {}, control->trackRect().center().toPoint());
        // The raw preference must hold the opposite bool, and the switch must show it too.
        EXPECT_EQ(stored(c.key), PreferenceValue(!before)) << c.label;
        EXPECT_EQ(control->isChecked(), !before) << c.label;

        // A change made elsewhere (another page, a reset, an import) shows at once.
        store.assign(c.key, before);
        EXPECT_EQ(control->isChecked(), before) << c.label;
    }
}

TEST_F(SettingsFixture, AClickedSwitchSlidesAndAStoredChangeJumps)
{
    // Re-enables animations for this test only, overriding SetUp (TearDown turns them on anyway);
    // the manual clock then steps the knob's slide by hand.
    AnimatedValue::setAnimationsEnabled(true);
    ManualAnimationClock clock;
    SettingsStore store(preferences);
    GeneralContent page(store, *platform);
    page.resize(424, page.sizeHint().height());
    page.show();
    SettingsSwitch* control = findSwitch(&page, QStringLiteral("Auto-save Annotations"));
    ASSERT_NE(control, nullptr);
    ASSERT_FALSE(control->isChecked());

    // The click writes the store, and the page's refresh must not snap the knob to its end.
    QTest::mouseClick(control, Qt::LeftButton, {}, control->trackRect().center().toPoint());
    ASSERT_EQ(stored(SettingKey::autoSaveAnnotations), PreferenceValue(true));
    // Just after the click the knob has moved less than halfway from 0, showing that the refresh
    // following the store write did not jump it to 1.
    EXPECT_LT(control->knobPosition(), 0.5);
    // 75 ms in, the knob is mid-slide; another 200 ms, 275 ms in all, brings it to exactly 1.
    clock.advance(std::chrono::milliseconds(75));
    EXPECT_GT(control->knobPosition(), 0.1);
    EXPECT_LT(control->knobPosition(), 0.9);
    clock.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(control->knobPosition(), 1);

    // A change from elsewhere (a reset, an import) shows at once.
    store.assign(SettingKey::autoSaveAnnotations, false);
    // A store assignment skips the slide: the knob is at 0 without advancing the clock.
    EXPECT_EQ(control->knobPosition(), 0);
}

TEST_F(SettingsFixture, RadioRowsStoreTheirValueAndAnOddValueMarksNoRow)
{
    struct Case {
        int page;
        SettingKey key;
        QList<SettingsOption> options;
    };
    // Each page must hold one SettingsRadioList, since findChild returns the first it meets; the
    // options come from the pages' own static lists, so rows and values stay in step.
    const Case cases[] = {
        {0, SettingKey::startupBehavior, GeneralContent::startupOptions()},
        {3, SettingKey::exportFormat, ExportContent::formatOptions()},
    };
    SettingsStore store(preferences);
    for (const Case& c : cases) {
        const QString name = settingKeyName(c.key);
        std::unique_ptr<SettingsPage> page = makePage(c.page, store, *platform, renderer);
        page->show();
        auto* list = page->findChild<SettingsRadioList*>();
        ASSERT_NE(list, nullptr) << name.toStdString();
        // Row 0 is marked on a fresh store in both cases.
        EXPECT_EQ(list->markedIndex(), 0) << name.toStdString();
        // Rows are clicked from last to first, so every click moves the mark and the loop ends on
        // row 0; with three options the order is 2, 1, 0.
        for (int row = int(c.options.size()) - 1; row >= 0; --row) {
            QTest::mouseClick(list->choiceButton(row), Qt::LeftButton);
            EXPECT_EQ(stored(c.key), PreferenceValue(c.options[row].value)) << name.toStdString();
            EXPECT_EQ(list->markedIndex(), row) << name.toStdString();
        }

        // An imported value that names no row marks none, until a row is clicked.
        store.assign(c.key, QStringLiteral("sideways"));
        EXPECT_EQ(list->markedIndex(), -1) << name.toStdString();
        // The write count is sampled so the next two clicks can be counted: the first stores row
        // 0, the second stores it again though nothing changed, giving writes + 2.
        const int writes = preferences.writeCount();
        QTest::mouseClick(list->choiceButton(0), Qt::LeftButton);
        EXPECT_EQ(list->markedIndex(), 0) << name.toStdString();
        // Clicking the marked row writes it again.
        QTest::mouseClick(list->choiceButton(0), Qt::LeftButton);
        EXPECT_EQ(preferences.writeCount(), writes + 2) << name.toStdString();
    }
}

TEST_F(SettingsFixture, ThemeSegmentsStoreAndAnnounceEveryClick)
{
    SettingsStore store(preferences);
    AppearanceContent page(store);
    page.show();
    auto* segments = page.findChild<SettingsSegmentedControl*>();
    ASSERT_NE(segments, nullptr);
    EXPECT_EQ(segments->markedIndex(), 0);

    // The recorder starts here, so only the two clicks below are seen; clicking the same segment
    // twice announces twice, the second time with no change in value.
    SettingsAnnouncements announced(store);
    QTest::mouseClick(segments->choiceButton(2), Qt::LeftButton);
    EXPECT_EQ(stored(SettingKey::toolbarTheme), PreferenceValue(QStringLiteral("dark")));
    EXPECT_EQ(segments->markedIndex(), 2);
    QTest::mouseClick(segments->choiceButton(2), Qt::LeftButton);
    EXPECT_EQ(announced.seen, (QStringList{"toolbarThemeChanged dark", "toolbarThemeChanged dark"}));

    // An unknown theme marks no segment, as with the radio list.
    store.assign(SettingKey::toolbarTheme, QStringLiteral("neon"));
    EXPECT_EQ(segments->markedIndex(), -1);
}

TEST_F(SettingsFixture, ValueTextsCutTowardZeroAndSurviveOddNumbers)
{
    struct Case {
        double value;
        double factor;
        const char* suffix;
        const char* text;
    };
    // Each value is multiplied by factor and cut toward zero before the suffix is added: 0.9 × 100
    // gives 90, 29.9 gives 29, and -2.5 gives -2 rather than -3.
    const Case cases[] = {
        {3, 1, "px", "3px"},
        {20, 1, "px", "20px"},
        {0.9, 100, "%", "90%"},
        // 0.29 × 100 is 28.999999999999996.
        {0.29, 100, "%", "28%"},
        {29.9, 1, "px", "29px"},
        {-2.5, 1, "px", "-2px"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            SettingsSliderRow::valueText(c.value, c.factor, QString::fromUtf8(c.suffix)), QString::fromUtf8(c.text))
            << c.value;

    // Beyond any 64-bit whole number: some text, no failure.
    for (double odd : {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
        const QString text = SettingsSliderRow::valueText(odd, 100, QStringLiteral("%"));
        EXPECT_TRUE(text.endsWith(QLatin1Char('%'))) << text.toStdString();
        EXPECT_GT(text.size(), 1);
    }
}

TEST_F(SettingsFixture, SlidersWriteEachStepAndShowStoredValues)
{
    struct Case {
        int page;
        int index;
        SettingKey key;
        int step;
        double written;
        const char* text;
    };
    // Index picks the slider row on the page, step is the slider's integer position, written is
    // what the store then holds and text is the label beside it; step 4 gives 5 px thickness and
    // 30 px grid, step 0 gives 10% quality.
    const Case cases[] = {
        {1, 0, SettingKey::defaultThickness, 4, 5.0, "5px"},
        {2, 0, SettingKey::gridSize, 4, 30.0, "30px"},
        {3, 0, SettingKey::exportQuality, 0, 0.1, "10%"},
        // Steps of 0.1 store 0.9 itself, not 0.1 + 8 × 0.1.
        {3, 0, SettingKey::exportQuality, 8, 0.9, "90%"},
    };
    SettingsStore store(preferences);
    // Snap to grid is switched on first, the state in which the grid-size row is enabled.
    store.setSnapToGrid(true);
    for (const Case& c : cases) {
        std::unique_ptr<SettingsPage> page = makePage(c.page, store, *platform, renderer);
        SettingsSliderRow* row = sliderRow(page.get(), c.index);
        ASSERT_NE(row, nullptr);
        // Setting the slider's value directly, with no mouse, must still write the store and
        // update the label.
        row->slider()->setValue(c.step);
        EXPECT_EQ(stored(c.key), PreferenceValue(c.written)) << c.text;
        EXPECT_EQ(row->valueLabel()->text(), QString::fromUtf8(c.text));
    }

    // A dragged knob writes every step it passes.
    ExportContent page(store);
    page.show();
    SettingsSlider* slider = sliderRow(&page)->slider();
    int writes = 0;
    // Counts export-quality change signals during the drag; the connection is tied to page, so it
    // ends when the page does.
    QObject::connect(&store, &SettingsStore::exportQualityChanged, &page, [&writes] { ++writes; });
    // Press at step 0, move through steps 5 and 9, release at 9; step 9 stores 1.0, one step of
    // 0.1 past step 8's 0.9, and at least the two moves must each write.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(int(slider->knobCentreX(0)), 10));
    QTest::mouseMove(slider, QPoint(int(slider->knobCentreX(5)), 10));
    QTest::mouseMove(slider, QPoint(int(slider->knobCentreX(9)), 10));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(int(slider->knobCentreX(9)), 10));
    EXPECT_EQ(store.exportQuality(), 1.0);
    EXPECT_GE(writes, 2);

    // The wheel scrolls the page, not the preference.
    const double quality = store.exportQuality();
    // A downward wheel notch, an angle delta of -120, sent straight to the slider must leave the
    // stored quality as it was.
    QWheelEvent wheel(QPointF(20, 10), slider->mapToGlobal(QPointF(20, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(slider, &wheel);
    EXPECT_EQ(store.exportQuality(), quality);

    // A stored value outside the range shows its text, with the knob at the nearer end.
    store.setDefaultThickness(1e300);
    AppearanceContent appearance(store);
    SettingsSliderRow* thickness = sliderRow(&appearance);
    EXPECT_EQ(thickness->slider()->value(), thickness->slider()->maximum());
    EXPECT_FALSE(thickness->valueLabel()->text().isEmpty());
    EXPECT_EQ(store.defaultThickness(), 1e300);
}

TEST_F(SettingsFixture, GridSizeFollowsTheSnapSwitch)
{
    SettingsStore store(preferences);
    DrawingContent page(store, renderer);
    page.show();
    SettingsSliderRow* grid = sliderRow(&page);
    // Snap is off by default, so the grid row starts disabled and dimmed by an opacity effect at
    // 0.4, and a click at step 8 must leave gridSize untouched.
    ASSERT_FALSE(store.snapToGrid());
    EXPECT_FALSE(grid->isEnabled());
    auto* dim = qobject_cast<QGraphicsOpacityEffect*>(grid->graphicsEffect());
    ASSERT_NE(dim, nullptr);
    EXPECT_DOUBLE_EQ(dim->opacity(), 0.4);
    const double before = store.gridSize();
    QTest::mouseClick(grid->slider(), Qt::LeftButton, {}, QPoint(int(grid->slider()->knobCentreX(8)), 10));
    EXPECT_EQ(store.gridSize(), before);

    SettingsSwitch* snap = findSwitch(&page, QStringLiteral("Snap to Grid"));
    // Turning snap on enables the row at full opacity; the same click then stores 50 at step 8,
    // which with step 4 storing 30 above means 5 px per step.
    QTest::mouseClick(snap, Qt::LeftButton, {}, snap->trackRect().center().toPoint());
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_DOUBLE_EQ(dim->opacity(), 1.0);
    QTest::mouseClick(grid->slider(), Qt::LeftButton, {}, QPoint(int(grid->slider()->knobCentreX(8)), 10));
    EXPECT_EQ(store.gridSize(), 50.0);
}

TEST_F(SettingsFixture, PickedColourIsStoredOpaqueAndPreviewed)
{
    SettingsStore store(preferences);
    AppearanceContent page(store);
    auto* well = page.findChild<SettingsColorWell*>();
    auto* preview = page.findChild<PenPreview*>();
    ASSERT_NE(well, nullptr);
    ASSERT_NE(preview, nullptr);
    // A new user's first colour, the palette's coral, as the pen draws it.
    EXPECT_EQ(well->color(), QColor(0xF4, 0x64, 0x4D));

    // Emits the well's signal directly; the alpha of 128 is dropped, so the store holds six-digit
    // hex and both well and preview show the opaque colour.
    emit well->colorPicked(QColor(0x12, 0xAB, 0xCD, 128));
    EXPECT_EQ(stored(SettingKey::defaultPenColor), PreferenceValue(QStringLiteral("#12ABCD")));
    EXPECT_EQ(well->color(), QColor(0x12, 0xAB, 0xCD));
    EXPECT_EQ(preview->color(), QColor(0x12, 0xAB, 0xCD));

    // The preview follows the thickness preference as well as the colour.
    store.setDefaultThickness(12);
    EXPECT_EQ(preview->thickness(), 12);

    // Text that is no colour shows the first colour, which the pen then draws with too.
    store.setDefaultPenColor(QStringLiteral("banan"));
    EXPECT_EQ(well->color(), QColor(0xF4, 0x64, 0x4D));
    EXPECT_EQ(preview->color(), well->color());
}

TEST_F(SettingsFixture, ThePermissionsCardTellsWhatTheSessionNeeds)
{
    struct Case {
        DesktopSession session;
        const char* note;
        bool button;
    };
    // Each session is built from two flags and a settings program path; across these cases the
    // open-settings button appears exactly when a path is given, whatever the note says.
    const Case cases[] = {
        {{false, false, {}}, "On X11 Markora needs no permission to draw over other apps or to capture the screen.",
            false},
        {{false, false, QStringLiteral("/usr/bin/systemsettings")},
            "On X11 Markora needs no permission to draw over other apps or to capture the screen.", true},
        {{true, false, QStringLiteral("/usr/bin/gnome-control-center")},
            "In this Wayland session Markora runs through XWayland: its hotkey reaches it only while an X11 window "
            "has the focus.",
            true},
        {{true, true, {}},
            "In this Wayland session Markora runs through XWayland; its hotkeys go through the desktop's shortcuts "
            "portal, which may ask you to confirm them.",
            false},
    };
    SettingsStore store(preferences);
    for (const Case& c : cases) {
        // A fresh page per case over the same store; nullptr fills the argument before the
        // session.
        GeneralContent page(store, *platform, nullptr, c.session);
        auto* note = page.findChild<QLabel*>(QStringLiteral("permissionNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), c.note);
        EXPECT_EQ(page.openSettingsButton() != nullptr, c.button) << c.note;
        // Checks by object name that no such BrandButton exists when none is expected, and never
        // more than one.
        EXPECT_EQ(page.findChildren<BrandButton*>(QStringLiteral("openSystemSettings")).size(), c.button ? 1 : 0);
    }
    // The first startup option's label and stored value differ; the value is what a click on its
    // row stores.
    EXPECT_EQ(GeneralContent::startupOptions().first().label, "Show in Tray");
    EXPECT_EQ(GeneralContent::startupOptions().first().value, "menubar");
}

TEST_F(SettingsFixture, ThePerformanceCardNamesTheRendererThatDraws)
{
    SettingsStore store(preferences);
    // The kind is set before the page is built, then changed while the page exists, and the label
    // follows each change without a rebuild.
    renderer.setKind(ActiveRenderer::Kind::vector);
    DrawingContent page(store, renderer);
    EXPECT_EQ(page.rendererLabel()->text(), "Vector rendering (QPainter)");
    // A canvas that brings the OpenGL renderer up renames it on the open page.
    renderer.setKind(ActiveRenderer::Kind::gpu);
    EXPECT_EQ(page.rendererLabel()->text(), "OpenGL-accelerated rendering");
    renderer.setKind(ActiveRenderer::Kind::vector);
    EXPECT_EQ(page.rendererLabel()->text(), "Vector rendering (QPainter)");
}

TEST_F(SettingsFixture, PagesPaintOddStoredValuesWithoutFailing)
{
    // Raw preferences are written before the store exists, bypassing its setters: a negative
    // thickness, a huge grid size, a quality above 1, a too-short colour and a hotkey made only of
    // modifier symbols.
    preferences.setValue(QStringLiteral("defaultThickness"), -40.0);
    preferences.setValue(QStringLiteral("gridSize"), 1e308);
    preferences.setValue(QStringLiteral("exportQuality"), 7.5);
    preferences.setValue(QStringLiteral("defaultPenColor"), QStringLiteral("#12"));
    preferences.setValue(QStringLiteral("globalHotkey"), QStringLiteral("⌘⇧⌥⌃"));
    SettingsStore store(preferences);
    for (int index = 0; index < 4; ++index) {
        std::unique_ptr<SettingsPage> page = makePage(index, store, *platform, renderer);
        page->resize(424, page->sizeHint().height());
        // Each page is painted offscreen without being shown; the check is only that painting
        // finishes and yields an image.
        QImage image(page->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        page->render(&image);
        EXPECT_FALSE(image.isNull());
    }
}

} // namespace
