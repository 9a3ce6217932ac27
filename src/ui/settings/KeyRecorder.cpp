/*
 * The base of the shortcut recorders: a subclass's controls stacked over a hidden coral reason
 * line. A recording runs exactly while m_monitor is set. startRecording creates a
 * RecorderKeyMonitor over the platform's hotkeys and this window; it sends Escape to stopRecording
 * and any other press to the subclass's recorded(). endMonitor stops the monitor and deletes it
 * later. A refusal is printed to stdout and shown under the controls, and the next start or stop
 * clears it. The exception is refuseIfTaken, which sets its reason after its own stop.
 */
#include "ui/settings/KeyRecorder.h"

#include "platform/HotkeyRegistry.h"
#include "platform/KeyNames.h"
#include "platform/PlatformServices.h"
#include "state/KeyText.h"
#include "ui/BrandStyle.h"
#include "ui/settings/RecorderKeyMonitor.h"
#include "ui/settings/SettingsStyle.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>

KeyRecorder::KeyRecorder(PlatformServices& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_controls(new QWidget(this))
    , m_reason(SettingsStyle::label(QString(), BrandStyle::font(11, QFont::Medium), SettingsStyle::coral(), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_controls, 0, Qt::AlignRight);
    layout->addWidget(m_reason, 0, Qt::AlignRight);
    m_reason->setWordWrap(false);
    m_reason->hide();
}

KeyRecorder::~KeyRecorder()
{
    endMonitor();
}

void KeyRecorder::startRecording()
{
    // A second start does nothing, so at most one monitor exists at a time.
    if (isRecording())
        return;
    clearRefusal();
    m_monitor
        = new RecorderKeyMonitor(*m_platform.hotkeys, window(), [this](const KeyPress& press, const QString& keyName) {
              // Escape ends the recording and never reaches recorded().
              if (press.named == NamedKey::escape)
                  stopRecording();
              else
                  recorded(press, keyName);
          });
    // Parented to the recorder, so the monitor also goes when the recorder is destroyed.
    m_monitor->setParent(this);
    refresh();
}

void KeyRecorder::stopRecording()
{
    if (!m_monitor)
        return;
    endMonitor();
    // Any stop hides the old reason; refuseIfTaken shows its own after stopping, for that reason.
    clearRefusal();
    refresh();
}

void KeyRecorder::toggleRecording()
{
    if (isRecording())
        stopRecording();
    else
        startRecording();
}

QString KeyRecorder::refusal() const
{
    return m_reason->text();
}

QString KeyRecorder::unusableKeyReason(const KeyPress& press, const QString& keyName)
{
    // A symbol is one character that is not a letter, digit or space. "%" with Shift gets the
    // shifted-symbol message; an empty name reads "This key".
    const bool symbol = keyName.size() == 1 && !keyName.at(0).isLetterOrNumber() && !keyName.at(0).isSpace();
    if (symbol && press.modifiers.testFlag(KeyModifier::shift))
        return QStringLiteral("Shifted symbols such as %1 cannot be shortcut keys").arg(keyName);
    return QStringLiteral("%1 cannot be a shortcut key: use a letter, digit or symbol")
        .arg(keyName.isEmpty() ? QStringLiteral("This key") : keyName);
}

QString KeyRecorder::needsModifierReason(const QString& keyName)
{
    return QStringLiteral("%1 needs Ctrl, Alt, Shift or Super").arg(keyName);
}

QString KeyRecorder::needsHotkeyModifierReason(const QString& text)
{
    return QStringLiteral("%1 needs Ctrl, Alt or Super to be the hotkey").arg(KeyNames::text(text));
}

QString KeyRecorder::takenReason(const QString& text)
{
    return QStringLiteral("%1 is used by the desktop or another program").arg(KeyNames::text(text));
}

void KeyRecorder::refuse(const QString& reason)
{
    std::printf("⚠️ Shortcut refused: %s\n", qPrintable(reason));
    std::fflush(stdout);
    m_reason->setText(reason);
    m_reason->show();
    updateGeometry();
}

bool KeyRecorder::refuseIfTaken(const QString& text)
{
    // Text that KeyText cannot parse counts as not taken.
    const auto parsed = KeyText::parse(text);
    if (!parsed)
        return false;
    // Probed as a character key, with no named key.
    const HotkeyCombination combination{NamedKey::none, char32_t(parsed->key), parsed->modifiers};
    // Tried with the keyboard and our own hotkeys given back, as the desktop will see it.
    stopRecording();
    // Only the registry's exists error counts as taken; any other result lets the combination
    // through.
    if (m_platform.hotkeys->probe(combination) != HotkeyRegistry::kHotKeyExistsError)
        return false;
    refuse(takenReason(text));
    return true;
}

void KeyRecorder::hideEvent(QHideEvent* event)
{
    stopRecording();
    // stopRecording clears the refusal only when a recording was running; hiding clears it always.
    clearRefusal();
    QWidget::hideEvent(event);
}

void KeyRecorder::clearRefusal()
{
    m_reason->clear();
    m_reason->hide();
}

void KeyRecorder::endMonitor()
{
    if (!m_monitor)
        return;
    m_monitor->stop();
    // Later: this may run inside the monitor's own filter.
    m_monitor->deleteLater();
    // Cleared at once, so isRecording answers false even before the deferred deletion.
    m_monitor = nullptr;
}
