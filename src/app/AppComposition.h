#pragma once

#include <memory>

class ActiveRenderer;
class AnnotationFile;
class AppDelegate;
class ExportManager;
struct PlatformServices;
class Scheduler;
class SettingsWindow;
class TerminationSignals;
class ToolBindingsStore;
class ToolTooltipController;
class ToolbarLook;

// The program's object graph, built in one place: main runs it, and the app-level tests build
// exactly the same graph. Members go in reverse order, so the delegate (with the overlay and
// its drawing state) goes before the annotation file, which writes what is pending as it goes.
struct AppComposition {
    AppComposition();
    ~AppComposition();
    AppComposition(const AppComposition&) = delete;
    AppComposition& operator=(const AppComposition&) = delete;

    // With the preferences file, which every reader is handed.
    std::unique_ptr<PlatformServices> platform;
    std::unique_ptr<ToolBindingsStore> bindings;
    std::unique_ptr<AnnotationFile> annotations;
    std::unique_ptr<ExportManager> exportManager;
    std::unique_ptr<TerminationSignals> terminationSignals;
    // The toolbar's look, which the overlay sets and every toolbar view paints with.
    std::unique_ptr<ToolbarLook> toolbarLook;
    // What draws the canvases, for them and the settings window.
    std::unique_ptr<ActiveRenderer> renderer;
    // The toolbar's one tooltip bubble, outliving the toolbars that show it.
    std::unique_ptr<ToolTooltipController> tooltips;
    std::unique_ptr<AppDelegate> delegate;
};

// Over the user's XDG folders and the desktop's platform layer (the null one off X11), on
// `scheduler` (the main loop's when none). Needs a QApplication. Launching is left to the
// caller: delegate->applicationDidFinishLaunching().
std::unique_ptr<AppComposition> composeApplication(std::unique_ptr<Scheduler> scheduler = nullptr);

// The settings window, as the delegate's settings factory makes it: its hotkey and theme reach
// the shell, and the keyboard-shortcuts command turns it to the shortcuts page.
SettingsWindow* composeSettingsWindow(AppDelegate& delegate);
