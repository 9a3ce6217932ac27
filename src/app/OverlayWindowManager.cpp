#include "app/OverlayWindowManager.h"

#include "app/ReviewManager.h"

#include "platform/AccessibilityTrust.h"
#include "platform/DisplayIdentifiers.h"
#include "platform/KeyCodes.h"
#include "platform/KeyMonitor.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "platform/ScreenCapturer.h"
#include "platform/WindowLevel.h"
#include "platform/WindowSystem.h"
#include "state/DrawingState.h"
#include "state/KeyText.h"
#include "state/ShortcutNames.h"
#include "state/ToolBindingsStore.h"
#include "ui/LiftedCaptureView.h"
#include "ui/OverlayView.h"
#include "ui/SharedColorPanel.h"
#include "ui/ToolTooltipController.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

namespace {

OverlayWindowManager::ToolbarContentFactory& toolbarContentFactory()
{
    static OverlayWindowManager::ToolbarContentFactory factory;
    return factory;
}

const QString kHasPromptedAccessibility = QStringLiteral("hasPromptedAccessibility");
const QString kToolbarTheme = QStringLiteral("toolbarTheme");

// A frameless, translucent top-level window that shows `content` edge to edge. It bypasses
// the window manager: desktops differ in how they fit, layer, hide and frame windows of any
// type, and none of that may touch the canvases and panels; their stacking is ours.
QWidget* makeOverlayWindow(Qt::WindowFlags flags, WindowRole role)
{
    auto* window = new QWidget(
        nullptr, flags | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::X11BypassWindowManagerHint);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_ShowWithoutActivating, role == WindowRole::panel);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    window->winId();
    WindowSystem::shared().prepare(window->windowHandle(), role);
    return window;
}

void orderFrontRegardless(QWidget* window)
{
    WindowSystem& system = WindowSystem::shared();
    if (!window->isVisible())
        system.willShow(window->windowHandle());
    window->show();
    system.didShow(window->windowHandle());
}

void orderOut(QWidget* window)
{
    window->hide();
}

// No window manager gives a canvas the keyboard when it is clicked: the canvas takes it itself,
// so that a text field opened by the click gets the typed keys.
class FocusOnPress final : public QObject {
public:
    explicit FocusOnPress(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && !m_window->isActiveWindow())
            m_window->activateWindow();
        return false;
    }

private:
    QWidget* m_window;
};

// Paints the lifted view's shadow in the margin its panel leaves around it.
class PanelShadow final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* panel = static_cast<QWidget*>(watched);
            QPainter painter(panel);
            painter.setRenderHint(QPainter::Antialiasing);
            LiftedCaptureView::paintShadow(
                painter, QRectF(panel->rect().marginsRemoved(LiftedCaptureView::kShadowMargins)));
        }
        return false;
    }
};

// Only the picture takes the pointer; clicks on its shadow reach what lies below.
void limitInputToContent(QWidget* panel, QSize content)
{
    const QMargins m = LiftedCaptureView::kShadowMargins;
    WindowSystem::shared().setInputRegion(panel->windowHandle(), QRegion(QRect(QPoint(m.left(), m.top()), content)));
}

QScreen* screenFor(quint32 displayID)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (DisplayIdentifiers::displayID(screen) == displayID)
            return screen;
    return nullptr;
}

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
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
}

QScreen* mainScreen()
{
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

} // namespace

void OverlayWindowManager::setToolbarContentFactory(ToolbarContentFactory factory)
{
    toolbarContentFactory() = std::move(factory);
}

OverlayWindowManager::OverlayWindowManager(QObject* parent)
    : QObject(parent)
    , m_toolHotkeyManager(new GlobalHotkeyManager(this))
    , m_sharedDrawingState(new DrawingState(this))
    , m_sharedInteractionMode(new InteractionModeManager(this))
{
    buildCanvasWindows(QGuiApplication::screens());
    buildToolbarPanel();
    installKeyMonitor();
    installToolObserver();

    auto* app = qGuiApp;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &OverlayWindowManager::screensChanged);
        screensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &OverlayWindowManager::screensChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &OverlayWindowManager::screensChanged);
    for (QScreen* screen : QGuiApplication::screens())
        connect(screen, &QScreen::geometryChanged, this, &OverlayWindowManager::screensChanged);
    connect(m_sharedInteractionMode, &InteractionModeManager::interactionModeChanged, this,
        &OverlayWindowManager::applyModeToWindows);
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            appDidBecomeActive();
        else
            appDidResignActive();
    });

    for (const auto willChange : {&DrawingState::willUndo, &DrawingState::willRedo, &DrawingState::willClearAll})
        connect(m_sharedDrawingState, willChange, this, &OverlayWindowManager::dismissAllLiftedCaptures);
}

OverlayWindowManager::~OverlayWindowManager()
{
    KeyMonitor& monitor = KeyMonitor::shared();
    for (const auto& token : {m_keyMonitor, m_globalKeyMonitor, m_globalDrawKeyMonitor})
        if (token)
            monitor.removeMonitor(*token);
    qDeleteAll(m_canvasWindows);
    delete m_toolbarPanel.data();
    for (const LiftedCapture& capture : std::as_const(m_liftedCaptures))
        delete capture.panel.data();
}

// --- Rules -------------------------------------------------------------------------------

int OverlayWindowManager::canvasLevel(InteractionMode mode, DrawingTool tool, bool settingsWindowOpen)
{
    // The settings window floats at 3: the canvases stay below it however mode and tool change.
    if (settingsWindowOpen)
        return WindowLevel::normal;
    return canvasIgnoresMouse(mode, tool) ? WindowLevel::floating : WindowLevel::canvas;
}

bool OverlayWindowManager::canvasIgnoresMouse(InteractionMode mode, DrawingTool tool)
{
    return mode == InteractionMode::interact || tool == DrawingTool::cursor;
}

QRect OverlayWindowManager::toolbarFrame(const QRect& mainScreen)
{
    constexpr int kX = 20, kWidth = 72, kHeight = 380;
    return {mainScreen.x() + kX, mainScreen.y() + mainScreen.height() / 2 - kHeight / 2, kWidth, kHeight};
}

std::optional<QSize> OverlayWindowManager::fittedPanelSize(QSize current, QSizeF reported)
{
    const QSize size(int(std::ceil(reported.width())), int(std::ceil(reported.height())));
    if (size == current)
        return std::nullopt;
    return size;
}

void OverlayWindowManager::promptForAccessibilityOnce(AccessibilityTrust& trust, Preferences& preferences)
{
    if (trust.isProcessTrusted() || preferences.boolValue(kHasPromptedAccessibility))
        return;
    preferences.setBool(kHasPromptedAccessibility, true);
    trust.requestTrustPrompt();
}

// --- Building ----------------------------------------------------------------------------

void OverlayWindowManager::buildCanvasWindows(const QList<QScreen*>& screens)
{
    for (QScreen* screen : screens) {
        const quint32 id = DisplayIdentifiers::displayID(screen);
        if (id == 0 || m_canvasWindows.contains(id))
            continue;
        QWidget* window = makeOverlayWindow(Qt::Window, WindowRole::canvas);
        window->setWindowTitle(QStringLiteral("Markora Canvas"));
        window->setGeometry(screen->geometry());
        auto* view = new OverlayView(*m_sharedDrawingState, *m_sharedInteractionMode, window);
        window->layout()->addWidget(view);
        connect(view, &OverlayView::liftRequested, this,
            [this, window](const QRectF& band) { handleCaptureAndLift(band, window); });
        connect(this, &OverlayWindowManager::cancelTextInput, view, &OverlayView::cancelText);
        connect(this, &OverlayWindowManager::keystrokeHint, view, &OverlayView::showKeystrokeHint);
        new FocusOnPress(window);
        WindowSystem::shared().setLevel(window->windowHandle(), WindowLevel::canvas);
        orderOut(window);
        m_canvasWindows.insert(id, window);
    }
}

void OverlayWindowManager::buildToolbarPanel()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QWidget* panel = makeOverlayWindow(Qt::Tool | Qt::WindowDoesNotAcceptFocus, WindowRole::panel);
    panel->setWindowTitle(QStringLiteral("Markora Toolbar"));
    panel->setGeometry(toolbarFrame(screen->geometry()));
    WindowSystem::shared().setLevel(panel->windowHandle(), WindowLevel::toolbar);
    if (const auto& factory = toolbarContentFactory()) {
        // The content lives inside the panel, which the manager deletes last.
        QWidget* content = factory(
            *m_sharedDrawingState, *m_sharedInteractionMode, [this, panel](QSizeF size) { fitPanel(panel, size); },
            [this] { toggleOverlay(); });
        if (content) {
            content->setParent(panel);
            panel->layout()->addWidget(content);
        }
    }
    orderOut(panel);
    m_toolbarPanel = panel;
    applyToolbarTheme();
}

void OverlayWindowManager::installToolObserver()
{
    // Each tool, the current one included, is applied on a later turn.
    connect(m_sharedDrawingState, &DrawingState::selectedToolChanged, this, &OverlayWindowManager::applyModeToWindows,
        Qt::QueuedConnection);
    later([this] { applyModeToWindows(); });
}

// --- Show and hide -----------------------------------------------------------------------

void OverlayWindowManager::toggleOverlay()
{
    if (m_isOverlayActive)
        hideAll();
    else
        showAll();
    m_isOverlayActive = !m_isOverlayActive;
}

void OverlayWindowManager::showAll()
{
    for (auto it = m_canvasWindows.cbegin(); it != m_canvasWindows.cend(); ++it) {
        if (QScreen* screen = screenFor(it.key()))
            it.value()->setGeometry(screen->geometry());
        orderFrontRegardless(it.value());
    }
    if (m_toolbarPanel)
        orderFrontRegardless(m_toolbarPanel);
    observeColorPanel();
    applyModeToWindows();
    makeMainCanvasKey();
    WindowSystem::shared().activateApplication();
    registerToolHotkeys();
}

void OverlayWindowManager::hideAll()
{
    for (QWidget* window : std::as_const(m_canvasWindows))
        orderOut(window);
    if (m_toolbarPanel)
        orderOut(m_toolbarPanel);
    dismissAllLiftedCaptures();
    QObject::disconnect(m_colorPanelObserver);
    WindowSystem::shared().setLevel(SharedColorPanel::panel()->windowHandle(), WindowLevel::floating);
    removeGlobalKeyMonitor();
    m_toolHotkeyManager->unregisterAll();
    ToolTooltipController::shared().hide();
    // Each hide is one completed use for the review prompt.
    ReviewManager::recordCompletedSession();
}

void OverlayWindowManager::observeColorPanel()
{
    QWidget* colour = SharedColorPanel::panel();
    WindowSystem::shared().setLevel(colour->windowHandle(), WindowLevel::popUp);
    // One observation, however often the overlay is shown; each showing raises it again.
    QObject::disconnect(m_colorPanelObserver);
    m_colorPanelObserver = connect(colour->windowHandle(), &QWindow::visibleChanged, this, [this, colour](bool shown) {
        if (!shown)
            return;
        later([colour] {
            WindowSystem::shared().setLevel(colour->windowHandle(), WindowLevel::popUp);
            if (colour->isVisible())
                orderFrontRegardless(colour);
            colour->raise();
        });
    });
}

void OverlayWindowManager::toggleWhiteboardMode()
{
    if (!m_isOverlayActive) {
        showAll();
        m_isOverlayActive = true;
    }
    whiteboardFlip();
}

void OverlayWindowManager::whiteboardFlip()
{
    m_sharedDrawingState->setWhiteboardMode(!m_sharedDrawingState->whiteboardMode());
}

// --- Levels ------------------------------------------------------------------------------

void OverlayWindowManager::applyModeToWindows()
{
    const InteractionMode mode = m_sharedInteractionMode->currentMode();
    const DrawingTool tool = m_sharedDrawingState->selectedTool();
    WindowSystem& system = WindowSystem::shared();
    for (QWidget* window : std::as_const(m_canvasWindows)) {
        system.setIgnoresMouseEvents(window->windowHandle(), canvasIgnoresMouse(mode, tool));
        system.setLevel(window->windowHandle(), canvasLevel(mode, tool, m_settingsWindowOpen));
    }
    makeMainCanvasKey();
    if (mode == InteractionMode::draw)
        removeGlobalKeyMonitor();
    else
        installGlobalKeyMonitor();
}

void OverlayWindowManager::lowerCanvasForPanel()
{
    m_settingsWindowOpen = true;
    applyModeToWindows();
}

void OverlayWindowManager::restoreCanvasLevel()
{
    m_settingsWindowOpen = false;
    applyModeToWindows();
}

void OverlayWindowManager::makeMainCanvasKey()
{
    // The settings window and the tutorial keep the keyboard while they float above the canvases.
    QWidget* canvas = mainCanvas();
    if (canvas && canvas->isVisible() && !m_settingsWindowOpen
        && !WindowSystem::shared().ignoresMouseEvents(canvas->windowHandle()))
        canvas->activateWindow();
}

QWidget* OverlayWindowManager::mainCanvas() const
{
    QScreen* screen = mainScreen();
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
    if (window == m_toolbarPanel.data())
        return true;
    for (const QWidget* canvas : m_canvasWindows)
        if (canvas == window)
            return true;
    for (const LiftedCapture& capture : m_liftedCaptures)
        if (capture.panel.data() == window)
            return true;
    return false;
}

void OverlayWindowManager::applyToolbarTheme()
{
    if (!m_toolbarPanel)
        return;
    const QString theme = Preferences::shared().stringValue(kToolbarTheme).value_or(QStringLiteral("system"));
    QPalette palette = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    if (theme == QStringLiteral("dark")) {
        palette = QPalette(QColor(0x2b, 0x2b, 0x2b));
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::ButtonText, Qt::white);
    } else if (theme == QStringLiteral("light")) {
        palette = QPalette(QColor(0xf2, 0xf2, 0xf2));
    } else {
        // Follow the desktop: drop any palette of our own.
        m_toolbarPanel->setPalette(QPalette());
        m_toolbarPanel->setProperty("markoraTheme", QStringLiteral("system"));
        return;
    }
    m_toolbarPanel->setPalette(palette);
    m_toolbarPanel->setProperty("markoraTheme", theme);
}

void OverlayWindowManager::appDidResignActive()
{
    if (m_isOverlayActive && m_toolbarPanel)
        orderFrontRegardless(m_toolbarPanel);
}

void OverlayWindowManager::appDidBecomeActive()
{
    if (!m_isOverlayActive)
        return;
    if (m_toolbarPanel)
        orderFrontRegardless(m_toolbarPanel);
    makeMainCanvasKey();
}

void OverlayWindowManager::screensChanged()
{
    QSet<quint32> current;
    for (QScreen* screen : QGuiApplication::screens())
        current.insert(DisplayIdentifiers::displayID(screen));
    for (auto it = m_canvasWindows.begin(); it != m_canvasWindows.end();) {
        if (current.contains(it.key())) {
            ++it;
            continue;
        }
        orderOut(it.value());
        it.value()->deleteLater();
        it = m_canvasWindows.erase(it);
    }
    buildCanvasWindows(QGuiApplication::screens());
    if (m_isOverlayActive)
        showAll();
}

void OverlayWindowManager::fitPanel(QWidget* panel, QSizeF size)
{
    if (!panel)
        return;
    const auto fitted = fittedPanelSize(panel->size(), size);
    if (!fitted)
        return;
    const QSize newSize = *fitted;
    // Dropped if the panel goes first; the frame is read when the change runs.
    Scheduler::shared().after(std::chrono::milliseconds(0), panel, [panel, newSize] {
        const QScreen* screen = panel->screen();
        panel->setGeometry(fittedPanelFrame(panel->geometry(), newSize, screen ? screen->geometry() : QRect()));
        panel->update();
    });
}

QRect OverlayWindowManager::fittedPanelFrame(const QRect& current, QSize size, const QRect& screen)
{
    // Top-left origin: keeping y keeps the top edge, the panel grows or shrinks downwards. No
    // window manager keeps it on the screen, so a panel that would grow past the bottom edge
    // rises just enough to end there, and never above the top.
    QRect frame(current.topLeft(), size);
    if (!screen.isEmpty() && frame.bottom() > screen.bottom())
        frame.moveBottom(screen.bottom());
    if (!screen.isEmpty() && frame.top() < screen.top())
        frame.moveTop(screen.top());
    return frame;
}

// --- Cut-and-move panels -----------------------------------------------------------------

void OverlayWindowManager::handleCaptureAndLift(const QRectF& viewRect, const QObject* window)
{
    ScreenCapturer& capturer = ScreenCapturer::shared();
    if (!capturer.hasAccess()) {
        // The band is dropped: the user grants access first and cuts again.
        m_sharedInteractionMode->switchTo(InteractionMode::interact);
        capturer.openAccessSettings();
        return;
    }
    // Read on the canvas it was drawn on; one that names no canvas of ours is the main one's.
    QWidget* canvas = canvasFor(window);
    if (!canvas)
        return;
    captureAndLift(viewRect, screenRectForBand(viewRect, canvas->geometry()));
}

QWidget* OverlayWindowManager::canvasFor(const QObject* window) const
{
    for (QWidget* canvas : m_canvasWindows)
        if (canvas == window)
            return canvas;
    return mainCanvas();
}

QRectF OverlayWindowManager::screenRectForBand(const QRectF& viewRect, const QRect& canvasFrame)
{
    return viewRect.normalized().translated(canvasFrame.topLeft());
}

QRectF OverlayWindowManager::floatingRect(const QRectF& screenRect)
{
    return screenRect.translated(kLiftOffset, kLiftOffset);
}

void OverlayWindowManager::captureAndLift(const QRectF& viewRect, const QRectF& screenRect)
{
    // Whole points, the fractions of the size cut off.
    const QRect region(
        QPoint(int(std::floor(screenRect.x())), int(std::floor(screenRect.y()))), screenRect.size().toSize());
    QList<QWindow*> own;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible())
            own.append(window);
    // Dropped with the manager; a failed capture changes nothing.
    ScreenCapturer::shared().capture(
        region, own, this, [this, viewRect, screenRect](const std::optional<QImage>& picture) {
            if (picture && !picture->isNull())
                lift(viewRect, screenRect, *picture);
        });
}

void OverlayWindowManager::lift(const QRectF& viewRect, const QRectF& screenRect, const QImage& picture)
{
    m_sharedDrawingState->deleteElements(viewRect);
    // The canvases let the mouse through to the new panel.
    m_sharedInteractionMode->switchTo(InteractionMode::interact);
    const QColor fill = sampleEdgeColor(picture);
    const QUuid coverID = m_sharedDrawingState->addLiftedCover(viewRect, std::nullopt, fill);
    showLiftedCapture(picture, floatingRect(screenRect), coverID);
}

QColor OverlayWindowManager::sampleEdgeColor(const QImage& picture)
{
    constexpr int kSide = 120, kRing = 15;
    const QColor fallback = QColor::fromRgbF(0.08f, 0.08f, 0.08f, 1);
    QImage square(kSide, kSide, QImage::Format_RGBA8888_Premultiplied);
    if (square.isNull() || picture.isNull())
        return fallback;
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, kSide, kSide), picture);
    }
    quint64 sum[3] = {0, 0, 0};
    int count = 0;
    const auto add = [&](int x, int y) {
        const uchar* p = square.constScanLine(y) + x * 4;
        sum[0] += p[0];
        sum[1] += p[1];
        sum[2] += p[2];
        ++count;
    };
    // Whole rows at the top and bottom, then the side columns between them: no pixel twice.
    for (int y = 0; y < kSide; ++y) {
        const bool fullRow = y < kRing || y >= kSide - kRing;
        for (int x = 0; x < kSide; ++x)
            if (fullRow || x < kRing || x >= kSide - kRing)
                add(x, y);
    }
    return QColor::fromRgbF(float(double(sum[0]) / count / 255), float(double(sum[1]) / count / 255),
        float(double(sum[2]) / count / 255), 1);
}

void OverlayWindowManager::showLiftedCapture(const QImage& picture, const QRectF& floatingRect, const QUuid& coverID)
{
    QWidget* panel = makeOverlayWindow(Qt::Tool | Qt::WindowDoesNotAcceptFocus, WindowRole::panel);
    panel->setWindowTitle(QStringLiteral("Markora Cut & Move"));
    // The panel's frame is the picture's; the window around it leaves room for the shadow.
    const QMargins margins = LiftedCaptureView::kShadowMargins;
    panel->layout()->setContentsMargins(margins);
    panel->installEventFilter(new PanelShadow(panel));
    panel->setGeometry(floatingRect.toRect().marginsAdded(margins));
    limitInputToContent(panel, floatingRect.toRect().size());
    WindowSystem::shared().setLevel(panel->windowHandle(), WindowLevel::popUp);
    const QPointer<QWidget> weakPanel(panel);
    // The view lives inside the panel, so its frame callbacks never outlive it.
    auto* view = new LiftedCaptureView(
        picture,
        [this, weakPanel, coverID] {
            if (!weakPanel)
                return;
            orderOut(weakPanel);
            m_sharedDrawingState->removeLiftedCover(coverID);
            m_liftedCaptures.removeIf([&](const LiftedCapture& c) { return c.panel == weakPanel; });
            weakPanel->deleteLater();
        },
        [panel, margins] { return QRectF(panel->geometry().marginsRemoved(margins)); },
        [panel, margins](QRectF frame) {
            const QRect content = frame.toRect();
            panel->setGeometry(content.marginsAdded(margins));
            limitInputToContent(panel, content.size());
            panel->update();
        },
        panel);
    panel->layout()->addWidget(view);
    m_liftedCaptures.append(LiftedCapture{panel, coverID});
    orderFrontRegardless(panel);
}

QList<QWidget*> OverlayWindowManager::liftedCapturePanels() const
{
    QList<QWidget*> panels;
    for (const LiftedCapture& capture : m_liftedCaptures)
        panels.append(capture.panel.data());
    return panels;
}

void OverlayWindowManager::dismissAllLiftedCaptures()
{
    const QList<LiftedCapture> captures = std::exchange(m_liftedCaptures, {});
    for (const LiftedCapture& capture : captures) {
        if (capture.panel) {
            orderOut(capture.panel);
            capture.panel->deleteLater();
        }
    }
    m_sharedDrawingState->clearLiftedCovers();
}

void OverlayWindowManager::dismissLastLiftedCapture()
{
    if (m_liftedCaptures.isEmpty())
        return;
    const LiftedCapture capture = m_liftedCaptures.takeLast();
    if (capture.panel) {
        orderOut(capture.panel);
        capture.panel->deleteLater();
    }
    m_sharedDrawingState->removeLiftedCover(capture.coverID);
}

// --- Keyboard ----------------------------------------------------------------------------

std::optional<DrawingTool> OverlayWindowManager::matchToolBinding(const KeyPress& press)
{
    return KeyRouting::matchToolBinding(press, ToolBindingsStore::shared().bindings());
}

void OverlayWindowManager::later(std::function<void()> work)
{
    Scheduler::shared().after(std::chrono::milliseconds(0), this, std::move(work));
}

void OverlayWindowManager::installKeyMonitor()
{
    KeyMonitor& monitor = KeyMonitor::shared();
    m_keyMonitor = monitor.addLocalMonitor([this](const KeyPress& press) { return handleLocalKey(press); });
    m_globalDrawKeyMonitor = monitor.addGlobalMonitor([this](const KeyPress& press) {
        if (m_sharedInteractionMode->currentMode() == InteractionMode::draw)
            handleGlobalKey(press, KeySource::globalDrawMonitor);
    });
}

void OverlayWindowManager::installGlobalKeyMonitor()
{
    if (m_globalKeyMonitor)
        return;
    promptForAccessibilityOnce(AccessibilityTrust::shared(), Preferences::shared());
    m_globalKeyMonitor = KeyMonitor::shared().addGlobalMonitor([this](const KeyPress& press) {
        if (m_sharedInteractionMode->currentMode() == InteractionMode::interact)
            handleGlobalKey(press, KeySource::globalInteractMonitor);
    });
}

void OverlayWindowManager::removeGlobalKeyMonitor()
{
    if (!m_globalKeyMonitor)
        return;
    KeyMonitor::shared().removeMonitor(*m_globalKeyMonitor);
    m_globalKeyMonitor.reset();
}

bool OverlayWindowManager::focusIsOnCanvas() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && m_canvasWindows.key(focus->window(), 0) != 0;
}

bool OverlayWindowManager::handleLocalKey(const KeyPress& press)
{
    if (!m_isOverlayActive)
        return false;
    const KeyRoute route = KeyRouting::route(KeySource::localMonitor, press, m_sharedDrawingState->isTextInputActive(),
        ToolBindingsStore::shared().bindings());
    if (route.action == KeyAction::none)
        return false;
    // Typed keys stay in the field that has the focus; only the canvas text field's Escape is ours.
    if (focusTakesTypedKeys() && !(route.action == KeyAction::cancelTextInput && focusIsOnCanvas()))
        return false;
    // The delete rule passes the key on when it would do nothing.
    if (route.action == KeyAction::deleteRule && deleteOutcome() == DeleteOutcome::nothing)
        return false;
    perform(route);
    return true;
}

void OverlayWindowManager::handleGlobalKey(const KeyPress& press, KeySource source)
{
    if (!m_isOverlayActive)
        return;
    perform(KeyRouting::route(
        source, press, m_sharedDrawingState->isTextInputActive(), ToolBindingsStore::shared().bindings()));
}

void OverlayWindowManager::perform(const KeyRoute& route)
{
    switch (route.action) {
    case KeyAction::none:
        return;
    case KeyAction::tool: {
        const DrawingTool tool = *route.tool;
        // The monitors post the hint only while the tool still has a shortcut.
        const auto run = [this, tool, switches = route.switchesMode] {
            toolAction(tool, switches, ToolBindingsStore::shared().binding(tool));
        };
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
        later([this] { toggleWhiteboardMode(); });
        return;
    case KeyAction::clearAll:
        later([this] { m_sharedDrawingState->clearAll(); });
        return;
    case KeyAction::deleteRule:
        later([this] { runDeleteRule(); });
        return;
    case KeyAction::cancelTextInput:
        emit cancelTextInput();
        return;
    case KeyAction::toggleMode:
        later([this] { m_sharedInteractionMode->toggleMode(); });
        return;
    case KeyAction::switchToDraw:
        later([this] { m_sharedInteractionMode->switchTo(InteractionMode::draw); });
        return;
    }
}

void OverlayWindowManager::toolAction(DrawingTool tool, bool switchesMode, const std::optional<QString>& hintText)
{
    m_sharedDrawingState->selectTool(tool);
    if (switchesMode && m_sharedInteractionMode->currentMode() == InteractionMode::interact)
        m_sharedInteractionMode->switchTo(InteractionMode::draw);
    if (hintText)
        emit keystrokeHint(tool, *hintText);
}

DeleteOutcome OverlayWindowManager::deleteOutcome() const
{
    return KeyRouting::deleteRule(m_sharedDrawingState->selectedTool(),
        !m_sharedDrawingState->selectedElementIDs().isEmpty(), !m_liftedCaptures.isEmpty());
}

void OverlayWindowManager::runDeleteRule()
{
    switch (deleteOutcome()) {
    case DeleteOutcome::deleteSelected:
        m_sharedDrawingState->deleteSelected();
        return;
    case DeleteOutcome::dismissLastLiftedCapture:
        dismissLastLiftedCapture();
        return;
    case DeleteOutcome::nothing:
        return;
    }
}

void OverlayWindowManager::sizeKey(bool up)
{
    // The tool is checked at the press, the size read when the change runs.
    if (!KeyRouting::takesSizeKeys(m_sharedDrawingState->selectedTool()))
        return;
    later([this, up] {
        const double size = m_sharedDrawingState->strokeThickness();
        m_sharedDrawingState->setStrokeThickness(up ? KeyRouting::sizedUp(size) : KeyRouting::sizedDown(size));
    });
}

void OverlayWindowManager::registerToolHotkeys()
{
    m_toolHotkeyManager->unregisterAll();
    // The callbacks belong to our own hotkey service and go with it.
    const ToolBindings& bindings = ToolBindingsStore::shared().bindings();
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        const auto combination = KeyText::parse(it.value());
        if (!combination)
            continue;
        const DrawingTool tool = it.key();
        const QString text = it.value();
        m_toolHotkeyManager->registerHotkey(
            combination->code, combination->modifiers,
            [this, tool, text] {
                if (m_isOverlayActive)
                    toolAction(tool, true, text);
            },
            ShortcutNames::tool(tool));
    }

    struct Editing {
        quint32 code;
        KeyModifiers modifiers;
        void (OverlayWindowManager::*action)();
        const char* id;
        const char* description;
    };
    // Already on a later turn: the hotkey service queued the call.
    static const Editing kEditing[] = {
        {KeyCodes::z, KeyModifier::command, &OverlayWindowManager::editUndo, "undo", "Undo"},
        {KeyCodes::z, KeyModifier::command | KeyModifier::shift, &OverlayWindowManager::editRedo, "redo", "Redo"},
        {KeyCodes::deleteBackward, KeyModifier::command, &OverlayWindowManager::editClearAll, "clear-all",
            "Clear all drawings"},
        {KeyCodes::escape, KeyModifier::command, &OverlayWindowManager::editToggleMode, "toggle-mode",
            "Toggle draw / interact"},
        {KeyCodes::w, KeyModifier::command, &OverlayWindowManager::whiteboardFlip, "whiteboard", "Whiteboard Canvas"},
        {KeyCodes::equals, KeyModifier::command, &OverlayWindowManager::editSizeUp, "size-up", "Increase size"},
        {KeyCodes::minus, KeyModifier::command, &OverlayWindowManager::editSizeDown, "size-down", "Decrease size"},
    };
    for (const Editing& e : kEditing)
        m_toolHotkeyManager->registerHotkey(e.code, e.modifiers,
            [this, action = e.action] {
                if (m_isOverlayActive)
                    (this->*action)();
            },
            {QString::fromLatin1(e.id), QString::fromUtf8(e.description)});
}

void OverlayWindowManager::editUndo()
{
    m_sharedDrawingState->undo();
}

void OverlayWindowManager::editRedo()
{
    m_sharedDrawingState->redo();
}

void OverlayWindowManager::editClearAll()
{
    m_sharedDrawingState->clearAll();
}

void OverlayWindowManager::editToggleMode()
{
    m_sharedInteractionMode->toggleMode();
}

void OverlayWindowManager::editSizeUp()
{
    sizeKey(true);
}

void OverlayWindowManager::editSizeDown()
{
    sizeKey(false);
}
