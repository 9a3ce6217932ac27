/*
 * Drives the floating toolbar through its test accessors and checks the drawing state, interaction
 * mode and tooltip controller provided by ToolbarFixture. Each test clicks a button or triggers an
 * action, then reads the state back: tool and fill choice, palette colour and its per-tool
 * enablement, undo and redo availability and repaint counts, export callbacks, mode switching,
 * tooltip key text, layout geometry and the live colour dialog. The fixture builds the toolbar
 * after the base setup and destroys it before the base teardown, so it never outlives the objects
 * it was given. A separate plain test checks the Display P3 tolerance of
 * ColorSwatchButton::colorMatches.
 */
#include "ui/FloatingToolbar.h"

#include "ToolbarFixture.h"
#include "support/PaintCounter.h"
#include "ui/ColorSwatchButton.h"
#include "ui/IconToolButton.h"
#include "ui/RegularToolButton.h"
#include "ui/ShapeToolButton.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QMenu>

namespace {

class FloatingToolbarTest : public ToolbarFixture {
protected:
    void SetUp() override
    {
        ToolbarFixture::SetUp();
        toolbar = std::make_unique<FloatingToolbar>(windows, state, mode, look, tooltips);
        // The lambda reads keyTexts at call time, so every tool has empty key text until a test
        // inserts a binding after construction, as ToolTooltipCarriesTheCurrentBinding does.
        toolbar->setToolKeyText([this](DrawingTool tool) { return keyTexts.value(tool); });
        toolbar->show();
    }
    void TearDown() override
    {
        // Reset before the base TearDown so the toolbar is destroyed while the state, mode and
        // tooltips it was built from still exist.
        toolbar.reset();
        ToolbarFixture::TearDown();
    }

    QHash<DrawingTool, QString> keyTexts;
    std::unique_ptr<FloatingToolbar> toolbar;
};

TEST_F(FloatingToolbarTest, EveryToolButtonSelectsItsTool)
{
    // select and cursor are added to the draw and line tool lists; every tool in the combined list
    // must have a button that selects it.
    QList<DrawingTool> buttoned{DrawingTool::select, DrawingTool::cursor};
    buttoned += FloatingToolbar::drawTools();
    buttoned += FloatingToolbar::lineTools();
    for (DrawingTool tool : buttoned) {
        RegularToolButton* button = toolbar->toolButton(tool);
        ASSERT_NE(button, nullptr) << rawValue(tool).toStdString();
        click(button);
        EXPECT_EQ(state.selectedTool(), tool) << rawValue(tool).toStdString();
        EXPECT_TRUE(button->isSelectedTool()) << rawValue(tool).toStdString();
        // The button's symbol is the tool's systemImage name, unchanged for these tools.
        EXPECT_EQ(button->symbolName(), systemImage(tool));
    }
    // Stamp and magnifier have no button.
    EXPECT_EQ(toolbar->toolButton(DrawingTool::stamp), nullptr);
    EXPECT_EQ(toolbar->toolButton(DrawingTool::magnifier), nullptr);
}

TEST_F(FloatingToolbarTest, ShapeButtonsSelectToolAndFill)
{
    for (DrawingTool tool : FloatingToolbar::shapeTools()) {
        // Each shape tool has a filled and an outline button; clicking one must select the tool,
        // set fill to match and leave its twin unselected.
        for (bool filled : {true, false}) {
            ShapeToolButton* button = toolbar->shapeButton(tool, filled);
            ASSERT_NE(button, nullptr);
            click(button);
            EXPECT_EQ(state.selectedTool(), tool);
            EXPECT_EQ(state.isFilled(), filled);
            EXPECT_TRUE(button->isSelectedTool());
            EXPECT_FALSE(toolbar->shapeButton(tool, !filled)->isSelectedTool());
            // A filled button adds ".fill" to the symbol and " (filled)" to the title; an outline
            // button keeps the plain symbol and adds " (outline)".
            EXPECT_EQ(button->symbolName(), systemImage(tool) + (filled ? QStringLiteral(".fill") : QString()));
            EXPECT_EQ(button->title(), displayName(tool) + (filled ? " (filled)" : " (outline)"));
        }
    }
}

TEST_F(FloatingToolbarTest, OutlineClickAfterFilledEllipseTurnsFillOff)
{
    click(toolbar->shapeButton(DrawingTool::ellipse, true));
    ASSERT_TRUE(state.isFilled());
    // The tool is already ellipse, so this click must still change the fill even though the
    // selected tool stays the same.
    click(toolbar->shapeButton(DrawingTool::ellipse, false));
    EXPECT_EQ(state.selectedTool(), DrawingTool::ellipse);
    EXPECT_FALSE(state.isFilled());
}

TEST_F(FloatingToolbarTest, SwatchesSetTheirColourAndMarkIt)
{
    const QList<ColorSwatchButton*>& swatches = toolbar->swatches();
    ASSERT_EQ(swatches.size(), 12);
    for (qsizetype i = 0; i < swatches.size(); ++i) {
        click(swatches[i]);
        // rgb() drops alpha, so only the colour channels of the palette entry are compared; every
        // other swatch must then show as unselected.
        EXPECT_EQ(state.selectedColor().rgb(), FloatingToolbar::paletteColors()[size_t(i)].rgb()) << i;
        for (qsizetype j = 0; j < swatches.size(); ++j)
            EXPECT_EQ(swatches[j]->isSelectedColor(), i == j) << i << " vs " << j;
    }
}

TEST_F(FloatingToolbarTest, PaletteIsDisabledForTheToolsThatHaveNoColour)
{
    for (DrawingTool tool : allDrawingTools()) {
        state.selectTool(tool);
        // Six tools take no colour: eraser, cutMove, magnifier, spotlight, select and cursor. For
        // these the palette, its first swatch and the colour well must all be disabled.
        const bool disabled = tool == DrawingTool::eraser || tool == DrawingTool::cutMove
            || tool == DrawingTool::magnifier || tool == DrawingTool::spotlight || tool == DrawingTool::select
            || tool == DrawingTool::cursor;
        EXPECT_EQ(toolbar->isPaletteEnabled(), !disabled) << rawValue(tool).toStdString();
        EXPECT_EQ(toolbar->swatches().first()->isEnabled(), !disabled);
        EXPECT_EQ(toolbar->colorWell()->isEnabled(), !disabled);
    }
    state.selectTool(DrawingTool::eraser);
    const QColor before = state.selectedColor();
    // Clicking swatch 6 while the eraser disables the palette must leave the selected colour as it
    // was.
    click(toolbar->swatches()[6]);
    EXPECT_EQ(state.selectedColor(), before);
}

TEST_F(FloatingToolbarTest, UndoAndRedoFollowTheHistory)
{
    IconToolButton* undo = toolbar->undoButton();
    IconToolButton* redo = toolbar->redoButton();
    // Disabled history buttons are tinted white at 20% alpha, enabled ones plain white.
    const QColor faint = QColor::fromRgbF(1, 1, 1, 0.2f);
    // The state starts with one snapshot; undo it away to reach an empty stack.
    while (state.canUndo())
        state.undo();
    // One stroke from (10,10) to (40,40) leaves exactly one snapshot, so undo turns on and redo
    // stays off.
    state.startDrawing({10, 10});
    state.continueDrawing({40, 40});
    state.finishStroke();
    ASSERT_EQ(state.undoStack().size(), 1);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->tint(), QColor(Qt::white));
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(redo->tint(), faint);

    click(undo);
    EXPECT_TRUE(state.elements().isEmpty());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->tint(), faint);
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(redo->tint(), QColor(Qt::white));
    click(undo); // takes no clicks while the stack is empty
    EXPECT_TRUE(redo->isEnabled());

    click(redo);
    EXPECT_EQ(state.elements().size(), 1);
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_TRUE(undo->isEnabled());
}

// A stroke being drawn, and a selection being moved, change the drawing with every pointer event:
// the history buttons repaint only when what they show changes.
TEST_F(FloatingToolbarTest, HistoryButtonsRepaintOnlyWhenTheHistoryChanges)
{
    // Paint events only reach an exposed window, so without this wait a paint count of zero would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toolbar.get()));
    ASSERT_TRUE(state.canUndo()) << "the state starts with one snapshot";
    // Flushes the paints caused by showing the toolbar before the counters are installed.
    QApplication::processEvents();
    PaintCounter undoPaints;
    PaintCounter redoPaints;
    toolbar->undoButton()->installEventFilter(&undoPaints);
    toolbar->redoButton()->installEventFilter(&redoPaints);

    state.startDrawing({10, 10});
    for (int i = 1; i <= 100; ++i) {
        // 100 points along x with y cycling through 10, 11 and 12, each followed by event
        // processing so any repaint would be counted.
        state.continueDrawing({10.0 + i, 10.0 + (i % 3)});
        QApplication::processEvents();
    }
    state.finishStroke();
    state.setSelectedElementIDs({state.elements().last()->id});
    state.beginMoveGesture();
    for (int i = 0; i < 100; ++i) {
        // 100 moves of one point right each: the stroke's first point goes from (10,10) to
        // (110,10), as checked below.
        state.moveSelected({1, 0});
        QApplication::processEvents();
    }
    state.endMoveGesture();
    QApplication::processEvents();
    EXPECT_EQ(state.elements().last()->points.first(), QPointF(110, 10));
    EXPECT_EQ(undoPaints.paints + redoPaints.paints, 0) << "200 changes of the drawing, none of what can be undone";

    // Undoing the stroke changes the history, so the redo button must repaint at least once.
    state.undo();
    QApplication::processEvents();
    EXPECT_GE(redoPaints.paints, 1) << "redo has become available";
}

TEST_F(FloatingToolbarTest, LiftedCoverEnablesRedo)
{
    ASSERT_FALSE(state.canRedo());
    ASSERT_FALSE(toolbar->redoButton()->isEnabled());
    // Adding a lifted cover must make redo available at once, and the button must follow the state
    // without any click.
    state.addLiftedCover(QRectF(0, 0, 20, 20), std::nullopt, Qt::black);
    EXPECT_TRUE(state.canRedo());
    EXPECT_TRUE(toolbar->redoButton()->isEnabled());
}

TEST_F(FloatingToolbarTest, ClearAllClearsAtOnce)
{
    state.startDrawing({10, 10});
    state.continueDrawing({40, 40});
    state.finishStroke();
    click(toolbar->clearButton());
    EXPECT_TRUE(state.elements().isEmpty());
    // After clearing, the clear button's tint is the fixed colour F4644D.
    EXPECT_EQ(toolbar->clearButton()->tint(), QColor(0xF4, 0x64, 0x4D));
}

TEST_F(FloatingToolbarTest, ExportPassesFormatAndMainScreenSize)
{
    QList<std::pair<FloatingToolbar::ExportFormat, QSizeF>> calls;
    // Before an export handler is set, every export action is disabled.
    for (QAction* action : toolbar->exportMenu()->actions())
        EXPECT_FALSE(action->isEnabled());
    toolbar->setExportHandler([&](FloatingToolbar::ExportFormat format, QSizeF size) { calls.append({format, size}); });
    const QList<QAction*> actions = toolbar->exportMenu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "Export as PNG");
    EXPECT_EQ(actions[1]->text(), "Export as PDF");
    EXPECT_EQ(actions[2]->text(), "Export as JPEG");
    for (QAction* action : actions)
        action->trigger();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].first, FloatingToolbar::ExportFormat::png);
    EXPECT_EQ(calls[1].first, FloatingToolbar::ExportFormat::pdf);
    EXPECT_EQ(calls[2].first, FloatingToolbar::ExportFormat::jpeg);
    // With no screen-size provider set, the size comes from the primary screen's geometry.
    EXPECT_EQ(calls[0].second, QSizeF(QGuiApplication::primaryScreen()->geometry().size()));

    // A provider that returns no size falls back to 1920x1080; one that returns 2560x1440 is
    // passed through as it is.
    toolbar->setScreenSize([] { return std::optional<QSizeF>(); });
    actions[0]->trigger();
    EXPECT_EQ(calls.last().second, QSizeF(1920, 1080));
    toolbar->setScreenSize([] { return std::optional<QSizeF>(QSizeF(2560, 1440)); });
    actions[0]->trigger();
    EXPECT_EQ(calls.last().second, QSizeF(2560, 1440));
}

TEST_F(FloatingToolbarTest, MinimiseAlwaysAsksForInteractAndModeButtonToggles)
{
    // Minimise sets interact mode on each click rather than toggling; the mode button toggles, and
    // its tooltip names the mode the next click switches to.
    click(toolbar->minimizeButton());
    EXPECT_EQ(mode.currentMode(), InteractionMode::interact);
    click(toolbar->minimizeButton());
    EXPECT_EQ(mode.currentMode(), InteractionMode::interact);
    click(toolbar->modeButton());
    EXPECT_EQ(mode.currentMode(), InteractionMode::draw);
    EXPECT_EQ(toolbar->modeButtonTooltip(), "Switch to Interact mode");
    click(toolbar->modeButton());
    EXPECT_EQ(mode.currentMode(), InteractionMode::interact);
    EXPECT_EQ(toolbar->modeButtonTooltip(), "Switch to Draw mode");
}

TEST_F(FloatingToolbarTest, ToolTooltipCarriesTheCurrentBinding)
{
    RegularToolButton* pen = toolbar->toolButton(DrawingTool::pen);
    hover(pen);
    // The tooltip scheduler is advanced by hand: 300 ms of hover is enough for the bubble, and 200
    // ms after leaving separates the two hovers.
    scheduler.advance(std::chrono::milliseconds(300));
    TooltipBubble* first = tooltips.bubble();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), QStringLiteral("Pen"));
    EXPECT_TRUE(first->keys().isEmpty());
    leave(pen);
    scheduler.advance(std::chrono::milliseconds(200));

    // The binding is added after construction; the second bubble must show it, so the key text is
    // looked up at each hover. keyCaps splits it into Ctrl, Shift and 1.
    keyTexts.insert(DrawingTool::pen, QStringLiteral("⌃⇧1"));
    hover(pen);
    scheduler.advance(std::chrono::milliseconds(300));
    TooltipBubble* second = tooltips.bubble();
    ASSERT_NE(second, nullptr);
    const QString keys = second->keys();
    EXPECT_EQ(keys, QStringLiteral("⌃⇧1"));
    EXPECT_EQ(TooltipBubble::keyCaps(keys), QStringList({"Ctrl", "Shift", "1"}));
}

TEST_F(FloatingToolbarTest, ColumnHasTheGripRowWidth)
{
    // The column is 88 wide and taller than 600; pen starts on the row directly below select
    // (QRect's bottom is inclusive, hence +1), and highlighter is 36 to the right of pen.
    EXPECT_EQ(toolbar->width(), 88);
    EXPECT_GT(toolbar->height(), 600);
    // The select/cursor row sits directly on the first DRAW row.
    const QRect select = toolbar->toolButton(DrawingTool::select)->geometry();
    const QRect pen = toolbar->toolButton(DrawingTool::pen)->geometry();
    EXPECT_EQ(pen.top(), select.bottom() + 1);
    EXPECT_EQ(toolbar->toolButton(DrawingTool::highlighter)->x() - pen.x(), 36);
}

TEST_F(FloatingToolbarTest, ColourWellOpensALiveColourPanel)
{
    click(toolbar->colorWell());
    // The colour panel is non-modal and follows the state both ways: setting its colour updates
    // the state, and setting the state updates the panel.
    QColorDialog* dialog = toolbar->colorDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(state.selectedColor().rgb(), QColor(0x12, 0x34, 0x56).rgb());
    state.setSelectedColor(QColor(0xA7, 0x8B, 0xFA));
    EXPECT_EQ(dialog->currentColor().rgb(), QColor(0xA7, 0x8B, 0xFA).rgb());
    // The colour set on the state equals palette entry 7, so that swatch must show as selected.
    EXPECT_TRUE(toolbar->swatches()[7]->isSelectedColor());
}

// Colours given by their Display P3 components.
QColor fromP3(double r, double g, double b)
{
    // Converts Display P3 components to an sRGB QColor, so a test can offset a swatch by exact
    // amounts in P3 space.
    const QColorTransform toSrgb
        = QColorSpace(QColorSpace::DisplayP3).transformationToColorSpace(QColorSpace(QColorSpace::SRgb));
    return toSrgb.map(QColor::fromRgbF(float(r), float(g), float(b)));
}

// One offset of the swatch's P3 components, and whether colorMatches should still accept it.
struct MatchCase {
    const char* what;
    double dr, dg, db;
    bool matches;
};

TEST(ColorMatches, ToleranceInDisplayP3)
{
    const QColor swatch(0x4F, 0xAC, 0xFE);
    const QColorTransform toP3
        = QColorSpace(QColorSpace::SRgb).transformationToColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QColor p3 = toP3.map(swatch);
    // The cases bracket a per-channel tolerance: 0.02 on one channel is accepted, 0.026 and 0.03
    // refused, and 0.015 on all three channels at once still matches.
    const MatchCase cases[] = {
        {"same", 0, 0, 0, true},
        {"red 0.02 off", 0.02, 0, 0, true},
        {"green 0.02 off", 0, -0.02, 0, true},
        {"blue 0.02 off", 0, 0, 0.02, true},
        {"red 0.03 off", 0.03, 0, 0, false},
        {"green 0.026 off", 0, 0.026, 0, false},
        {"blue 0.05 off", 0, 0, -0.05, false},
        {"all 0.015 off", 0.015, 0.015, -0.015, true},
    };
    for (const MatchCase& c : cases) {
        const QColor other = fromP3(p3.redF() + c.dr, p3.greenF() + c.dg, p3.blueF() + c.db);
        // Both argument orders are checked, so the result must not depend on which colour comes
        // first.
        EXPECT_EQ(ColorSwatchButton::colorMatches(other, swatch), c.matches) << c.what;
        EXPECT_EQ(ColorSwatchButton::colorMatches(swatch, other), c.matches) << c.what;
    }
    QColor translucent = swatch;
    translucent.setAlphaF(0.3f);
    // Alpha plays no part: the swatch at 30% opacity still matches, while an invalid QColor
    // matches on neither side.
    EXPECT_TRUE(ColorSwatchButton::colorMatches(translucent, swatch));
    EXPECT_FALSE(ColorSwatchButton::colorMatches(QColor(), swatch));
    EXPECT_FALSE(ColorSwatchButton::colorMatches(swatch, QColor()));
}

} // namespace
