#pragma once

#include "platform/KeyPress.h"
#include "ui/settings/RecorderKeyMonitor.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
struct PlatformServices;

// What the two shortcut recorders share: a recording that listens to the keys of this window
// from its start until Escape, an accepted key, the button again, or the recorder leaving the
// screen (closing the window, changing the page); and a line under the controls that says why a
// key was refused.
class KeyRecorder : public QWidget {
    Q_OBJECT
public:
    ~KeyRecorder() override;

    bool isRecording() const { return m_monitor != nullptr; }
    // The keyboard is held for this window while recording (where the platform grants it).
    bool holdsKeyboard() const { return m_monitor && m_monitor->holdsKeyboard(); }
    void startRecording();
    // Harmless when nothing is being recorded.
    void stopRecording();
    void toggleRecording();

    // Why the last key was refused; empty when none was, or a recording ended otherwise.
    QString refusal() const;

    // The one-line reasons, for a key by its printed name or a combination by its stored text.
    static QString unusableKeyReason(const KeyPress& press, const QString& keyName);
    static QString needsModifierReason(const QString& keyName);
    static QString needsHotkeyModifierReason(const QString& text);
    static QString takenReason(const QString& text);

protected:
    // Over the platform's hotkeys, which a recording gives back to the desktop meanwhile.
    KeyRecorder(PlatformServices& platform, QWidget* parent);

    // The recorder's own controls go in here; the reason line sits below.
    QWidget* controls() const { return m_controls; }
    PlatformServices& platform() const { return m_platform; }

    // A key press while recording, other than Escape, which has ended the recording already.
    virtual void recorded(const KeyPress& press, const QString& keyName) = 0;
    // Shows whether a recording runs.
    virtual void refresh() = 0;

    // Refuses the press: the recording goes on, with the reason under it.
    void refuse(const QString& reason);
    // Ends the recording and tries the combination of `text`: when another program holds it,
    // says so under the recorder (the old binding stays) and answers true.
    bool refuseIfTaken(const QString& text);

    void hideEvent(QHideEvent* event) override;

private:
    void endMonitor();
    void clearRefusal();

    PlatformServices& m_platform;
    QPointer<RecorderKeyMonitor> m_monitor;
    QWidget* m_controls;
    QLabel* m_reason;
};
