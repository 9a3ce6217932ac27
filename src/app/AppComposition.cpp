/*
 * Builds the running application's object graph and wires it together. It sets up preferences with
 * their defaults, tool bindings and a platform (X11, else a null one). It then adds the annotation
 * file, export manager, toolbar look, tooltips, renderer and the delegate, whose factories for
 * toolbar panels, settings and onboarding capture these objects. AppComposition owns each piece
 * and tears them down in a fixed order. The annotation file is also reachable through a global so
 * that an exit handler, the session's commit request and termination signals can finish its
 * pending write.
 */
#include "app/AppComposition.h"

#include "app/AppDelegate.h"
#include "app/ExportManager.h"
#include "app/GlobalHotkeyManager.h"
#include "app/HotkeyServiceChoice.h"
#include "app/OverlayWindowManager.h"
#include "platform/DesktopColorScheme.h"
#include "platform/JsonFilePreferences.h"
#include "platform/PlatformServices.h"
#include "platform/PortalHotkeyGrabber.h"
#include "platform/Scheduler.h"
#include "platform/TerminationSignals.h"
#include "platform/WindowSystem.h"
#include "platform/null/NullPlatform.h"
#include "platform/x11/X11Platform.h"
#include "render/ActiveRenderer.h"
#include "state/AnnotationFile.h"
#include "state/SettingsStore.h"
#include "state/ToolBindingsStore.h"
#include "ui/FloatingToolbar.h"
#include "ui/ToolTooltipController.h"
#include "ui/ToolbarLook.h"
#include "ui/ToolbarPanelView.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindow.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// One-to-one mapping; the return after the switch is reached only for a value outside the listed
// ones.
ExportManager::ExportFormat exportFormatFor(FloatingToolbar::ExportFormat format)
{
    switch (format) {
    case FloatingToolbar::ExportFormat::png:
        return ExportManager::ExportFormat::png;
    case FloatingToolbar::ExportFormat::pdf:
        return ExportManager::ExportFormat::pdf;
    case FloatingToolbar::ExportFormat::jpeg:
        return ExportManager::ExportFormat::jpeg;
    }
    return ExportManager::ExportFormat::png;
}

// The annotation file of the composition alive now. A lost X connection ends the program with
// exit(), past every destructor on the stack: the write in progress still reaches the disk.
AnnotationFile* g_liveAnnotations = nullptr;

// Registered with atexit, so exit() runs it; the null check covers exit after the composition's
// destructor has cleared the global.
void flushLiveAnnotations()
{
    if (g_liveAnnotations)
        g_liveAnnotations->flush();
}

void say(const char* line)
{
    // Flushed at once so the line is seen right away even when stdout is piped and fully buffered.
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

AppComposition::AppComposition() = default;

// The delegate goes first because it holds references to the platform, bindings, renderer and
// look. The global is cleared before the annotation file is destroyed, so the exit handler never
// reaches a destroyed file. The platform goes last, since it owns the scheduler and preferences
// that others were built on.
AppComposition::~AppComposition()
{
    delegate.reset();
    tooltips.reset();
    renderer.reset();
    toolbarLook.reset();
    terminationSignals.reset();
    exportManager.reset();
    g_liveAnnotations = nullptr;
    annotations.reset();
    bindings.reset();
    platform.reset();
}

// The window is made with new and returned raw. Its connections use the delegate and view as
// context objects, so Qt drops them when either is destroyed.
SettingsWindow* composeSettingsWindow(AppDelegate& delegate)
{
    auto* window = new SettingsWindow(delegate.platform(), delegate.toolBindings(), delegate.activeRenderer());
    SettingsView* view = window->view();
    SettingsStore& settings = view->settings();
    QObject::connect(&settings, &SettingsStore::globalHotkeyChanged, &delegate, &AppDelegate::handleHotkeyChanged);
    QObject::connect(&settings, &SettingsStore::toolbarThemeChanged, &delegate, [&delegate] {
        // With no overlay window at the moment, the theme change is not applied.
        if (OverlayWindowManager* overlay = delegate.overlayWindowManager())
            overlay->applyToolbarTheme();
    });
    QObject::connect(
        &delegate, &AppDelegate::navigateToShortcuts, view, [view] { view->setSelectedTab(SettingsTab::shortcuts); });
    return window;
}

std::unique_ptr<AppComposition> composeApplication(std::unique_ptr<Scheduler> scheduler)
{
    auto app = std::make_unique<AppComposition>();

    // One preferences store for every reader, with the defaults registered before anything reads.
    auto preferences = std::make_unique<JsonFilePreferences>();
    // Defaults are registered before the bindings store, the first reader, is built on the same
    // preferences.
    SettingsStore::registerDefaults(*preferences);
    app->bindings = std::make_unique<ToolBindingsStore>(*preferences);

    app->platform = X11Platform::install(std::move(scheduler));
    if (!app->platform) {
        app->platform = NullPlatform::install(std::move(scheduler));
        say("⚠️ Not on an X11 display: no system-wide hotkeys");
    }
    // The preferences move into the platform, so stored stays valid as long as the platform does.
    app->platform->preferences = std::move(preferences);
    Preferences& stored = *app->platform->preferences;
    PortalHotkeyGrabber* portal = HotkeyServiceChoice::apply(*app->platform);
    app->platform->colorScheme->watchPortal(QDBusConnection::sessionBus());

    app->annotations = std::make_unique<AnnotationFile>(*app->platform->scheduler);
    // Static, so the exit handler is registered only once however many compositions are built; it
    // flushes whichever file the global points at.
    static const bool flushAtExit = std::atexit(flushLiveAnnotations) == 0;
    (void)flushAtExit;
    g_liveAnnotations = app->annotations.get();

    app->exportManager = std::make_unique<ExportManager>(stored, *app->platform->scheduler);
    ExportManager* exporter = app->exportManager.get();
    app->toolbarLook = std::make_unique<ToolbarLook>();
    ToolbarLook& look = *app->toolbarLook;
    app->tooltips = std::make_unique<ToolTooltipController>(*app->platform->scheduler);
    ToolTooltipController* tooltips = app->tooltips.get();
    app->renderer = std::make_unique<ActiveRenderer>();
    app->delegate = std::make_unique<AppDelegate>(*app->platform, *app->bindings, *app->renderer, look);
    AppDelegate& delegate = *app->delegate;
    delegate.setToolTooltips(tooltips);
    WindowSystem& windows = *app->platform->windows;
    const ToolBindingsStore& bindings = *app->bindings;
    // The factory holds pointers and references to objects owned by the composition; each panel it
    // makes uses them for as long as it lives.
    delegate.setToolbarContentFactory(
        [exporter, tooltips, &windows, &bindings, &look](DrawingState& state, InteractionModeManager& mode,
            std::function<void(QSizeF)> onSizeChange, std::function<void()> onClose) -> QWidget* {
            auto* panel = new ToolbarPanelView(
                windows, state, mode, look, *tooltips, [onSizeChange](QSize size) { onSizeChange(QSizeF(size)); },
                std::move(onClose));
            panel->toolbar()->setToolKeyText(
                [&bindings](DrawingTool tool) { return bindings.binding(tool).value_or(QString()); });
            panel->toolbar()->setExportHandler([exporter, &state](FloatingToolbar::ExportFormat format, QSizeF size) {
                // The export shows the panel for this toolbar's own drawing state, with the size
                // the toolbar passes.
                exporter->showExportPanel(state, exportFormatFor(format), size);
            });
            return panel;
        });
    delegate.setAnnotationStore(app->annotations.get());
    delegate.setSettingsFactory([&delegate] { return composeSettingsWindow(delegate); });
    Scheduler& clock = *app->platform->scheduler;
    delegate.setOnboardingFactory([&stored, &clock](std::function<void()> onDismiss) {
        return OnboardingView::createWindow(stored, clock, std::move(onDismiss));
    });
    // The portal refuses a bind after it was made: a refused main hotkey is told on the desktop,
    // as one taken at once is.
    if (portal)
        QObject::connect(portal, &PortalHotkeyGrabber::refused, &delegate,
            [&delegate](const QList<HotkeyCombination>& combinations) {
                // Only a refused combination whose modifiers and key code both match the main
                // hotkey is reported, once per matching combination.
                for (const HotkeyCombination& combination : combinations)
                    if (combination.modifiers == delegate.mainHotkeyMods()
                        && GlobalHotkeyManager::keyCodeOf(combination) == delegate.mainHotkeyCode())
                        delegate.reportMainHotkeyTaken(delegate.mainHotkeyMods(), delegate.mainHotkeyCode());
            });

    // Quitting by signal or by the end of the desktop session takes the Quit road, which
    // finishes the pending save (the annotation file flushes when the application quits).
    app->terminationSignals = std::make_unique<TerminationSignals>();
    // The signal number is printed, then quitApp is called.
    QObject::connect(app->terminationSignals.get(), &TerminationSignals::terminationRequested, &delegate,
        [&delegate](int signalNumber) {
            std::printf("ℹ️ Quitting on signal %d\n", signalNumber);
            std::fflush(stdout);
            delegate.quitApp();
        });
    AnnotationFile* annotations = app->annotations.get();
    // The session's commit request finishes the pending annotation write before the session ends.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &delegate, [annotations] { annotations->flush(); });
    return app;
}
