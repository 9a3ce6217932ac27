/*
 * Tests the fully composed application against real files. The ComposedProgram fixture points the
 * XDG config and data folders at a temporary directory, writes a preferences file and builds the
 * program through composeApplication, so each launch() and quit() pair is one run over the same
 * folders. Tests draw with synthetic mouse events on the overlay canvas and flip switches in the
 * settings window. They then check the annotations file, the drawing state, the tray icon or the
 * toolbar. A counting scheduler wraps the main loop's scheduler, to count how many deferred tasks
 * each context asks for.
 */
#include "app/AppComposition.h"

#include "app/AppDelegate.h"
#include "app/OverlayWindowManager.h"
#include "app/StatusItem.h"
#include "platform/Scheduler.h"
#include "state/AnnotationFile.h"
#include "state/ColorHex.h"
#include "state/DrawingState.h"
#include "ui/ColorSwatchButton.h"
#include "ui/OverlayView.h"
#include "ui/ToolbarLook.h"
#include "ui/settings/SettingsColorWell.h"
#include "ui/settings/SettingsSwitch.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindow.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The program as main builds it, over XDG folders of its own: each launch() is a start of the
// program, each quit() its end.
class ComposedProgram : public ::testing::Test {
protected:
    // Saves the old values of both XDG variables so the destructor can put them back. Both folders
    // are created up front because the program reads and writes inside them.
    ComposedProgram()
    {
        for (const char* name : kFolders)
            saved.append(qgetenv(name));
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        QDir().mkpath(configFolder());
        QDir().mkpath(dataFolder());
    }
    ~ComposedProgram() override
    {
        // The program is destroyed first, while the variables still point at the temporary home.
        // Then the environment is restored.
        quit();
        // Restores by index, in step with the order used when the values were saved.
        for (int i = 0; i < int(std::size(kFolders)); ++i)
            qputenv(kFolders[i], saved.at(i));
    }

    QString configFolder() const { return home.filePath(QStringLiteral("config/Markora")); }
    QString dataFolder() const { return home.filePath(QStringLiteral("data/Markora")); }
    QString annotationsPath() const { return dataFolder() + QStringLiteral("/annotations.json"); }

    void writeFile(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        // An ASSERT inside a void helper only returns from the helper; the calling test carries
        // on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // A missing file reads as an empty byte array. The tests take that to mean nothing was
        // written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writePreferences(const QByteArray& json)
    {
        writeFile(configFolder() + QStringLiteral("/preferences.json"), json);
    }

    void launch(std::unique_ptr<Scheduler> scheduler = nullptr)
    {
        // Each launch builds a new program, passing the optional scheduler through (null by
        // default).
        program = composeApplication(std::move(scheduler));
        // Then runs the delegate's launch step and one turn of events, so work queued during
        // start-up is done before the test looks.
        program->delegate->applicationDidFinishLaunching();
        QCoreApplication::processEvents();
    }
    // Resetting the pointer destroys the program, which is the end of a run. A second call is
    // harmless because the reset then has nothing to destroy.
    void quit() { program.reset(); }

    OverlayWindowManager& manager() { return *program->delegate->overlayWindowManager(); }
    DrawingState& drawing() { return manager().drawingState(); }

    // A pen drag on the main display's canvas, as the mouse makes it.
    void drawStroke(QPointF from, QPointF to)
    {
        // The events go straight to the OverlayView inside the main canvas, not through the window
        // system, so no focus or activation is needed.
        QWidget* canvas = manager().mainCanvas();
        ASSERT_NE(canvas, nullptr);
        auto* view = canvas->findChild<OverlayView*>();
        ASSERT_NE(view, nullptr);
        const auto send = [view](QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons held) {
            // The global position is mapped from the view, so the event carries consistent local
            // and screen points.
            QMouseEvent event(type, p, view->mapToGlobal(p), button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &event);
        };
        // Press, two moves with the left button held, then release: one pen stroke through the
        // midpoint.
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // The drawing the file holds, as the next start reads it.
    QString savedDrawing()
    {
        // Decodes with the same AnnotationFile reader that a later start uses. A decode failure
        // shows as the text (unreadable), so a failing assertion says so.
        const auto elements = AnnotationFile::decode(readFile(annotationsPath()), {});
        if (!elements)
            return QStringLiteral("(unreadable)");
        QStringList parts;
        // Each element becomes its tool name and first point, and elements are joined by
        // semicolons. A pen drag from (100, 120) gives pen from 100,120.
        for (const DrawingElement& e : *elements)
            parts.append(QStringLiteral("%1 from %2,%3")
                             .arg(rawValue(e->tool))
                             .arg(e->points.first().x())
                             .arg(e->points.first().y()));
        return parts.join(QStringLiteral("; "));
    }

    SettingsSwitch* settingsSwitch(const QString& label)
    {
        // Opens settings each time so the window exists, then matches the switch by its visible
        // label. An unknown label returns null.
        program->delegate->openSettings();
        QWidget* window = program->delegate->settingsWindow();
        if (!window)
            return nullptr;
        for (SettingsSwitch* control : window->findChildren<SettingsSwitch*>())
            if (control->text() == label)
                return control;
        return nullptr;
    }
    void click(SettingsSwitch* control)
    {
        // Clicks the centre of the switch's track.
        QTest::mouseClick(control, Qt::LeftButton, {}, control->trackRect().center().toPoint());
    }

    // The two variables whose values are saved and restored, indexed in step with saved.
    static constexpr const char* kFolders[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    QTemporaryDir home;
    QByteArrayList saved;
    std::unique_ptr<AppComposition> program;
};

// Both sets of preferences mark onboarding as seen and ask for the toolbar at startup, so launch()
// shows the overlay. They differ only in auto-save.
const QByteArray kAutoSaveOn
    = R"({"hasSeenOnboarding": true, "showToolbarOnStartup": true, "autoSaveAnnotations": true})";
const QByteArray kAutoSaveOff = R"({"hasSeenOnboarding": true, "showToolbarOnStartup": true})";

// The first run draws and quits, and the file must then hold exactly that pen stroke. The second
// run must load it once, as a single undo step, and must not reload it when the overlay is
// toggled.
TEST_F(ComposedProgram, AStrokeReachesTheFileAndTheNextStartShowsItOnce)
{
    writePreferences(kAutoSaveOn);
    launch();
    ASSERT_TRUE(manager().isActive());
    drawStroke({100, 120}, {300, 120});
    ASSERT_EQ(drawing().elements().size(), 1);
    // Quitting alone must write the file here; nothing calls flush.
    quit();
    EXPECT_EQ(savedDrawing(), QStringLiteral("pen from 100,120"));

    launch();
    ASSERT_EQ(drawing().elements().size(), 1);
    EXPECT_EQ(drawing().elements().first()->points.first(), QPointF(100, 120));
    // Hiding and showing the overlay again reads nothing: the drawing already is the file.
    const qsizetype steps = drawing().undoStack().size();
    manager().toggleOverlay();
    manager().toggleOverlay();
    EXPECT_EQ(drawing().undoStack().size(), steps);
    EXPECT_EQ(drawing().elements().size(), 1);
    // The load was one undo step: one undo goes back to the empty start.
    drawing().undo();
    EXPECT_TRUE(drawing().elements().isEmpty());
}

// With auto-save on, the first run produces a file. With auto-save off, the second run must
// neither load nor overwrite it, compared byte for byte.
TEST_F(ComposedProgram, WithAutoSaveOffNothingIsReadOrWritten)
{
    writePreferences(kAutoSaveOn);
    launch();
    drawStroke({10, 10}, {60, 10});
    quit();
    const QByteArray before = readFile(annotationsPath());
    ASSERT_FALSE(before.isEmpty());

    writePreferences(kAutoSaveOff);
    launch();
    EXPECT_TRUE(drawing().elements().isEmpty());
    drawStroke({200, 200}, {260, 260});
    quit();
    EXPECT_EQ(readFile(annotationsPath()), before);
}

TEST_F(ComposedProgram, TheSettingsSwitchTakesEffectAtOnce)
{
    writePreferences(kAutoSaveOff);
    launch();
    drawStroke({10, 10}, {60, 10});
    SettingsSwitch* autoSave = settingsSwitch(QStringLiteral("Auto-save Annotations"));
    ASSERT_NE(autoSave, nullptr);
    ASSERT_FALSE(autoSave->isChecked());
    click(autoSave);
    drawStroke({20, 40}, {80, 40});
    // flush writes the pending save now, so the file can be read without quitting.
    program->annotations->flush();
    EXPECT_EQ(savedDrawing(), QStringLiteral("pen from 10,10; pen from 20,40"));

    // Turning the switch off again freezes the file: a later stroke and quit leave it byte for
    // byte as it was.
    click(autoSave);
    const QByteArray before = readFile(annotationsPath());
    drawStroke({30, 90}, {90, 90});
    quit();
    EXPECT_EQ(readFile(annotationsPath()), before);
}

// A truncated JSON array is the file already on disk. Start-up must come up empty, keep the bad
// bytes in exactly one annotations.json.unreadable- file, and save the new drawing under the
// normal name.
TEST_F(ComposedProgram, AnUnreadableFileIsSetAsideAndTheNewDrawingSavedBesideIt)
{
    writePreferences(kAutoSaveOn);
    writeFile(annotationsPath(), "[{\"tool\": \"pen\"");
    launch();
    EXPECT_TRUE(drawing().elements().isEmpty());
    drawStroke({50, 50}, {90, 90});
    quit();
    EXPECT_EQ(savedDrawing(), QStringLiteral("pen from 50,50"));
    const QStringList aside = QDir(dataFolder()).entryList({QStringLiteral("annotations.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(dataFolder() + QLatin1Char('/') + aside.first()), QByteArray("[{\"tool\": \"pen\""));
}

// These preferences lack the startup key, so the overlay stays inactive and the switch reads off.
// After the switch is turned on, the next launch must start active with the switch on.
TEST_F(ComposedProgram, ShowToolbarOnStartupReadsOffUntilTurnedOnAndTheNextLaunchFollowsIt)
{
    writePreferences(R"({"hasSeenOnboarding": true})");
    launch();
    EXPECT_FALSE(manager().isActive());
    SettingsSwitch* onStartup = settingsSwitch(QStringLiteral("Show Toolbar on Startup"));
    ASSERT_NE(onStartup, nullptr);
    EXPECT_FALSE(onStartup->isChecked()) << "the switch shows what this launch did";
    click(onStartup);
    quit();

    launch();
    EXPECT_TRUE(manager().isActive());
    onStartup = settingsSwitch(QStringLiteral("Show Toolbar on Startup"));
    ASSERT_NE(onStartup, nullptr);
    EXPECT_TRUE(onStartup->isChecked());
}

// The main loop's scheduler, counting the work each object asks for.
class CountingScheduler final : public Scheduler {
public:
    // Counts by context before forwarding, so the count rises even for work that never gets to
    // run.
    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) override
    {
        ++asked[context];
        m_loop.after(delay, context, std::move(work));
    }
    QDateTime now() const override { return m_loop.now(); }
    qint64 monotonicMs() const override { return m_loop.monotonicMs(); }

    QHash<const QObject*, int> asked;

private:
    MainLoopScheduler m_loop;
};

// Each mode switch must ask the scheduler exactly once with the delegate as context. Once the
// event loop has run, the tray's accessible description must name the new mode.
TEST_F(ComposedProgram, OneModeSwitchUpdatesTheTrayIconOnce)
{
    auto counting = std::make_unique<CountingScheduler>();
    CountingScheduler& scheduler = *counting;
    writePreferences(kAutoSaveOff);
    launch(std::move(counting));
    ASSERT_TRUE(manager().isActive());
    const AppDelegate* delegate = program->delegate.get();
    const StatusItem* tray = delegate->statusItem();
    ASSERT_NE(tray, nullptr);

    struct Step {
        InteractionMode to;
        const char* icon;
    };
    for (const Step step : {Step{InteractionMode::interact, "Markora - Interact Mode"},
             Step{InteractionMode::draw, "Markora - Draw Mode"}}) {
        // The delegate's mode handling defers one icon update, with itself as the context.
        const int before = scheduler.asked.value(delegate);
        manager().currentInteractionMode().switchTo(step.to);
        EXPECT_EQ(scheduler.asked.value(delegate) - before, 1) << step.icon;
        // The icon update is deferred, so the description is checked only after the queued work
        // has run.
        QCoreApplication::processEvents();
        EXPECT_EQ(tray->accessibilityDescription(), QLatin1String(step.icon));
    }
    quit();
}

// Changes made through the settings window's own store must reach the delegate's hotkey and the
// toolbar with no event-loop turn in between.
TEST_F(ComposedProgram, TheSettingsWindowsHotkeyAndThemeReachTheShell)
{
    writePreferences(kAutoSaveOff);
    launch();
    program->delegate->openSettings();
    auto* window = qobject_cast<SettingsWindow*>(program->delegate->settingsWindow());
    ASSERT_NE(window, nullptr);
    SettingsStore& settings = window->view()->settings();

    settings.setGlobalHotkey(QStringLiteral("⌃⌥K"));
    // The binding text is parsed into a key code and a control-plus-option modifier mask held by
    // the delegate.
    EXPECT_EQ(program->delegate->mainHotkeyCode(), 40u);
    EXPECT_EQ(program->delegate->mainHotkeyMods(), KeyModifier::control | KeyModifier::option);

    // Each theme name, system included, is copied unchanged onto the toolbar panel's markoraTheme
    // property.
    for (const char* theme : {"dark", "light", "system"}) {
        settings.setToolbarTheme(QLatin1String(theme));
        EXPECT_EQ(manager().toolbarPanel()->property("markoraTheme").toString(), QLatin1String(theme));
    }
    // The look follows at once, back and forth.
    settings.setToolbarTheme(QStringLiteral("light"));
    // The toolbar look follows the setting at once, in both directions.
    EXPECT_EQ(program->toolbarLook->name(), ToolbarLookName::light);
    settings.setToolbarTheme(QStringLiteral("dark"));
    EXPECT_EQ(program->toolbarLook->name(), ToolbarLookName::dark);
}

// A fresh start must select the same colour in three places: the drawing state, exactly one marked
// swatch on the toolbar, and the single colour well on the appearance tab. A new stroke takes that
// colour too.
TEST_F(ComposedProgram, ANewUsersFirstColourIsTheMarkedCoralThatTheAppearancePageShows)
{
    writePreferences(kAutoSaveOff);
    launch();
    EXPECT_EQ(toHex(drawing().selectedColor()), QStringLiteral("#F4644D"));

    ASSERT_TRUE(manager().isActive());
    QWidget* toolbar = manager().toolbarPanel();
    ASSERT_NE(toolbar, nullptr);
    QStringList marked;
    for (const ColorSwatchButton* swatch : toolbar->findChildren<ColorSwatchButton*>())
        if (swatch->isSelectedColor())
            marked.append(toHex(swatch->color()));
    EXPECT_EQ(marked, QStringList{QStringLiteral("#F4644D")});

    drawStroke({100, 100}, {200, 140});
    ASSERT_EQ(drawing().elements().size(), 1);
    EXPECT_EQ(toHex(drawing().elements().first()->color), QStringLiteral("#F4644D"));

    program->delegate->openSettings();
    auto* window = qobject_cast<SettingsWindow*>(program->delegate->settingsWindow());
    ASSERT_NE(window, nullptr);
    window->view()->setSelectedTab(SettingsTab::appearance);
    const QList<SettingsColorWell*> wells = window->findChildren<SettingsColorWell*>();
    ASSERT_EQ(wells.size(), 1);
    EXPECT_EQ(toHex(wells.first()->color()), QStringLiteral("#F4644D"));
}

} // namespace
