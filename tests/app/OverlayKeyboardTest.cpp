/*
 * Checks the overlay's keyboard handling. It covers the one-time accessibility prompt and how
 * window and desktop key monitors act by overlay visibility and mode. It also covers the Cmd-W
 * whiteboard toggle, when the interact monitor exists, which hotkeys are grabbed while shown and
 * the size-key limits. Keys typed into the export dialog's name field or the canvas text field
 * must stay there. The bare fixture builds OverlayKeyboard with no windows and answers "is it
 * shown" from a bool. Local presses report at once whether they were consumed, while global ones
 * act only on the scheduler's next turn, run by turn().
 */
#include "app/OverlayKeyboard.h"

#include "ShellFixture.h"
#include "ShownOverlayFixture.h"

#include "app/ExportManager.h"
#include "app/LiftedCaptureController.h"
#include "platform/AccessibilityTrust.h"
#include "platform/KeyMonitor.h"
#include "ui/OverlayView.h"
#include "ui/TextInputOverlay.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

using std::chrono::milliseconds;

// A trust stub that always says untrusted and counts the prompts it is asked for.
struct UntrustedProcess : AccessibilityTrust {
    int prompts = 0;
    bool isProcessTrusted() const override { return false; }
    void requestTrustPrompt() override { ++prompts; }
};

TEST(OverlayKeyboardRulesTest, TheAccessibilityPromptIsAskedOnce)
{
    InMemoryPreferences preferences;
    UntrustedProcess untrusted;
    OverlayKeyboard::promptForAccessibilityOnce(untrusted, preferences);
    // The second call finds hasPromptedAccessibility already stored by the first, so the count
    // stays at 1.
    OverlayKeyboard::promptForAccessibilityOnce(untrusted, preferences);
    EXPECT_EQ(untrusted.prompts, 1);
    EXPECT_TRUE(preferences.boolValue(QStringLiteral("hasPromptedAccessibility")));

    InMemoryPreferences fresh;
    AccessibilityTrust trusted;
    // With the base trust object the test expects the flag never to be written, so a later
    // untrusted start would still be prompted.
    OverlayKeyboard::promptForAccessibilityOnce(trusted, fresh);
    EXPECT_FALSE(fresh.storedValue(QStringLiteral("hasPromptedAccessibility")).has_value());
}

// The keyboard alone, over a drawing state and a mode holder, with no windows: only whether
// the overlay is shown is asked of them.
struct OverlayKeyboardTest : ::testing::Test {
    // The defaults come with the platform, so whatever reads its preferences finds them.
    struct RegisteredPlatform : FakePlatform {
        // Registering in the platform's constructor puts the defaults in place before the members
        // declared below read the preferences.
        RegisteredPlatform() { SettingsStore::registerDefaults(preferences); }
    } platform;
    ToolBindingsStore bindings{platform.preferences};
    DrawingState state{platform.preferences, platform.scheduler};
    InteractionModeManager mode;
    // The widget lookup always gives null, since this fixture has no windows.
    LiftedCaptureController lifted{*platform, state, mode, [](const QObject*) -> QWidget* { return nullptr; }};
    // The keyboard reads this through its first callback, so each case can hide or show the
    // overlay just by setting it.
    bool shown = true;
    OverlayKeyboard keyboard{
        *platform, bindings, state, mode, lifted, {[this] { return shown; }, [](const QWidget*) { return false; }}};

    // Nothing here forwards mode changes to the keyboard, so followMode() is what installs or
    // removes its interact monitor.
    void switchTo(InteractionMode m)
    {
        mode.switchTo(m);
        keyboard.followMode();
    }
    // A zero advance runs only the work queued for the next turn, with no time passing.
    void turn() { platform.scheduler.advance(milliseconds(0)); }
    KeyMonitor& monitor() { return *platform->keys; }
};

// Builds a press the same way the key monitor converts Qt keys, so the cases match what it would
// deliver.
KeyPress key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return KeyMonitor::fromQtKey(qtKey, modifiers);
}

TEST_F(OverlayKeyboardTest, EachMonitorActsOnlyWhileShownAndInItsMode)
{
    enum class From { ourWindow, otherProgram };
    struct Case {
        const char* name;
        bool shown;
        InteractionMode mode;
        From from;
        KeyPress press;
        bool consumed;
        DrawingTool toolAtOnce;
        DrawingTool toolNextTurn;
        InteractionMode modeNextTurn;
    };
    using M = InteractionMode;
    using T = DrawingTool;
    const KeyPress ctrl1 = key(Qt::Key_1, Qt::ControlModifier);
    const KeyPress ctrl2 = key(Qt::Key_2, Qt::ControlModifier);
    const KeyPress cmdEscape = key(Qt::Key_Escape, Qt::MetaModifier);
    // Each row gives the press, its source and the mode, then the expectations. Example: Ctrl+2
    // from another program in draw mode is not consumed and the tool is still select at once.
    // After one turn it is highlighter.
    const Case cases[] = {
        {"hidden, our window", false, M::draw, From::ourWindow, ctrl1, false, T::select, T::select, M::draw},
        {"hidden, other program", false, M::interact, From::otherProgram, ctrl2, false, T::select, T::select,
            M::interact},
        {"our window's tool key at once", true, M::draw, From::ourWindow, ctrl1, true, T::pen, T::pen, M::draw},
        {"our window's tool key draws", true, M::interact, From::ourWindow, ctrl1, true, T::pen, T::pen, M::draw},
        {"draw monitor's tool key next turn", true, M::draw, From::otherProgram, ctrl2, false, T::select,
            T::highlighter, M::draw},
        {"interact monitor's tool key draws", true, M::interact, From::otherProgram, ctrl2, false, T::select,
            T::highlighter, M::draw},
        // With nothing selected and no panel open, the delete key is passed on.
        {"a delete that does nothing", true, M::draw, From::ourWindow, key(Qt::Key_Backspace), false, T::select,
            T::select, M::draw},
        {"our window's cmd-escape", true, M::draw, From::ourWindow, cmdEscape, true, T::select, T::select, M::interact},
        {"interact monitor's cmd-escape", true, M::interact, From::otherProgram, cmdEscape, false, T::select, T::select,
            M::draw},
    };
    // Each case resets the tool to select and sets its mode first, so rows do not depend on one
    // another.
    for (const Case& c : cases) {
        shown = c.shown;
        state.selectTool(DrawingTool::select);
        switchTo(c.mode);
        bool consumed = false;
        // Only a press in our window returns a consumed flag. Global presses leave it false, which
        // is why every otherProgram row expects false.
        if (c.from == From::ourWindow)
            consumed = monitor().deliverLocal(c.press);
        else
            monitor().deliverGlobal(c.press);
        EXPECT_EQ(consumed, c.consumed) << c.name;
        EXPECT_EQ(state.selectedTool(), c.toolAtOnce) << c.name;
        // Checks the deferred half: tool and mode after one scheduler turn.
        turn();
        EXPECT_EQ(state.selectedTool(), c.toolNextTurn) << c.name;
        EXPECT_EQ(mode.currentMode(), c.modeNextTurn) << c.name;
    }
}

TEST_F(OverlayKeyboardTest, CmdWFlipsTheWhiteboardAndFromOtherProgramsAsksTheOverlayFirst)
{
    QSignalSpy asked(&keyboard, &OverlayKeyboard::toggleWhiteboardModeRequested);
    // Consumed at once, but the flip waits for the next turn. The overlay is already shown, so no
    // request signal is sent.
    EXPECT_TRUE(monitor().deliverLocal(key(Qt::Key_W, Qt::MetaModifier)));
    EXPECT_FALSE(state.whiteboardMode());
    turn();
    EXPECT_TRUE(state.whiteboardMode());
    EXPECT_EQ(asked.count(), 0);

    // The overlay may be hidden by the next turn: the manager shows it, then flips.
    switchTo(InteractionMode::interact);
    // From another program the keyboard emits the request on the next turn instead of flipping
    // itself. With no manager listening here, the state keeps the true set by the first press.
    monitor().deliverGlobal(key(Qt::Key_W, Qt::MetaModifier));
    EXPECT_EQ(asked.count(), 0);
    turn();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_TRUE(state.whiteboardMode());
}

TEST_F(OverlayKeyboardTest, TheInteractMonitorListensOutsideDrawModeOnly)
{
    // The draw monitor is always there; it acts in draw mode only.
    EXPECT_FALSE(keyboard.hasInteractKeyMonitor());
    // At start the mode is draw, so only the draw monitor is installed.
    EXPECT_EQ(monitor().globalMonitorCount(), 1);
    switchTo(InteractionMode::interact);
    EXPECT_TRUE(keyboard.hasInteractKeyMonitor());
    EXPECT_EQ(monitor().globalMonitorCount(), 2);
    // Following the same mode again must not install a second interact monitor.
    keyboard.followMode();
    EXPECT_EQ(monitor().globalMonitorCount(), 2) << "installed once";
    // release() drops the interact monitor. Switching to draw afterwards leaves only the draw
    // monitor counted.
    keyboard.release();
    EXPECT_FALSE(keyboard.hasInteractKeyMonitor());
    switchTo(InteractionMode::draw);
    EXPECT_EQ(monitor().globalMonitorCount(), 1);
}

using OverlayKeyboardHotkeyTest = ShellFixture;

TEST_F(OverlayKeyboardHotkeyTest, ToolHotkeysAreHeldOnlyWhileShown)
{
    launch();
    // A bindings change while hidden grabs nothing for the desktop.
    emit bindings.bindingsChanged();
    EXPECT_EQ(grabber.held().size(), 1);

    delegate->toggleOverlay();
    EXPECT_TRUE(manager().isActive());
    // The main hotkey, nine tool bindings and seven editing keys.
    EXPECT_EQ(grabber.held().size(), 1 + 9 + 7);
    EXPECT_TRUE(grabber.held().contains(combo(U'1', KeyModifier::control)));

    // The grabbed Ctrl+2 selects the highlighter once the scheduler turns.
    grabber.press(combo(U'2', KeyModifier::control));
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(manager().drawingState().selectedTool(), DrawingTool::highlighter);

    delegate->toggleOverlay();
    EXPECT_FALSE(manager().isActive());
    // Hiding releases every tool and editing key, leaving the main hotkey alone.
    EXPECT_EQ(grabber.held().size(), 1);
}

TEST_F(OverlayKeyboardHotkeyTest, SizeHotkeysStopAtTheirLimits)
{
    launch();
    delegate->toggleOverlay();
    DrawingState& state = manager().drawingState();
    // At 30, Cmd-= leaves the thickness at 30; later, at 1, Cmd-- leaves it at 1. Two turns let
    // work queued during the first one run before each check.
    state.setStrokeThickness(30);
    grabber.press(combo(U'=', KeyModifier::command));
    scheduler.advance(milliseconds(0));
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(state.strokeThickness(), 30);
    state.setStrokeThickness(1);
    grabber.press(combo(U'-', KeyModifier::command));
    scheduler.advance(milliseconds(0));
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(state.strokeThickness(), 1);
    // With the rectangle tool the test expects Cmd-= to leave the thickness unchanged, whatever it
    // was.
    state.selectTool(DrawingTool::rectangle);
    const double before = state.strokeThickness();
    grabber.press(combo(U'=', KeyModifier::command));
    scheduler.advance(milliseconds(0));
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(state.strokeThickness(), before);
}

// ---- Keys typed into our own fields stay there

using OverlayKeyboardTypingTest = ShownOverlayFixture;

// Delivers a key as the desktop does: to the window, which hands it to its focused control.
void typeInto(QWidget* window, Qt::Key key, const QString& text = {})
{
    // Activations asked for earlier land first; then this window becomes the active one.
    QCoreApplication::processEvents();
    // Making the window active first sends the keys to its focused child, as a real key press
    // would.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Sends to the QWindow, not the widget, so the press goes through the window's own routing to
    // the focused control.
    QTest::keyClick(window->windowHandle(), key, Qt::NoModifier);
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1(), Qt::NoModifier);
}

TEST_F(OverlayKeyboardTypingTest, BackspaceInTheExportDialogsNameEditsTheNameAndLeavesTheSelection)
{
    stroke({60, 100}, {120, 150});
    stroke({600, 400}, {700, 450});
    state().selectTool(DrawingTool::select);
    // The rectangle covers both strokes, so both end up selected.
    state().selectElements(QRectF(0, 0, 1000, 1000));
    ASSERT_EQ(state().selectedElementIDs().size(), 2);

    ExportManager exporter(preferences, scheduler);
    exporter.showExportPanel(state(), ExportManager::ExportFormat::png, QSizeF(800, 600));
    QFileDialog* dialog = nullptr;
    // Takes the visible QFileDialog among the top-level widgets; if several were visible, the last
    // one found would be used.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(window); d && d->isVisible())
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    // fileNameEdit is a child of Qt's widget-based file dialog; with a native dialog the lookup
    // would fail the assertion.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->setText(QStringLiteral("slides"));
    typeInto(dialog, Qt::Key_Backspace);
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(name->text(), QStringLiteral("slide"));
    // Backspace edited the name and did not reach the overlay's delete of the selected strokes.
    EXPECT_EQ(state().elements().size(), 2) << "the strokes were not deleted";
    dialog->close();
}

TEST_F(OverlayKeyboardTypingTest, KeysInTheCanvasTextFieldStayThereExceptItsEscape)
{
    // Cutting the band opens one lifted panel, which must survive the typing below.
    cut(band);
    ASSERT_EQ(lifted().panels().size(), 1);
    manager->currentInteractionMode().switchTo(InteractionMode::draw);
    // Lets the queued reaction to the mode switch run before the text tool is chosen.
    scheduler.advance(milliseconds(0));
    state().selectTool(DrawingTool::text);

    QWidget* canvas = manager->mainCanvas();
    auto* view = canvas->findChild<OverlayView*>();
    ASSERT_NE(view, nullptr);
    const QPointF at(600, 400);
    // A press and release at (600, 400) with the text tool opens the canvas text field there.
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(view, &release);
    auto* field = canvas->findChild<TextInputOverlay*>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible());
    ASSERT_TRUE(state().isTextInputActive());

    // A is sent as a key and "bc" as characters, giving "abc".
    typeInto(canvas, Qt::Key_A, QStringLiteral("bc"));
    ASSERT_EQ(field->text(), QStringLiteral("abc"));
    typeInto(canvas, Qt::Key_Backspace);
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    EXPECT_EQ(lifted().panels().size(), 1) << "the panel stays open";

    // Escape is the field's own rule: it closes the field without a text element.
    const qsizetype elements = state().elements().size();
    typeInto(canvas, Qt::Key_Escape);
    EXPECT_FALSE(state().isTextInputActive());
    EXPECT_EQ(state().elements().size(), elements);
}

} // namespace
