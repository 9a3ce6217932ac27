#pragma once

#include <QWidget>

class ActiveRenderer;
class SettingsView;
class ToolBindingsStore;
struct PlatformServices;

// The settings window: a frameless dark glass window of a fixed size holding the settings view.
// Closing only hides it; the program keeps it, with its page and store, for the next opening.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(PlatformServices& platform, ToolBindingsStore& bindings, const ActiveRenderer& renderer,
        QWidget* parent = nullptr);

    SettingsView* view() const { return m_view; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    SettingsView* m_view;
};
