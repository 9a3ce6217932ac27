/*
 * Tests the shortcuts settings page built over the fixture's tool bindings store and platform. It
 * checks which tools get a row and in which cards, how key combinations are spelled in badges and
 * labels, and that the reset button replaces every binding with one notification and one stored
 * value. It also checks that hiding the page ends any recording rows. Each test builds its own
 * page over the fixture's store, so bindings changed on the store are then read back through the
 * rows.
 */
#include "ui/settings/ShortcutsContent.h"
#include "SettingsFixture.h"
#include "UiSnapshot.h"
#include "ui/settings/BrandButton.h"
#include "ui/settings/KeyBadge.h"
#include "ui/settings/SettingsCard.h"
#include "ui/settings/ShortcutRow.h"
#include "ui/settings/ToolHotkeyRecorder.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

using ShortcutsContentTest = SettingsFixture;

TEST_F(ShortcutsContentTest, EveryToolButStampAndMagnifierHasOneRowInItsCard)
{
    ShortcutsContent page(toolBindings, *platform);
    QList<DrawingTool> listed;
    for (const ShortcutsContent::Section& section : ShortcutsContent::sections())
        listed += section.tools;
    QList<DrawingTool> shown;
    for (ShortcutRow* row : page.rows())
        shown.append(row->tool());
    // The rows must come in exactly the order the sections list their tools, sections
    // concatenated.
    EXPECT_EQ(shown, listed);
    // Every tool except stamp and magnifier has a row; the raw value names any tool that fails.
    for (const DrawingTool tool : allDrawingTools())
        EXPECT_EQ(page.row(tool) != nullptr, tool != DrawingTool::stamp && tool != DrawingTool::magnifier)
            << rawValue(tool).toStdString();

    QStringList titles;
    for (SettingsCard* card : page.findChildren<SettingsCard*>())
        titles.append(card->displayedTitle());
    // Cards are found in child order, and the titles compared are the displayed, upper-case ones.
    EXPECT_EQ(titles, (QStringList{"DRAW TOOLS", "LINES", "SHAPES", "BUILT-IN SHORTCUTS"}));
}

TEST_F(ShortcutsContentTest, ThePageNamesTheKeysOfAPcKeyboard)
{
    ShortcutsContent page(toolBindings, *platform);
    QStringList badges;
    for (KeyBadge* badge : page.findChildren<KeyBadge*>())
        if (badge->isVisibleTo(&page))
            badges.append(badge->shownText());
    // The tool rows' badges first, then the built-in rows.
    EXPECT_TRUE(badges.contains("Ctrl+1"));
    // The last seven visible badges belong to the built-in rows, spelled with PC key names.
    EXPECT_EQ(badges.mid(badges.size() - 7),
        (QStringList{"Super+Backspace", "Super+Z", "Super+Shift+Z", "Backspace", "Super+Esc", "Super+=", "Super+−"}));
    QStringList texts;
    for (QLabel* label : page.findChildren<QLabel*>())
        texts.append(label->text());
    const QString all = texts.join('\n');
    EXPECT_TRUE(all.contains("(Super, Ctrl, Alt, Shift) with any key — e.g. Ctrl+1.")) << all.toStdString();
    // Stored bindings use these glyphs (see the "⌃1" keys below), but no label may show them.
    for (const QString glyph : {"⌘", "⌃", "⌥", "⇧", "⌫"})
        EXPECT_FALSE(all.contains(glyph)) << glyph.toStdString();
}

TEST_F(ShortcutsContentTest, ResetToDefaultsReplacesEveryBindingAtOnce)
{
    ToolBindingsStore& store = toolBindings;
    ShortcutsContent page(store, *platform);
    page.show();
    // The store is changed directly, not through the rows; ⌃1 is taken from pen's default and
    // given to diamond.
    store.setBinding(QStringLiteral("⌃0"), DrawingTool::spotlight);
    store.setBinding(QStringLiteral("⌃1"), DrawingTool::diamond);
    store.clearBinding(DrawingTool::highlighter);
    // A bound row's button reads "Change"; the assert confirms the row followed the store before
    // the reset.
    ASSERT_EQ(page.row(DrawingTool::spotlight)->recorder()->button()->text(), "Change");

    // The spy is made after the setup so that only signals from the reset are counted.
    QSignalSpy announced(&store, &ToolBindingsStore::bindingsChanged);
    auto* reset = page.findChild<BrandButton*>(QStringLiteral("resetShortcuts"));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), "Reset to Defaults");
    QTest::mouseClick(reset, Qt::LeftButton);

    EXPECT_EQ(store.bindings(), ToolBindingsStore::defaults());
    // All the replacements arrive as a single bindingsChanged, not one per tool.
    EXPECT_EQ(announced.count(), 1);
    // The value written to preferences must decode back to the defaults too.
    EXPECT_EQ(ToolBindingsStore::decode(*preferences.dataValue(ToolBindingsStore::preferencesKey())),
        ToolBindingsStore::defaults());
    // The rows follow the store.
    EXPECT_EQ(page.row(DrawingTool::spotlight)->recorder()->button()->text(), "Set");
    // Diamond has no default binding, so once its ⌃1 is taken back its badge hides.
    EXPECT_FALSE(page.row(DrawingTool::diamond)->recorder()->badge()->isVisible());
    EXPECT_EQ(page.row(DrawingTool::pen)->recorder()->badge()->keys(), "⌃1");
    EXPECT_EQ(page.row(DrawingTool::highlighter)->recorder()->badge()->keys(), "⌃2");
}

TEST_F(ShortcutsContentTest, SwitchingAwayFromThePageEndsItsRecordings)
{
    ShortcutsContent page(toolBindings, *platform);
    page.show();
    ToolHotkeyRecorder* pen = page.row(DrawingTool::pen)->recorder();
    ToolHotkeyRecorder* line = page.row(DrawingTool::line)->recorder();
    // Several rows may record at once, each on its own.
    pen->startRecording();
    line->startRecording();
    EXPECT_TRUE(pen->isRecording() && line->isRecording());
    // Lets pending layout and paint events run so that the snapshot shows both rows recording.
    QCoreApplication::processEvents();
    QImage image = snapshotBackdrop(page.size());
    page.render(&image, {}, {}, QWidget::DrawChildren);
    EXPECT_TRUE(image.save(snapshotPath(QStringLiteral("shortcuts-recording.png"))));
    // Hiding the page must end every recording at once.
    page.hide();
    EXPECT_FALSE(pen->isRecording());
    EXPECT_FALSE(line->isRecording());
    // Ending a recording this way writes no binding, so the store still holds its defaults.
    EXPECT_EQ(toolBindings.bindings(), ToolBindingsStore::defaults());
}

} // namespace
