/*
 * Exercises the settings window and its view as a whole: tab identifiers and titles, sidebar
 * selection and the page it shows, the reset confirmation, the drag strip and hiding. A picture of
 * every page is also saved for inspection. SettingsViewTest adds a helper that paints a widget
 * over the shared snapshot backdrop. Tests build either a SettingsWindow, which wraps a view and
 * is shown or hidden, or a bare SettingsView, each from the fixture's platform, tool bindings and
 * renderer.
 */
#include "ui/settings/SettingsView.h"
#include "SettingsFixture.h"
#include "UiSnapshot.h"
#include "ui/SymbolIcon.h"
#include "ui/WindowDragHandle.h"
#include "ui/settings/SettingsSidebarItem.h"
#include "ui/settings/SettingsWindow.h"

#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace {

struct SettingsViewTest : SettingsFixture {
    // Paints the widget and its children into an image over the backdrop, so the picture comes
    // from the widget's own painting.
    static QImage snapshot(QWidget& widget)
    {
        QImage image = snapshotBackdrop(widget.size());
        widget.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }
};

TEST(SettingsTabTest, RawValuesTitlesAndIconsInOrder)
{
    // Raw values must follow kSettingsTabs order, and the reverse lookup is exact: a capitalised
    // name, an empty string or an unknown tab yields nullopt.
    const QStringList raw{QStringLiteral("general"), QStringLiteral("appearance"), QStringLiteral("drawing"),
        QStringLiteral("shortcuts"), QStringLiteral("export"), QStringLiteral("advanced")};
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const SettingsTab tab = kSettingsTabs[std::size_t(i)].tab;
        EXPECT_EQ(settingsTabRawValue(tab), raw[i]);
        EXPECT_EQ(settingsTabFromRawValue(raw[i]), tab);
        // Each tab's icon name must be one SymbolIcon knows.
        EXPECT_TRUE(SymbolIcon::contains(settingsTabIcon(tab))) << raw[i].toStdString();
    }
    EXPECT_EQ(settingsTabTitle(SettingsTab::exportTab), QStringLiteral("Export"));
    for (const QString& odd : {QStringLiteral("General"), QStringLiteral(""), QStringLiteral("about")})
        EXPECT_EQ(settingsTabFromRawValue(odd), std::nullopt) << odd.toStdString();
}

TEST_F(SettingsViewTest, SidebarSwitchesPageAndHeaderAndTheWindowKeepsTheChoice)
{
    // Built as a window so the view's selection can be seen to survive closing and reopening
    // below.
    SettingsWindow window(*platform, toolBindings, renderer);
    SettingsView& view = *window.view();
    window.show();
    EXPECT_EQ(view.selectedTab(), SettingsTab::general);
    EXPECT_EQ(view.headerTitle(), QStringLiteral("General"));
    EXPECT_TRUE(view.sidebarItem(SettingsTab::general)->isSelected());

    for (const SettingsTabInfo& info : kSettingsTabs) {
        QTest::mouseClick(view.sidebarItem(info.tab), Qt::LeftButton);
        EXPECT_EQ(view.selectedTab(), info.tab);
        EXPECT_EQ(view.headerTitle(), settingsTabTitle(info.tab));
        ASSERT_NE(view.page(), nullptr);
        EXPECT_TRUE(view.page()->isVisible());
        // After each click exactly one sidebar item is selected: the one just clicked.
        for (const SettingsTabInfo& other : kSettingsTabs)
            EXPECT_EQ(view.sidebarItem(other.tab)->isSelected(), other.tab == info.tab);
    }

    QTest::mouseClick(view.sidebarItem(SettingsTab::drawing), Qt::LeftButton);
    // Closing only hides the window, and on showing it again the view still has the drawing tab
    // chosen.
    window.close();
    EXPECT_FALSE(window.isVisible());
    window.show();
    EXPECT_EQ(view.selectedTab(), SettingsTab::drawing);
}

// What the keyboard-shortcuts command asks of the view (the composition connects the two).
TEST_F(SettingsViewTest, TheShortcutsTabIsReachedFromAnyPage)
{
    SettingsView view(*platform, toolBindings, renderer);
    for (const SettingsTabInfo& info : kSettingsTabs) {
        // From each tab, shortcuts itself included, selecting shortcuts must land there.
        view.setSelectedTab(info.tab);
        view.setSelectedTab(SettingsTab::shortcuts);
        EXPECT_EQ(view.selectedTab(), SettingsTab::shortcuts);
    }
    // A second one while the page shows keeps the same page.
    QWidget* page = view.page();
    view.setSelectedTab(SettingsTab::shortcuts);
    EXPECT_EQ(view.page(), page);
}

TEST_F(SettingsViewTest, VersionTextFallsBackToOnePointZero)
{
    // An empty version becomes v1.0 and any other gets a leading v; the label uses whatever
    // application version is set, so it is compared through versionText rather than a fixed
    // string.
    EXPECT_EQ(SettingsView::versionText(QString()), QStringLiteral("v1.0"));
    EXPECT_EQ(SettingsView::versionText(QStringLiteral("2.3.1")), QStringLiteral("v2.3.1"));
    SettingsView view(*platform, toolBindings, renderer);
    EXPECT_EQ(view.versionLabelText(), SettingsView::versionText(QCoreApplication::applicationVersion()));
}

TEST_F(SettingsViewTest, ResetAlertCancelKeepsAndResetRestoresEveryPreference)
{
    SettingsView view(*platform, toolBindings, renderer);
    view.show();
    SettingsStore& store = view.settings();
    // Several store values and one tool binding are changed; the binding lives in toolBindings,
    // outside the store, and is captured to show that reset leaves it alone.
    store.setToolbarTheme(QStringLiteral("dark"));
    store.setSnapToGrid(true);
    store.setExportQuality(0.3);
    store.setGlobalHotkey(QStringLiteral("⌃⌥K"));
    toolBindings.setBinding(QStringLiteral("⌃⌥9"), DrawingTool::arrow);
    const ToolBindings bindings = toolBindings.bindings();

    // Opens the alert, checks its text and title, clicks every button with the given text and
    // checks the alert has gone; an ASSERT failure here returns only from the lambda.
    auto answer = [&view](const QString& button) {
        view.requestReset();
        ASSERT_TRUE(view.showResetAlert());
        QMessageBox* alert = view.resetAlert();
        EXPECT_EQ(alert->text(), QStringLiteral("Reset all settings to defaults? This cannot be undone."));
        EXPECT_EQ(alert->windowTitle(), QStringLiteral("Reset Settings"));
        for (QAbstractButton* candidate : alert->buttons())
            if (candidate->text() == button)
                candidate->click();
        EXPECT_FALSE(view.showResetAlert());
    };

    answer(QStringLiteral("Cancel"));
    // Closed without a button (the window manager's close): nothing is reset either.
    view.requestReset();
    // Like Cancel, a rejected alert must leave the store untouched, checked on three of the
    // changed values.
    view.resetAlert()->reject();
    EXPECT_FALSE(view.showResetAlert());
    EXPECT_EQ(store.toolbarTheme(), QStringLiteral("dark"));
    EXPECT_TRUE(store.snapToGrid());
    EXPECT_EQ(store.exportQuality(), 0.3);

    view.setSelectedTab(SettingsTab::drawing);
    // The switch is found before the reset, so the same on-screen widget can be checked
    // afterwards.
    SettingsSwitch* snap = findSwitch(view.page(), QStringLiteral("Snap to Grid"));
    ASSERT_NE(snap, nullptr);
    EXPECT_TRUE(snap->isChecked());
    answer(QStringLiteral("Reset"));
    // Every entry of kSettings must equal its default, not only the values changed above.
    for (const SettingInfo& info : kSettings)
        EXPECT_EQ(store.value(info.setting), settingDefault(info.setting)) << info.key;
    // The open page shows the defaults at once; the tool shortcuts are not preferences of the store.
    EXPECT_FALSE(snap->isChecked());
    EXPECT_EQ(toolBindings.bindings(), bindings);
}

TEST_F(SettingsViewTest, OnlyTheTopStripOfTheSidebarDragsTheWindow)
{
    SettingsWindow window(*platform, toolBindings, renderer);
    window.move(100, 100);
    window.show();
    SettingsView& view = *window.view();
    WindowDragHandle* strip = view.dragHandle();
    // The strip spans the sidebar's width and only kDragStripHeight from the top: y 14 falls
    // inside it, and y 40 falls outside.
    EXPECT_EQ(strip->geometry(), QRect(0, 0, SettingsView::kSidebarWidth, SettingsView::kDragStripHeight));
    EXPECT_EQ(view.childAt(QPoint(80, 14)), strip);
    EXPECT_NE(view.childAt(QPoint(80, 40)), strip);

    // With system moves disallowed, a press puts the strip into its own dragging state and the
    // release ends it.
    strip->setSystemMoveAllowed(false);
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(80, 14));
    EXPECT_TRUE(strip->isDragging());
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(80, 14));
    EXPECT_FALSE(strip->isDragging());
}

TEST_F(SettingsViewTest, EscapeAndTheCloseDotOnlyHideTheWindow)
{
    SettingsWindow window(*platform, toolBindings, renderer);
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());

    window.show();
    // findChild returns the first button inside the drag strip, taken as the close dot.
    QAbstractButton* close = window.view()->dragHandle()->findChild<QAbstractButton*>();
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    // WA_DeleteOnClose stays off, so hiding never destroys the window and it can be shown again.
    EXPECT_FALSE(window.testAttribute(Qt::WA_DeleteOnClose));
}

// Each page leaves a picture to look at; between them the column shows another page and the
// sidebar marks the chosen tab.
TEST_F(SettingsViewTest, EveryPageLeavesAPicture)
{
    SettingsWindow window(*platform, toolBindings, renderer);
    window.show();
    SettingsView& view = *window.view();
    // A child's part of a picture of the view.
    const auto part = [&view](const QImage& image, QWidget* child) {
        return image.copy(QRect(child->mapTo(&view, QPoint(0, 0)), child->size()));
    };
    QList<QImage> pages;
    for (const SettingsTabInfo& info : kSettingsTabs) {
        SCOPED_TRACE(settingsTabRawValue(info.tab).toStdString());
        view.setSelectedTab(info.tab);
        // Lets pending layout and paint work run before the picture is taken.
        QCoreApplication::processEvents();
        const QImage image = snapshot(view);
        const QString name = QStringLiteral("settings-%1.png").arg(settingsTabRawValue(info.tab));
        EXPECT_TRUE(image.save(snapshotPath(name))) << name.toStdString();
        // From the second tab on, each picture is compared with the one before: the content
        // viewport must differ, the newly chosen item must change, and the previous tab's item
        // must change back.
        if (!pages.isEmpty()) {
            const QImage& before = pages.last();
            EXPECT_NE(part(image, view.contentColumn()->viewport()), part(before, view.contentColumn()->viewport()));
            SettingsSidebarItem* chosen = view.sidebarItem(info.tab);
            SettingsSidebarItem* left = view.sidebarItem(kSettingsTabs[std::size_t(pages.size() - 1)].tab);
            EXPECT_NE(part(image, chosen), part(before, chosen)) << "the chosen tab is marked";
            EXPECT_NE(part(image, left), part(before, left)) << "the tab left is no longer";
        }
        pages.append(image);
        // Taller pages: the whole column as well, unscrolled.
        QWidget* column = view.contentColumn()->widget();
        // Only a column taller than its viewport is resized to full height and saved as a second
        // picture; that save is not checked.
        if (column->sizeHint().height() > view.contentColumn()->viewport()->height()) {
            column->resize(column->width(), column->sizeHint().height());
            QImage full = snapshotBackdrop(column->size());
            column->render(&full, {}, {}, QWidget::DrawChildren);
            full.save(snapshotPath(QStringLiteral("settings-%1-full.png").arg(settingsTabRawValue(info.tab))));
        }
    }
    // Another tab's row looks the same whichever of the others is chosen.
    SettingsSidebarItem* bystander = view.sidebarItem(kSettingsTabs.front().tab);
    // pages[1] and pages[2] have the second and third tabs chosen, so the first tab's item is
    // unchosen in both and must look the same.
    EXPECT_EQ(part(pages[1], bystander), part(pages[2], bystander));

    view.requestReset();
    QMessageBox* alert = view.resetAlert();
    ASSERT_NE(alert, nullptr);
    QCoreApplication::processEvents();
    const QImage alertPicture = alert->grab().toImage();
    EXPECT_TRUE(alertPicture.save(snapshotPath(QStringLiteral("settings-reset-alert.png"))));
    // Counts pixels that differ from the top-left one; more than 500 shows that the alert painted
    // text and buttons rather than a blank box.
    int ink = 0;
    for (int y = 0; y < alertPicture.height(); ++y)
        for (int x = 0; x < alertPicture.width(); ++x)
            ink += alertPicture.pixel(x, y) != alertPicture.pixel(0, 0) ? 1 : 0;
    EXPECT_GT(ink, 500) << "the alert paints its text and buttons";
    alert->reject();
}

} // namespace
