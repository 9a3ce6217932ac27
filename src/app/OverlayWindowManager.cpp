/*
 * Creates and coordinates the overlay's windows: one canvas per display, keyed by display ID, plus
 * a toolbar panel and the lifted-capture panels, all sharing one DrawingState and one
 * InteractionModeManager. The constructor builds every window hidden and wires the screen,
 * palette, application-state and mode signals. toggleOverlay then alternates between showAll and
 * hideAll, and m_isOverlayActive records which of the two ran last. applyModeToWindows is where
 * the current mode and tool become each canvas's mouse pass-through and window level, after which
 * the main canvas takes the keyboard. A screen change rebuilds the canvas map and shows it again
 * if the overlay is up.
 */
#include "app/OverlayWindowManager.h"

#include "app/OverlayLevels.h"
#include "app/OverlayWindow.h"
#include "app/ReviewManager.h"

#include "platform/DesktopColorScheme.h"
#include "platform/DisplayIdentifiers.h"
#include "platform/PlatformServices.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "platform/WindowLevel.h"
#include "platform/WindowSystem.h"
#include "state/DrawingState.h"
#include "ui/OverlayView.h"
#include "ui/SharedColorPanel.h"
#include "ui/ToolTooltipController.h"
#include "ui/ToolbarLook.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// Preference key read by applyToolbarTheme; any stored value other than exactly "dark" or "light"
// is treated as "system".
const QString kToolbarTheme = QStringLiteral("toolbarTheme");

// No window manager gives a canvas the keyboard when it is clicked: the canvas takes it itself,
// so that a text field opened by the click gets the typed keys.
class FocusOnPress final : public QObject {
public:
    explicit FocusOnPress(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        // The filter watches the native window handle, and because it is the widget's child it is
        // deleted along with the window.
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && !m_window->isActiveWindow())
            m_window->activateWindow();
        // Returning false lets the press still reach the canvas, so the click both activates the
        // window and draws or opens its text field.
        return false;
    }

private:
    QWidget* m_window;
};

// Runs `changed` each time the application's palette changes: the desktop gave a new one.
class PaletteWatch final : public QObject {
public:
    PaletteWatch(QObject* owner, std::function<void()> changed)
        : QObject(owner)
        , m_changed(std::move(changed))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees every event in the application, so checking the watched object limits
        // the callback to the application's own palette change.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            m_changed();
        return false;
    }

private:
    std::function<void()> m_changed;
};

// Linear search over the current screens; nullptr when no listed screen has this ID, and showAll
// then leaves that canvas's geometry as it was.
QScreen* screenFor(quint32 displayID)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (DisplayIdentifiers::displayID(screen) == displayID)
            return screen;
    return nullptr;
}

// Falls back to the first listed screen when there is no primary one, and to nullptr when there
// are no screens at all.
QScreen* mainScreen()
{
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

} // namespace

// Members initialise in their declaration order, so the drawing state and mode holder exist before
// the lifted-capture controller and keyboard, which take references to them; both are children of
// this object.
OverlayWindowManager::OverlayWindowManager(PlatformServices& platform, const ToolBindingsStore& bindings,
    ActiveRenderer& active, ToolbarLook& toolbarLook, ToolbarContentFactory toolbarContent,
    ToolTooltipController* tooltips, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_toolbarLook(toolbarLook)
    , m_toolbarContent(std::move(toolbarContent))
    , m_tooltips(tooltips)
    , m_activeRenderer(active)
    , m_sharedDrawingState(new DrawingState(*m_platform.preferences, *m_platform.scheduler, this))
    , m_sharedInteractionMode(new InteractionModeManager(this))
    , m_liftedCaptures(std::make_unique<LiftedCaptureController>(m_platform, *m_sharedDrawingState,
          *m_sharedInteractionMode, [this](const QObject* window) { return canvasFor(window); }))
    , m_keyboard(std::make_unique<OverlayKeyboard>(m_platform, bindings, *m_sharedDrawingState,
          *m_sharedInteractionMode, *m_liftedCaptures,
          OverlayKeyboard::Windows{
              [this] { return m_isOverlayActive; },
              [this](const QWidget* window) { return isCanvas(window); },
          }))
{
    // Canvases are built first: the toolbar theme, the tool observer and applyModeToWindows all
    // work on the windows that exist at that point.
    buildCanvasWindows(QGuiApplication::screens());
    buildToolbarPanel();
    connect(m_keyboard.get(), &OverlayKeyboard::toggleWhiteboardModeRequested, this,
        &OverlayWindowManager::toggleWhiteboardMode);
    installToolObserver();
    // A "system" toolbar follows the desktop's scheme as it changes.
    connect(m_platform.colorScheme.get(), &DesktopColorScheme::portalSchemeChanged, this,
        &OverlayWindowManager::applyToolbarTheme);
    // The watcher is parented to this manager and is deleted with it.
    new PaletteWatch(this, [this] { applyToolbarTheme(); });

    auto* app = qGuiApp;
    // A screen added later gets the same geometry hookup as the screens present at start, and
    // screensChanged then builds its canvas.
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &OverlayWindowManager::screensChanged);
        screensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &OverlayWindowManager::screensChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &OverlayWindowManager::screensChanged);
    // Screens present at construction; screens added later are hooked up in the screenAdded
    // handler above.
    for (QScreen* screen : QGuiApplication::screens())
        connect(screen, &QScreen::geometryChanged, this, &OverlayWindowManager::screensChanged);
    connect(m_sharedInteractionMode, &InteractionModeManager::interactionModeChanged, this,
        &OverlayWindowManager::applyModeToWindows);
    connect(m_platform.windows.get(), &WindowSystem::ownWindowsAboveCanvasesChanged, this,
        &OverlayWindowManager::applyModeToWindows);
    // Every state other than active, such as inactive, hidden or suspended, counts as resigning.
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            appDidBecomeActive();
        else
            appDidResignActive();
    });

    // The three signals share one signature, so a single loop over the member pointers connects
    // each of them to dismissAll.
    for (const auto willChange : {&DrawingState::willUndo, &DrawingState::willRedo, &DrawingState::willClearAll})
        connect(m_sharedDrawingState, willChange, m_liftedCaptures.get(), &LiftedCaptureController::dismissAll);
}

// Canvases are deleted explicitly here. The toolbar's content is deleted with the panel while the
// drawing state it uses is still alive, because the state is a child that QObject deletes only
// after this body.
OverlayWindowManager::~OverlayWindowManager()
{
    // The key monitors go first, the panels after the canvases.
    m_keyboard.reset();
    qDeleteAll(m_canvasWindows);
    // data() is null if the panel is already gone, and deleting null does nothing.
    delete m_toolbarPanel.data();
    m_liftedCaptures.reset();
}

// --- Building ----------------------------------------------------------------------------

void OverlayWindowManager::buildCanvasWindows(const QList<QScreen*>& screens)
{
    // Screens with ID 0 and IDs that already have a canvas are skipped, so calling this again
    // after a screen change only adds canvases for new displays.
    for (QScreen* screen : screens) {
        const quint32 id = DisplayIdentifiers::displayID(screen);
        if (id == 0 || m_canvasWindows.contains(id))
            continue;
        QWidget* window = OverlayWindow::create(*m_platform.windows, Qt::Window, WindowRole::canvas, screen);
        window->setWindowTitle(QStringLiteral("Markora Canvas"));
        window->setGeometry(screen->geometry());
        auto* view = new OverlayView(
            *m_sharedDrawingState, *m_sharedInteractionMode, *m_platform.scheduler, m_activeRenderer, window);
        window->layout()->addWidget(view);
        // The window is captured so the controller knows which canvas the band was drawn on.
        connect(view, &OverlayView::liftRequested, m_liftedCaptures.get(),
            [this, window](const QRectF& band) { m_liftedCaptures->handleCaptureAndLift(band, window); });
        connect(m_keyboard.get(), &OverlayKeyboard::cancelTextInput, view, &OverlayView::cancelText);
        connect(m_keyboard.get(), &OverlayKeyboard::keystrokeHint, view, &OverlayView::showKeystrokeHint);
        new FocusOnPress(window);
        // The level is set while the window is hidden; showAll only has to order it front.
        m_platform.windows->setLevel(window->windowHandle(), WindowLevel::canvas);
        OverlayWindow::orderOut(window);
        m_canvasWindows.insert(id, window);
    }
}

void OverlayWindowManager::buildToolbarPanel()
{
    // With no primary screen there is no toolbar, and m_toolbarPanel stays null, which every later
    // use checks.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QWidget* panel = OverlayWindow::create(
        *m_platform.windows, Qt::Tool | Qt::WindowDoesNotAcceptFocus, WindowRole::panel, screen);
    panel->setWindowTitle(QStringLiteral("Markora Toolbar"));
    panel->setGeometry(OverlayLevels::toolbarFrame(screen->geometry()));
    m_platform.windows->setLevel(panel->windowHandle(), WindowLevel::toolbar);
    // The close callback hides the overlay through toggleOverlay, and the size callback routes
    // through fitPanel with this panel.
    if (const auto& factory = m_toolbarContent) {
        // The content lives inside the panel, which the manager deletes last.
        QWidget* content = factory(
            *m_sharedDrawingState, *m_sharedInteractionMode, [this, panel](QSizeF size) { fitPanel(panel, size); },
            [this] { toggleOverlay(); });
        // A factory that returns null leaves the panel empty.
        if (content) {
            content->setParent(panel);
            panel->layout()->addWidget(content);
        }
    }
    OverlayWindow::orderOut(panel);
    m_toolbarPanel = panel;
    // Runs after m_toolbarPanel is set, so the theme property lands on the panel.
    applyToolbarTheme();
}

void OverlayWindowManager::installToolObserver()
{
    // Each tool, the current one included, is applied on a later turn.
    connect(m_sharedDrawingState, &DrawingState::selectedToolChanged, this, &OverlayWindowManager::applyModeToWindows,
        Qt::QueuedConnection);
    // This initial pass covers the tool that was selected before any change signal fired.
    later([this] { applyModeToWindows(); });
}

// --- Show and hide -----------------------------------------------------------------------

void OverlayWindowManager::toggleOverlay()
{
    // The flag flips only after the show or hide, so it still reads false throughout showAll and
    // true throughout hideAll, including for the keyboard's overlay-active query.
    if (m_isOverlayActive)
        hideAll();
    else
        showAll();
    m_isOverlayActive = !m_isOverlayActive;
}

void OverlayWindowManager::showAll()
{
    // Each canvas is refitted to its display's current frame before it is shown, which covers
    // geometry changes made while the overlay was hidden.
    for (auto it = m_canvasWindows.cbegin(); it != m_canvasWindows.cend(); ++it) {
        if (QScreen* screen = screenFor(it.key()))
            it.value()->setGeometry(screen->geometry());
        OverlayWindow::orderFrontRegardless(*m_platform.windows, it.value());
    }
    if (m_toolbarPanel)
        OverlayWindow::orderFrontRegardless(*m_platform.windows, m_toolbarPanel);
    // Showing the overlay lifts the colour panel above the canvases; hideAll undoes this.
    observeColorPanel();
    applyModeToWindows();
    makeMainCanvasKey();
    m_platform.windows->activateApplication();
    m_keyboard->registerToolHotkeys();
}

void OverlayWindowManager::hideAll()
{
    for (QWidget* window : std::as_const(m_canvasWindows))
        OverlayWindow::orderOut(window);
    if (m_toolbarPanel)
        OverlayWindow::orderOut(m_toolbarPanel);
    m_liftedCaptures->dismissAll();
    // Stops re-raising the colour panel and drops it back to the floating level, so it no longer
    // sits above other programs.
    QObject::disconnect(m_colorPanelObserver);
    m_platform.windows->setLevel(SharedColorPanel::panel(*m_platform.windows)->windowHandle(), WindowLevel::floating);
    m_keyboard->release();
    if (m_tooltips)
        m_tooltips->hide();
    // Each hide is one completed use for the review prompt.
    ReviewManager::recordCompletedSession(*m_platform.preferences, *m_platform.reviews);
}

void OverlayWindowManager::observeColorPanel()
{
    QWidget* colour = SharedColorPanel::panel(*m_platform.windows);
    m_platform.windows->setLevel(colour->windowHandle(), WindowLevel::popUp);
    // One observation, however often the overlay is shown; each showing raises it again.
    QObject::disconnect(m_colorPanelObserver);
    // Only a transition to visible acts; the re-level and raise wait one turn, and the panel is
    // ordered front only if it is still visible by then.
    m_colorPanelObserver = connect(colour->windowHandle(), &QWindow::visibleChanged, this, [this, colour](bool shown) {
        if (!shown)
            return;
        later([this, colour] {
            m_platform.windows->setLevel(colour->windowHandle(), WindowLevel::popUp);
            if (colour->isVisible())
                OverlayWindow::orderFrontRegardless(*m_platform.windows, colour);
            colour->raise();
        });
    });
}

void OverlayWindowManager::toggleWhiteboardMode()
{
    // From a hidden overlay this both shows it and flips whiteboard mode; it sets the flag
    // directly instead of going through toggleOverlay, which would hide an overlay that is already
    // shown.
    if (!m_isOverlayActive) {
        showAll();
        m_isOverlayActive = true;
    }
    m_sharedDrawingState->setWhiteboardMode(!m_sharedDrawingState->whiteboardMode());
}

// --- Levels ------------------------------------------------------------------------------

void OverlayWindowManager::applyModeToWindows()
{
    const InteractionMode mode = m_sharedInteractionMode->currentMode();
    const DrawingTool tool = m_sharedDrawingState->selectedTool();
    WindowSystem& system = *m_platform.windows;
    for (QWidget* window : std::as_const(m_canvasWindows)) {
        // Pass-through and level both come from OverlayLevels, and the level also depends on
        // whether any of the program's own windows sit above the canvases.
        system.setIgnoresMouseEvents(window->windowHandle(), OverlayLevels::canvasIgnoresMouse(mode, tool));
        system.setLevel(
            window->windowHandle(), OverlayLevels::canvasLevel(mode, tool, system.ownWindowsAboveCanvases()));
    }
    makeMainCanvasKey();
    // The keyboard follows the mode only after the levels and the key window are settled.
    m_keyboard->followMode();
}

void OverlayWindowManager::makeMainCanvasKey()
{
    // The settings window, the tutorial and our dialogs keep the keyboard while they are above the canvases.
    QWidget* canvas = mainCanvas();
    // Takes the keyboard only when the canvas is shown, nothing of ours is above it, and it
    // accepts clicks; in a pass-through mode the canvas is never activated.
    if (canvas && canvas->isVisible() && !m_platform.windows->ownWindowsAboveCanvases()
        && !m_platform.windows->ignoresMouseEvents(canvas->windowHandle()))
        canvas->activateWindow();
}

QWidget* OverlayWindowManager::mainCanvas() const
{
    QScreen* screen = mainScreen();
    // Null when there is no screen, or when the main display has no canvas, for example because
    // its ID is 0.
    return screen ? m_canvasWindows.value(DisplayIdentifiers::displayID(screen)) : nullptr;
}

QWidget* OverlayWindowManager::canvasWindow(quint32 displayID) const
{
    return m_canvasWindows.value(displayID);
}

QList<QWidget*> OverlayWindowManager::canvasWindowList() const
{
    return m_canvasWindows.values();
}

bool OverlayWindowManager::ownsWindow(const QWidget* window) const
{
    if (!window)
        return false;
    // Lifted-capture panels also count as ours, alongside the toolbar and the canvases.
    return window == m_toolbarPanel.data() || isCanvas(window) || m_liftedCaptures->panels().contains(window);
}

void OverlayWindowManager::applyToolbarTheme()
{
    // The comparison is case-sensitive: a stored "Dark" fails the test and falls back to "system".
    const QString stored = m_platform.preferences->stringValue(kToolbarTheme).value_or(QStringLiteral("system"));
    const bool chosen = stored == QStringLiteral("dark") || stored == QStringLiteral("light");
    const QString theme = chosen ? stored : QStringLiteral("system");
    // Without a style, an empty palette serves as the default against which the application
    // palette's scheme is judged.
    const QPalette styleDefault = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    m_toolbarLook.setName(ToolbarLook::forTheme(theme, m_platform.colorScheme->portalScheme(),
        ToolbarLook::schemeOfPalette(QApplication::palette(), styleDefault)));
    if (m_toolbarPanel)
        m_toolbarPanel->setProperty("markoraTheme", theme);
}

void OverlayWindowManager::appDidResignActive()
{
    // While the overlay is shown, the toolbar is ordered front again when another application
    // takes activation.
    if (m_isOverlayActive && m_toolbarPanel)
        OverlayWindow::orderFrontRegardless(*m_platform.windows, m_toolbarPanel);
}

void OverlayWindowManager::appDidBecomeActive()
{
    // A hidden overlay ignores activation, so it neither raises the toolbar nor grabs the
    // keyboard.
    if (!m_isOverlayActive)
        return;
    if (m_toolbarPanel)
        OverlayWindow::orderFrontRegardless(*m_platform.windows, m_toolbarPanel);
    makeMainCanvasKey();
}

void OverlayWindowManager::screensChanged()
{
    QSet<quint32> current;
    for (QScreen* screen : QGuiApplication::screens())
        current.insert(DisplayIdentifiers::displayID(screen));
    // Canvases whose display is no longer listed are hidden, deleted on a later event-loop turn,
    // and erased; erase returns the next iterator, so the loop advances without skipping.
    for (auto it = m_canvasWindows.begin(); it != m_canvasWindows.end();) {
        if (current.contains(it.key())) {
            ++it;
            continue;
        }
        OverlayWindow::orderOut(it.value());
        it.value()->deleteLater();
        it = m_canvasWindows.erase(it);
    }
    // Only displays without a canvas get new windows. Existing canvases pick up new geometry in
    // showAll, which runs now only if the overlay is up.
    buildCanvasWindows(QGuiApplication::screens());
    if (m_isOverlayActive)
        showAll();
}

void OverlayWindowManager::fitPanel(QWidget* panel, QSizeF size)
{
    if (!panel)
        return;
    const auto fitted = OverlayLevels::fittedPanelSize(panel->size(), size);
    // An empty result from fittedPanelSize leaves the panel exactly as it is.
    if (!fitted)
        return;
    const QSize newSize = *fitted;
    // Dropped if the panel goes first; the frame is read when the change runs.
    m_platform.scheduler->after(std::chrono::milliseconds(0), panel, [panel, newSize] {
        const QScreen* screen = panel->screen();
        panel->setGeometry(
            OverlayLevels::fittedPanelFrame(panel->geometry(), newSize, screen ? screen->geometry() : QRect()));
        panel->update();
    });
}

bool OverlayWindowManager::isCanvas(const QWidget* window) const
{
    // A pointer comparison against the map's values, so a null window matches nothing.
    return std::find(m_canvasWindows.cbegin(), m_canvasWindows.cend(), window) != m_canvasWindows.cend();
}

QWidget* OverlayWindowManager::canvasFor(const QObject* window) const
{
    for (QWidget* canvas : m_canvasWindows)
        if (canvas == window)
            return canvas;
    // A window that is not one of our canvases maps to the main canvas, which itself may be null.
    return mainCanvas();
}

void OverlayWindowManager::later(std::function<void()> work)
{
    // A zero delay with this manager as context: the work runs on a later turn and is dropped if
    // the manager is gone by then.
    m_platform.scheduler->after(std::chrono::milliseconds(0), this, std::move(work));
}
