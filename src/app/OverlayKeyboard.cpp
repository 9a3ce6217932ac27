/*
 * Turns key presses into drawing, mode and panel actions while the overlay is shown. Keys come
 * from a local monitor for keys sent to our windows, from two global monitors (one acting in draw
 * mode, one installed only outside it) and from registered tool and editing hotkeys. Each path
 * drops keys while the windows are hidden. Monitored presses go through KeyRouting, and most
 * actions run on a later turn through later(). followMode adds or removes the interact-mode
 * monitor as the mode changes, and release drops it together with the hotkeys.
 */
#include "app/OverlayKeyboard.h"

#include "app/GlobalHotkeyManager.h"
#include "app/LiftedCaptureController.h"

#include "platform/AccessibilityTrust.h"
#include "platform/KeyMonitor.h"
#include "platform/PlatformServices.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "state/DrawingState.h"
#include "state/EditingCommands.h"
#include "state/InteractionModeManager.h"
#include "state/KeyText.h"
#include "state/ShortcutNames.h"
#include "state/ToolBindingsStore.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QWidget>

namespace {

// Preference key that records that the accessibility prompt was shown, so it is asked for at most
// once.
const QString kHasPromptedAccessibility = QStringLiteral("hasPromptedAccessibility");

// A control that takes typed text (a text field, the export dialog's name) or a dialog has the
// focus: the keys are its own.
bool focusTakesTypedKeys()
{
    if (QApplication::activeModalWidget())
        return true;
    if (const QWidget* focus = QApplication::focusWidget(); focus && qobject_cast<const QDialog*>(focus->window()))
        return true;
    QObject* focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    // Asks the focused object whether input methods are enabled; controls that take typed text
    // answer true.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
}

} // namespace

// The local monitor and the draw-mode global monitor live as long as this object; the
// interact-mode monitor comes and goes through followMode.
OverlayKeyboard::OverlayKeyboard(PlatformServices& platform, const ToolBindingsStore& bindings, DrawingState& state,
    InteractionModeManager& mode, LiftedCaptureController& liftedCaptures, Windows windows, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_bindings(bindings)
    , m_state(state)
    , m_mode(mode)
    , m_liftedCaptures(liftedCaptures)
    , m_windows(std::move(windows))
    , m_toolHotkeyManager(new GlobalHotkeyManager(*platform.hotkeys, *platform.scheduler, this))
{
    KeyMonitor& monitor = *m_platform.keys;
    m_keyMonitor = monitor.addLocalMonitor([this](const KeyPress& press) { return handleLocalKey(press); });
    // Stays installed in every mode but ignores presses unless the current mode is draw.
    m_globalDrawKeyMonitor = monitor.addGlobalMonitor([this](const KeyPress& press) {
        if (m_mode.currentMode() == InteractionMode::draw)
            handleGlobalKey(press, KeySource::globalDrawMonitor);
    });
}

OverlayKeyboard::~OverlayKeyboard()
{
    KeyMonitor& monitor = *m_platform.keys;
    // A token is set only while its monitor exists; the interact one may already have been
    // removed.
    for (const auto& token : {m_keyMonitor, m_globalKeyMonitor, m_globalDrawKeyMonitor})
        if (token)
            monitor.removeMonitor(*token);
}

void OverlayKeyboard::promptForAccessibilityOnce(AccessibilityTrust& trust, Preferences& preferences)
{
    // Once the flag is saved, the prompt never returns, even if trust is still missing.
    if (trust.isProcessTrusted() || preferences.boolValue(kHasPromptedAccessibility))
        return;
    preferences.setBool(kHasPromptedAccessibility, true);
    trust.requestTrustPrompt();
}

void OverlayKeyboard::later(std::function<void()> work)
{
    // A zero delay runs the work on a later turn, after the current key event has been handled.
    m_platform.scheduler->after(std::chrono::milliseconds(0), this, std::move(work));
}

void OverlayKeyboard::followMode()
{
    if (m_mode.currentMode() == InteractionMode::draw)
        removeGlobalKeyMonitor();
    else
        installGlobalKeyMonitor();
}

void OverlayKeyboard::release()
{
    removeGlobalKeyMonitor();
    m_toolHotkeyManager->unregisterAll();
}

void OverlayKeyboard::installGlobalKeyMonitor()
{
    // Repeated calls keep a single interact monitor.
    if (m_globalKeyMonitor)
        return;
    // The first install triggers the one-time accessibility prompt.
    promptForAccessibilityOnce(*m_platform.trust, *m_platform.preferences);
    m_globalKeyMonitor = m_platform.keys->addGlobalMonitor([this](const KeyPress& press) {
        // Checks the mode as well, because the mode can change before followMode removes this
        // monitor.
        if (m_mode.currentMode() == InteractionMode::interact)
            handleGlobalKey(press, KeySource::globalInteractMonitor);
    });
}

void OverlayKeyboard::removeGlobalKeyMonitor()
{
    if (!m_globalKeyMonitor)
        return;
    m_platform.keys->removeMonitor(*m_globalKeyMonitor);
    m_globalKeyMonitor.reset();
}

bool OverlayKeyboard::focusIsOnCanvas() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && m_windows.isCanvas(focus->window());
}

bool OverlayKeyboard::handleLocalKey(const KeyPress& press)
{
    // Returning false lets the key go on to whatever would otherwise receive it.
    if (!m_windows.shown())
        return false;
    const KeyRoute route
        = KeyRouting::route(KeySource::localMonitor, press, m_state.isTextInputActive(), m_bindings.bindings());
    if (route.action == KeyAction::none)
        return false;
    // Typed keys stay in the field that has the focus; only the canvas text field's Escape is ours.
    if (focusTakesTypedKeys() && !(route.action == KeyAction::cancelTextInput && focusIsOnCanvas()))
        return false;
    // The delete rule passes the key on when it would do nothing.
    if (route.action == KeyAction::deleteRule && deleteOutcome() == DeleteOutcome::nothing)
        return false;
    // Returning true consumes the key.
    perform(route);
    return true;
}

void OverlayKeyboard::handleGlobalKey(const KeyPress& press, KeySource source)
{
    if (!m_windows.shown())
        return;
    // Global presses are never consumed; the route alone decides what happens.
    perform(KeyRouting::route(source, press, m_state.isTextInputActive(), m_bindings.bindings()));
}

void OverlayKeyboard::perform(const KeyRoute& route)
{
    switch (route.action) {
    case KeyAction::none:
        return;
    case KeyAction::tool: {
        const DrawingTool tool = *route.tool;
        // The monitors post the hint only while the tool still has a shortcut.
        const auto run
            = [this, tool, switches = route.switchesMode] { toolAction(tool, switches, m_bindings.binding(tool)); };
        // A route marked now runs inside the key event; any other waits for a later turn.
        if (route.now)
            run();
        else
            later(run);
        return;
    }
    case KeyAction::whiteboardFlip:
        later([this] { whiteboardFlip(); });
        return;
    case KeyAction::toggleWhiteboardMode:
        later([this] { emit toggleWhiteboardModeRequested(); });
        return;
    case KeyAction::clearAll:
        later([this] { m_state.clearAll(); });
        return;
    case KeyAction::deleteRule:
        later([this] { runDeleteRule(); });
        return;
    case KeyAction::cancelTextInput:
        // Runs at once rather than later, unlike the other actions.
        emit cancelTextInput();
        return;
    case KeyAction::toggleMode:
        later([this] { m_mode.toggleMode(); });
        return;
    case KeyAction::switchToDraw:
        later([this] { m_mode.switchTo(InteractionMode::draw); });
        return;
    }
}

// With switchesMode, a tool picked in interact mode moves to draw mode; draw mode stays as it is.
// The hint is emitted only when a shortcut text is given.
void OverlayKeyboard::toolAction(DrawingTool tool, bool switchesMode, const std::optional<QString>& hintText)
{
    m_state.selectTool(tool);
    if (switchesMode && m_mode.currentMode() == InteractionMode::interact)
        m_mode.switchTo(InteractionMode::draw);
    if (hintText)
        emit keystrokeHint(tool, *hintText);
}

void OverlayKeyboard::whiteboardFlip()
{
    m_state.setWhiteboardMode(!m_state.whiteboardMode());
}

DeleteOutcome OverlayKeyboard::deleteOutcome() const
{
    // The outcome depends on the tool, on whether elements are selected and on whether any lifted
    // panel exists. handleLocalKey asks at the press, and runDeleteRule asks again when the
    // deferred call runs, so the state at that moment decides.
    return KeyRouting::deleteRule(
        m_state.selectedTool(), !m_state.selectedElementIDs().isEmpty(), !m_liftedCaptures.isEmpty());
}

void OverlayKeyboard::runDeleteRule()
{
    switch (deleteOutcome()) {
    case DeleteOutcome::deleteSelected:
        m_state.deleteSelected();
        return;
    case DeleteOutcome::dismissLastLiftedCapture:
        m_liftedCaptures.dismissLast();
        return;
    case DeleteOutcome::nothing:
        return;
    }
}

void OverlayKeyboard::sizeKey(bool up)
{
    // The tool is checked at the press, the size read when the change runs.
    if (!KeyRouting::takesSizeKeys(m_state.selectedTool()))
        return;
    // Example: a press during a pending change reads the thickness that change left behind, so two
    // quick presses step twice.
    later([this, up] {
        const double size = m_state.strokeThickness();
        m_state.setStrokeThickness(up ? KeyRouting::sizedUp(size) : KeyRouting::sizedDown(size));
    });
}

void OverlayKeyboard::registerToolHotkeys()
{
    // Clearing first keeps a second registration from adding duplicate hotkeys.
    m_toolHotkeyManager->unregisterAll();
    // The callbacks belong to our own hotkey service and go with it.
    const ToolBindings& bindings = m_bindings.bindings();
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        const auto combination = KeyText::parse(it.value());
        // A binding whose text does not parse is skipped, and that tool gets no global hotkey.
        if (!combination)
            continue;
        const DrawingTool tool = it.key();
        const QString text = it.value();
        // Hotkey firings always allow the switch to draw mode and always show the binding's text
        // as the hint.
        m_toolHotkeyManager->registerHotkey(
            combination->code, combination->modifiers,
            [this, tool, text] {
                // A firing while the overlay is hidden does nothing.
                if (m_windows.shown())
                    toolAction(tool, true, text);
            },
            ShortcutNames::tool(tool));
    }

    // Already on a later turn: the hotkey service queued the call.
    for (const EditingCommandInfo& editing : kEditingCommands)
        m_toolHotkeyManager->registerHotkey(
            editing.code, editing.modifiers,
            [this, command = editing.command] {
                if (m_windows.shown())
                    runEditing(command);
            },
            ShortcutNames::editing(editing.command));
}

// whiteboard flips directly; the size commands go through sizeKey, which checks the tool and
// defers the change.
void OverlayKeyboard::runEditing(EditingCommand command)
{
    switch (command) {
    case EditingCommand::undo:
        return editUndo();
    case EditingCommand::redo:
        return editRedo();
    case EditingCommand::clearAll:
        return editClearAll();
    case EditingCommand::toggleMode:
        return editToggleMode();
    case EditingCommand::whiteboard:
        return whiteboardFlip();
    case EditingCommand::sizeUp:
        return editSizeUp();
    case EditingCommand::sizeDown:
        return editSizeDown();
    }
}

void OverlayKeyboard::editUndo()
{
    m_state.undo();
}

void OverlayKeyboard::editRedo()
{
    m_state.redo();
}

void OverlayKeyboard::editClearAll()
{
    m_state.clearAll();
}

void OverlayKeyboard::editToggleMode()
{
    m_mode.toggleMode();
}

void OverlayKeyboard::editSizeUp()
{
    sizeKey(true);
}

void OverlayKeyboard::editSizeDown()
{
    sizeKey(false);
}
