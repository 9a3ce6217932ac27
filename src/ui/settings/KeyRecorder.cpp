#include "ui/settings/KeyRecorder.h"

#include "ui/settings/RecorderKeyMonitor.h"

KeyRecorder::KeyRecorder(QWidget* parent)
    : QWidget(parent)
{
}

KeyRecorder::~KeyRecorder()
{
    endMonitor();
}

void KeyRecorder::startRecording()
{
    if (isRecording())
        return;
    m_monitor = new RecorderKeyMonitor(window(), [this](const KeyPress& press) {
        if (press.named == NamedKey::escape)
            stopRecording();
        else
            recorded(press);
    });
    m_monitor->setParent(this);
    refresh();
}

void KeyRecorder::stopRecording()
{
    if (!m_monitor)
        return;
    endMonitor();
    refresh();
}

void KeyRecorder::toggleRecording()
{
    if (isRecording())
        stopRecording();
    else
        startRecording();
}

void KeyRecorder::hideEvent(QHideEvent* event)
{
    stopRecording();
    QWidget::hideEvent(event);
}

void KeyRecorder::endMonitor()
{
    if (!m_monitor)
        return;
    m_monitor->stop();
    // Later: this may run inside the monitor's own filter.
    m_monitor->deleteLater();
    m_monitor = nullptr;
}
