#pragma once

#include "platform/KeyPress.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <optional>

class HotkeyRegistry;
class QKeyEvent;

// A key recorder's ear: while active it sees every key press sent to one window before the rest of
// the program does (the newest application filter runs first, ahead of the overlay's key monitor),
// and swallows it, so the key that ends a recording reaches no other control. It also keeps the
// system-wide hotkeys ungrabbed, so that a combination the program holds can be recorded too, and
// holds the keyboard for the window, so that a combination the desktop or another program grabs
// reaches the recorder rather than running their action.
class RecorderKeyMonitor final : public QObject {
public:
    // The press and the key's printed name ("F5", "!", "K").
    using Handler = std::function<void(const KeyPress&, const QString&)>;

    // Keeps the grabs of `hotkeys` given back while active.
    RecorderKeyMonitor(HotkeyRegistry& hotkeys, QWidget* window, Handler handler);
    ~RecorderKeyMonitor() override;

    bool isActive() const { return m_active; }
    // The window holds the keyboard: no passive grab of another program can take a press.
    bool holdsKeyboard() const { return m_keyboardWindow != nullptr; }
    const QWindow* keyboardWindow() const { return m_keyboardWindow; }
    // Stops listening and gives the keyboard and the grabs back at once; safe from inside the
    // handler.
    void stop();

    // The press a recorder reads from a key event; none for a modifier key pressed on its own,
    // which is not a key press of a shortcut yet. Keypad keys carry no character.
    static std::optional<KeyPress> pressFor(const QKeyEvent& event);
    // The key as the keyboard prints it, without its modifiers; keypad keys say so.
    static QString keyName(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isForWindow(QObject* watched) const;

    HotkeyRegistry& m_hotkeys;
    QPointer<QWidget> m_window;
    // Set while the keyboard grab is ours; the server ends it itself if the window goes.
    QPointer<QWindow> m_keyboardWindow;
    Handler m_handler;
    bool m_active = true;
};
