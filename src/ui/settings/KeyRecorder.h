#pragma once

#include "platform/KeyPress.h"
#include "ui/settings/RecorderKeyMonitor.h"

#include <QPointer>
#include <QWidget>

// What the two shortcut recorders share: a recording that listens to the keys of this window
// from its start until Escape, an accepted key, the button again, or the recorder leaving the
// screen (closing the window, changing the page).
class KeyRecorder : public QWidget {
    Q_OBJECT
public:
    ~KeyRecorder() override;

    bool isRecording() const { return m_monitor != nullptr; }
    void startRecording();
    // Harmless when nothing is being recorded.
    void stopRecording();
    void toggleRecording();

protected:
    explicit KeyRecorder(QWidget* parent);

    // A key press while recording, other than Escape, which has ended the recording already.
    virtual void recorded(const KeyPress& press) = 0;
    // Shows whether a recording runs.
    virtual void refresh() = 0;

    void hideEvent(QHideEvent* event) override;

private:
    void endMonitor();

    QPointer<RecorderKeyMonitor> m_monitor;
};
