#pragma once

#include "platform/KeyPress.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;

// A key recorder's ear: while active it sees every key press sent to one window before the rest of
// the program does (the newest application filter runs first, ahead of the overlay's key monitor),
// and swallows it, so the key that ends a recording reaches no other control. It also keeps the
// system-wide hotkeys ungrabbed, so that a combination the program holds can be recorded too.
class RecorderKeyMonitor final : public QObject {
public:
    using Handler = std::function<void(const KeyPress&)>;

    RecorderKeyMonitor(QWidget* window, Handler handler);
    ~RecorderKeyMonitor() override;

    bool isActive() const { return m_active; }
    // Stops listening and gives the grabs back at once; safe from inside the handler.
    void stop();

    // The press a recorder reads from a key event; none for a modifier key pressed on its own,
    // which is not a key press of a shortcut yet. Keypad keys carry no character.
    static std::optional<KeyPress> pressFor(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isForWindow(QObject* watched) const;

    QPointer<QWidget> m_window;
    Handler m_handler;
    bool m_active = true;
};
