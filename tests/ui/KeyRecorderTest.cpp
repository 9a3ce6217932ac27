/*
 * Tests shortcut recording in the settings window: turning key events into presses and their two
 * text forms, and the tool-binding and global-hotkey recorders that share the KeyRecorder base.
 * The table-driven test checks RecorderKeyMonitor::pressFor together with the tool and hotkey
 * formatters. The fixture builds a window with a text field, two tool recorders and the hotkey
 * recorder over a fake platform, and registers Super+Shift+P as the main hotkey before each test.
 * Keys are sent to the window handle so every event filter sees them, which lets the tests check
 * that recording swallows keys, suspends and restores grabs, refuses unusable or taken
 * combinations with a reason, and shows triggers the desktop chose.
 */
#include "ui/settings/KeyRecorder.h"
#include "platform/HotkeyRegistry.h"
#include "platform/HotkeyTriggers.h"
#include "platform/InMemoryPreferences.h"
#include "platform/KeyMonitor.h"
#include "platform/null/NullHotkeyGrabber.h"
#include "state/SettingsStore.h"
#include "state/ToolBindingsStore.h"
#include "support/FakePlatform.h"
#include "support/SettingsAnnouncements.h"
#include "ui/settings/BrandButton.h"
#include "ui/settings/HotkeyRecorderView.h"
#include "ui/settings/KeyBadge.h"
#include "ui/settings/RecorderKeyMonitor.h"
#include "ui/settings/ToolHotkeyRecorder.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// One key event with its expected texts: toolText as a tool binding and hotkeyText as the global
// hotkey, each empty where that form refuses the key.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString toolText;
    QString hotkeyText;
};

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kControl = Qt::ControlModifier;
// Meta is the Super key; the expected texts write it with the command sign, after Shift in tool
// text and first in hotkey text.
const Qt::KeyboardModifiers kSuperShift = Qt::MetaModifier | Qt::ShiftModifier;
const Qt::KeyboardModifiers kAll = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;

// The two texts differ in modifier order and in whether a modifier is needed; keys the hotkey
// service cannot grab give no text at all.
const KeyCase kKeyCases[] = {
    {"ControlDigit", Qt::Key_1, kControl, "⌃1", "⌃1"},
    {"SuperShiftLetter", Qt::Key_K, kSuperShift, "⇧⌘K", "⌘⇧K"},
    {"EveryModifier", Qt::Key_P, kAll, "⌃⌥⇧⌘P", "⌘⇧⌥⌃P"},
    {"LetterAlone", Qt::Key_K, kNone, "", "K"},
    {"AltSpace", Qt::Key_Space, Qt::AltModifier, "⌥ ", "⌥ "},
    {"ControlEquals", Qt::Key_Equal, kControl, "⌃=", "⌃="},
    {"ControlMinus", Qt::Key_Minus, kControl, "⌃-", "⌃-"},
    {"ControlBracket", Qt::Key_BracketLeft, kControl, "⌃[", "⌃["},
    {"FunctionKey", Qt::Key_F5, kControl, "", ""},
    {"Arrow", Qt::Key_Left, kSuperShift, "", ""},
    {"ShiftedSymbol", Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, "", ""},
    {"KeypadDigit", Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, "", ""},
    {"Backspace", Qt::Key_Backspace, kControl, "", ""},
    {"LetterOutsideTheTable", Qt::Key_Eacute, kControl, "", ""},
    {"Return", Qt::Key_Return, kNone, "", ""},
};

class KeyTextFromEvent : public ::testing::TestWithParam<KeyCase> { };

TEST_P(KeyTextFromEvent, GivesTheBindingAndTheHotkeyText)
{
    const KeyCase& c = GetParam();
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    const auto press = RecorderKeyMonitor::pressFor(event);
    // Every row must give a press, even keys both formatters refuse; only the texts differ.
    ASSERT_TRUE(press.has_value());
    EXPECT_EQ(ToolHotkeyRecorder::formatShortcut(*press), c.toolText);
    EXPECT_EQ(HotkeyRecorderView::formatHotkey(*press), c.hotkeyText);
}

// Each instance is named after its row's name field, so a failure reads, for example,
// Keys/KeyTextFromEvent.GivesTheBindingAndTheHotkeyText/ControlDigit.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTextFromEvent, ::testing::ValuesIn(kKeyCases),
    [](const ::testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

TEST(KeyTextFromEvent, AModifierKeyOnItsOwnIsNoPressYet)
{
    // A modifier key pressed on its own gives no press even with every modifier held; Escape alone
    // gives a press whose named key is escape.
    for (const int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Super_L, Qt::Key_AltGr})
        EXPECT_FALSE(RecorderKeyMonitor::pressFor(QKeyEvent(QEvent::KeyPress, key, kAll)).has_value()) << key;
    EXPECT_EQ(
        RecorderKeyMonitor::pressFor(QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, kNone))->named, NamedKey::escape);
}

// A window with recorders and a text field, shown and active, as the settings window would be.
struct RecorderFixture : ::testing::Test {
    FakePlatform platform;
    // preferences and grabber are references into platform, so they must be declared after it:
    // members are initialised in declaration order.
    InMemoryPreferences& preferences = platform.preferences;
    ToolBindingsStore bindings{preferences};
    SettingsStore settings{preferences};
    NullHotkeyGrabber& grabber = platform.grabber;
    QWidget window;
    ToolHotkeyRecorder* spotlight = nullptr;
    ToolHotkeyRecorder* pen = nullptr;
    HotkeyRecorderView* hotkey = nullptr;
    QLineEdit* field = nullptr;

    // Super+Shift+P; KeyModifier::command is the Super key in these texts.
    const HotkeyCombination superShiftP{NamedKey::none, U'p', KeyModifier::command | KeyModifier::shift};
    HotkeyRegistry::HotkeyRef mainHotkey = 0;

    void SetUp() override
    {
        SettingsStore::registerDefaults(preferences);
        // Registered first; tests compare grabber.held() against this combination, and TearDown
        // unregisters it through mainHotkey.
        ASSERT_EQ(hotkeys().registerHotKey(superShiftP, 1, &mainHotkey), HotkeyRegistry::kNoError);

        // Every widget is parented to window, which owns and deletes them; only window itself is a
        // fixture member.
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        spotlight = new ToolHotkeyRecorder(DrawingTool::spotlight, bindings, *platform, &window);
        pen = new ToolHotkeyRecorder(DrawingTool::pen, bindings, *platform, &window);
        hotkey = new HotkeyRecorderView(settings, *platform, &window);
        layout->addWidget(field);
        layout->addWidget(spotlight);
        layout->addWidget(pen);
        layout->addWidget(hotkey);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Focus sits in the field so tests can check that recorded keys never reach it.
        field->setFocus();
    }
    void TearDown() override
    {
        // Hiding ends any recording still running before the main hotkey is unregistered.
        window.hide();
        hotkeys().unregisterHotKey(mainHotkey);
    }

    HotkeyRegistry& hotkeys() { return *platform->hotkeys; }
    // Through the window, as the desktop delivers keys, so every filter of the program sees it.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.windowHandle(), Qt::Key(key), modifiers);
    }
};

TEST_F(RecorderFixture, AToolRecordingWaitsForAModifierThenBindsAndShowsTheShortcut)
{
    EXPECT_FALSE(spotlight->badge()->isVisible());
    EXPECT_EQ(spotlight->button()->text(), "Set");

    QTest::mouseClick(spotlight->button(), Qt::LeftButton);
    EXPECT_TRUE(spotlight->isRecording());
    EXPECT_EQ(spotlight->button()->text(), "Cancel");
    // K alone has no modifier and F5 cannot be a tool key, so both are ignored and the recording
    // goes on with no binding.
    press(Qt::Key_K);
    press(Qt::Key_F5, Qt::ControlModifier);
    EXPECT_TRUE(spotlight->isRecording());
    EXPECT_EQ(spotlight->bindingText(), "");

    // Attached only now so that just the accepted press is counted: exactly one change.
    QSignalSpy announced(&bindings, &ToolBindingsStore::bindingsChanged);
    press(Qt::Key_0, Qt::ControlModifier);
    EXPECT_FALSE(spotlight->isRecording());
    EXPECT_EQ(bindings.binding(DrawingTool::spotlight), "⌃0");
    EXPECT_EQ(announced.count(), 1);
    EXPECT_TRUE(spotlight->badge()->isVisible());
    EXPECT_EQ(spotlight->badge()->keys(), "⌃0");
    // The badge keeps the symbol text as its keys but shows it spelled out as Ctrl+0.
    EXPECT_EQ(spotlight->badge()->shownText(), "Ctrl+0");
    EXPECT_EQ(spotlight->button()->text(), "Change");
    EXPECT_TRUE(spotlight->clearButton()->isVisible());
    // The keys of a recording never reach the focused field.
    EXPECT_EQ(field->text(), "");
}

TEST_F(RecorderFixture, AShortcutTakenFromAnotherToolLeavesThatToolWithout)
{
    // pen starts bound to ⌃1 and highlighter to ⌃2.
    ASSERT_EQ(pen->bindingText(), "⌃1");
    spotlight->startRecording();
    press(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(spotlight->bindingText(), "⌃1");
    // pen loses the combination, and its row returns to the unbound look: no badge, no cross,
    // button reading Set.
    EXPECT_FALSE(bindings.binding(DrawingTool::pen).has_value());
    EXPECT_FALSE(pen->badge()->isVisible());
    EXPECT_FALSE(pen->clearButton()->isVisible());
    EXPECT_EQ(pen->button()->text(), "Set");
}

TEST_F(RecorderFixture, TheCrossClearsOneToolsShortcutAndHidesWhileRecording)
{
    // While recording, the clear cross hides but the old badge stays.
    pen->startRecording();
    EXPECT_FALSE(pen->clearButton()->isVisible());
    EXPECT_TRUE(pen->badge()->isVisible());
    pen->stopRecording();
    ASSERT_TRUE(pen->clearButton()->isVisible());
    EXPECT_EQ(pen->clearButton()->toolTip(), "Clear shortcut");

    QSignalSpy announced(&bindings, &ToolBindingsStore::bindingsChanged);
    QTest::mouseClick(pen->clearButton(), Qt::LeftButton);
    EXPECT_FALSE(bindings.binding(DrawingTool::pen).has_value());
    EXPECT_EQ(announced.count(), 1);
    // Clearing one tool leaves the others' bindings as they were.
    EXPECT_EQ(bindings.binding(DrawingTool::highlighter), "⌃2");
}

TEST_F(RecorderFixture, EscapeAndCancelEndARecordingWithoutAChange)
{
    pen->startRecording();
    press(Qt::Key_Escape);
    EXPECT_FALSE(pen->isRecording());
    EXPECT_EQ(pen->bindingText(), "⌃1");

    hotkey->startRecording();
    EXPECT_EQ(hotkey->displayedText(), "Press shortcut…");
    EXPECT_EQ(hotkey->button()->text(), "Cancel");
    // Escape ends the recording even with Super held; the stored hotkey and its displayed text
    // stay the same.
    press(Qt::Key_Escape, Qt::MetaModifier);
    EXPECT_FALSE(hotkey->isRecording());
    EXPECT_EQ(settings.globalHotkey(), "⌘⇧P");
    EXPECT_EQ(hotkey->displayedText(), "Super+Shift+P");

    // The first click starts a recording, the second cancels it, and the button goes back to
    // Change.
    QTest::mouseClick(hotkey->button(), Qt::LeftButton);
    QTest::mouseClick(hotkey->button(), Qt::LeftButton);
    EXPECT_FALSE(hotkey->isRecording());
    EXPECT_EQ(hotkey->button()->text(), "Change");
}

TEST_F(RecorderFixture, TheHotkeyTakesAKeyWithCtrlAltOrSuperButNotAnUngrabbableKey)
{
    SettingsAnnouncements announced(settings);
    QSignalSpy bindingsAnnounced(&bindings, &ToolBindingsStore::bindingsChanged);
    hotkey->startRecording();
    // F5 cannot be grabbed and Shift alone is not yet a press, so the recording continues and
    // nothing is announced.
    press(Qt::Key_F5, Qt::MetaModifier);
    press(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(hotkey->isRecording());
    EXPECT_TRUE(announced.seen.isEmpty());

    // Super+Shift+K is accepted: exactly one globalHotkeyChanged announcement and no tool binding
    // change.
    press(Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_FALSE(hotkey->isRecording());
    EXPECT_EQ(settings.globalHotkey(), "⌘⇧K");
    EXPECT_EQ(announced.seen, QStringList{"globalHotkeyChanged ⌘⇧K"});
    EXPECT_EQ(bindingsAnnounced.count(), 0);
    EXPECT_EQ(hotkey->displayedText(), "Super+Shift+K");

    // A key alone would fire whenever it is typed anywhere: refused, and the recording goes on.
    hotkey->startRecording();
    press(Qt::Key_K);
    EXPECT_TRUE(hotkey->isRecording());
    EXPECT_EQ(settings.globalHotkey(), "⌘⇧K");
    // Alt on its own is enough of a modifier for the hotkey.
    press(Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(settings.globalHotkey(), "⌥K");
}

// Every refused key says why under its recorder, and the recording waits for another key.
TEST_F(RecorderFixture, ARefusedKeyGetsItsOneLineReasonInBothRecorders)
{
    struct Case {
        bool tool;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString reason;
    };
    const QString unusable = QStringLiteral(" cannot be a shortcut key: use a letter, digit or symbol");
    const QString shifted = QStringLiteral("Shifted symbols such as ! cannot be shortcut keys");
    // The hotkey needs Ctrl, Alt or Super, so Shift+K is refused there, while a tool accepts
    // Shift; F5, Left and shifted symbols are refused by both.
    const Case cases[] = {
        {false, Qt::Key_F5, Qt::MetaModifier, "F5" + unusable},
        {false, Qt::Key_Left, kSuperShift, "Left" + unusable},
        {false, Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, shifted},
        {false, Qt::Key_K, kNone, "K needs Ctrl, Alt or Super to be the hotkey"},
        {false, Qt::Key_K, Qt::ShiftModifier, "Shift+K needs Ctrl, Alt or Super to be the hotkey"},
        {true, Qt::Key_F5, kControl, "F5" + unusable},
        {true, Qt::Key_Exclam, Qt::ShiftModifier, shifted},
        {true, Qt::Key_K, kNone, "K needs Ctrl, Alt, Shift or Super"},
    };
    for (const Case& c : cases) {
        // The cast gives both branches of the conditional the shared base type; both recorders
        // then run through the same KeyRecorder calls.
        KeyRecorder* recorder = c.tool ? static_cast<KeyRecorder*>(spotlight) : hotkey;
        recorder->startRecording();
        press(c.key, c.modifiers);
        EXPECT_TRUE(recorder->isRecording()) << c.reason.toStdString();
        EXPECT_EQ(recorder->refusal(), c.reason);
        recorder->stopRecording();
        EXPECT_EQ(recorder->refusal(), "") << "a recording that ends takes its reason along";
    }
    // After all the refused keys nothing was stored and nothing reached the field.
    EXPECT_EQ(settings.globalHotkey(), "⌘⇧P");
    EXPECT_EQ(spotlight->bindingText(), "");
    EXPECT_EQ(field->text(), "");

    // An accepted key after a refused one clears the line.
    spotlight->startRecording();
    press(Qt::Key_K);
    ASSERT_FALSE(spotlight->refusal().isEmpty());
    press(Qt::Key_K, kControl);
    EXPECT_EQ(spotlight->bindingText(), "⌃K");
    EXPECT_EQ(spotlight->refusal(), "");
}

// A combination another program grabs is heard, named under the recorder and not bound; a
// combination the program holds itself is no conflict.
TEST_F(RecorderFixture, ACombinationAnotherProgramHoldsIsRefusedAndTheOldBindingStays)
{
    const HotkeyCombination superP{NamedKey::none, U'p', KeyModifier::command};
    const HotkeyCombination controlAltD{NamedKey::none, U'd', KeyModifier::control | KeyModifier::option};
    // The fake grabber reports these two combinations as held by another program.
    grabber.takeByOtherProgram(superP);
    grabber.takeByOtherProgram(controlAltD);
    SettingsAnnouncements announced(settings);
    QSignalSpy bindingsAnnounced(&bindings, &ToolBindingsStore::bindingsChanged);

    hotkey->startRecording();
    press(Qt::Key_P, Qt::MetaModifier);
    // Unlike the refusals of unusable keys, a conflict ends the recording; its reason stays shown
    // even while another recorder starts.
    EXPECT_FALSE(hotkey->isRecording());
    EXPECT_EQ(hotkey->refusal(), "Super+P is used by the desktop or another program");
    EXPECT_EQ(settings.globalHotkey(), "⌘⇧P");
    EXPECT_EQ(hotkey->displayedText(), "Super+Shift+P");
    EXPECT_TRUE(announced.seen.isEmpty());

    pen->startRecording();
    EXPECT_EQ(hotkey->refusal(), "Super+P is used by the desktop or another program");
    press(Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(pen->isRecording());
    EXPECT_EQ(pen->refusal(), "Ctrl+Alt+D is used by the desktop or another program");
    EXPECT_EQ(pen->bindingText(), "⌃1");
    EXPECT_EQ(bindingsAnnounced.count(), 0);
    // Trying it kept nothing, and the main hotkey is grabbed again.
    EXPECT_EQ(grabber.held(), QList<HotkeyCombination>{superShiftP});

    // The next recording starts without the old reason; our own hotkey is not another program's.
    hotkey->startRecording();
    EXPECT_EQ(hotkey->refusal(), "");
    // Super+Shift+P is the program's own main hotkey, so it is accepted with no reason shown.
    press(Qt::Key_P, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(hotkey->refusal(), "");
    EXPECT_FALSE(hotkey->isRecording());
}

TEST_F(RecorderFixture, WhileRecordingNoHotkeyShortcutOrOverlayMonitorSeesTheKeys)
{
    int overlayKeys = 0;
    KeyMonitor overlayMonitor;
    // The overlay's local monitor counts every key it is handed; a count of 0 after recording
    // means none reached it.
    const quint64 monitor = overlayMonitor.addLocalMonitor([&](const KeyPress&) { return ++overlayKeys > 0; });
    int shortcutFired = 0;
    // A window shortcut on Ctrl+0, the same combination the spotlight recording takes below.
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), &window);
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++shortcutFired; });

    hotkey->startRecording();
    // The main hotkey is given back to the desktop so the recorder can hear it.
    EXPECT_TRUE(grabber.held().isEmpty());
    press(Qt::Key_P, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(settings.globalHotkey(), "⌘⇧P");
    EXPECT_EQ(grabber.held(), QList<HotkeyCombination>{superShiftP});

    spotlight->startRecording();
    // spotlight records Ctrl+0; neither the monitor nor the shortcut may see it.
    press(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(spotlight->bindingText(), "⌃0");
    EXPECT_EQ(overlayKeys, 0);
    EXPECT_EQ(shortcutFired, 0);

    // Once idle, keys go their usual way again.
    press(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(shortcutFired, 1);
    EXPECT_EQ(overlayKeys, 1);
    overlayMonitor.removeMonitor(monitor);
}

TEST_F(RecorderFixture, LeavingTheScreenEndsEveryRecordingAndGivesTheGrabsBack)
{
    spotlight->startRecording();
    hotkey->startRecording();
    // With recordings running, the registry's grabs are suspended.
    EXPECT_TRUE(hotkeys().grabsSuspended());
    // Hiding the window ends both recordings, lifts the suspension and grabs the main hotkey
    // again.
    window.hide();
    EXPECT_FALSE(spotlight->isRecording());
    EXPECT_FALSE(hotkey->isRecording());
    EXPECT_FALSE(hotkeys().grabsSuspended());
    EXPECT_EQ(grabber.held(), QList<HotkeyCombination>{superShiftP});
}

} // namespace

// Where the user picked other keys in the desktop's shortcuts dialog, the badge and the hotkey
// field show them; keys the user did not change keep our own text.
TEST_F(RecorderFixture, TheDesktopsChosenTriggersShowWhereTheyDifferFromTheStoredText)
{
    // The desktop's chosen triggers are recorded per action id; tool-pen and toggle-overlay are
    // the ids checked here.
    HotkeyTriggers& triggers = *platform->triggers;
    triggers.record({{QStringLiteral("tool-pen"), QStringLiteral("Ctrl+Alt+K")},
        {QStringLiteral("toggle-overlay"), QStringLiteral("Meta+Shift+P")}});
    EXPECT_EQ(pen->badge()->keys(), "Ctrl+Alt+K");
    EXPECT_EQ(pen->badge()->shownText(), "Ctrl+Alt+K");
    // Meta+Shift+P is the stored hotkey written another way, so the hotkey field keeps its own
    // text.
    EXPECT_EQ(hotkey->displayedText(), "Super+Shift+P");

    triggers.record({{QStringLiteral("toggle-overlay"), QStringLiteral("Alt+M")}});
    EXPECT_EQ(hotkey->displayedText(), "Alt+M");
    hotkey->startRecording();
    // A recording shows its prompt in place of any desktop trigger.
    EXPECT_EQ(hotkey->displayedText(), "Press shortcut…");
    hotkey->stopRecording();

    // An empty answer tells nothing: the stored text again, for the tests that follow too.
    triggers.record({{QStringLiteral("tool-pen"), QString()}, {QStringLiteral("toggle-overlay"), QString()}});
    EXPECT_EQ(pen->badge()->keys(), "⌃1");
    EXPECT_EQ(pen->badge()->shownText(), "Ctrl+1");
    EXPECT_EQ(hotkey->displayedText(), "Super+Shift+P");
}
