/*
 * Builds the per-tool shortcut recorder on top of KeyRecorder. The constructor places a key badge,
 * a Set/Change/Cancel button and a clear cross in the base class's controls() area, wires them to
 * the bindings store, and refreshes whenever the store's bindings or the platform's hotkey
 * triggers change. The base class passes each captured press to recorded(). That method turns the
 * press into binding text and then either refuses it with a reason, or stops recording and writes
 * the binding to the store. refresh() sets all three controls from the stored binding and the
 * recording state.
 */
#include "ui/settings/ToolHotkeyRecorder.h"

#include "platform/HotkeyTriggers.h"
#include "platform/PlatformServices.h"
#include "state/KeyText.h"
#include "state/ShortcutNames.h"
#include "state/ToolBindingsStore.h"
#include "ui/SymbolIcon.h"
#include "ui/settings/BrandButton.h"
#include "ui/settings/KeyBadge.h"
#include "ui/settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// The small cross beside a recorded shortcut.
class ClearShortcutButton final : public QAbstractButton {
public:
    explicit ClearShortcutButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        // A fixed 16-pixel square. The 9-point bold cross is painted inside it.
        setFixedSize(16, 16);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Clear shortcut"));
        setAccessibleName(QStringLiteral("Clear shortcut"));
        // Clicking the cross does not take keyboard focus.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawn at 75 % opacity while it is held down; this is its only press feedback.
        painter.setOpacity(isDown() ? 0.75 : 1.0);
        SymbolIcon::paint(
            painter, QStringLiteral("xmark"), QRectF(rect()), SettingsStyle::white(0.4), 9, SymbolWeight::bold);
    }
};

} // namespace

ToolHotkeyRecorder::ToolHotkeyRecorder(
    DrawingTool tool, ToolBindingsStore& store, PlatformServices& platform, QWidget* parent)
    : KeyRecorder(platform, parent)
    , m_tool(tool)
    , m_store(store)
{
    // All three controls are children of controls(), the area that KeyRecorder gives to them.
    m_badge = new KeyBadge(QString(), controls());
    m_button = new BrandButton(QStringLiteral("Set"), true, false, controls());
    m_clear = new ClearShortcutButton(controls());
    auto* layout = new QHBoxLayout(controls());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_badge, 0, Qt::AlignVCenter);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);
    layout->addWidget(m_clear, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The button only toggles the base class's recording.
    connect(m_button, &QAbstractButton::clicked, this, &KeyRecorder::toggleRecording);
    // Clearing goes straight to the store. The controls change only when the store then emits
    // bindingsChanged, which the next connection turns into a refresh.
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_store.clearBinding(m_tool); });
    connect(&m_store, &ToolBindingsStore::bindingsChanged, this, [this] { refresh(); });
    // A trigger change can alter the text shown, because refresh passes the triggers to
    // ShortcutNames::shownKeys.
    connect(platform.triggers.get(), &HotkeyTriggers::changed, this, [this] { refresh(); });
    // One refresh up front, so the controls match the stored binding before any signal arrives.
    refresh();
}

QString ToolHotkeyRecorder::formatShortcut(const KeyPress& press)
{
    // Both checks must pass. A press with no modifiers, or with a key that KeyText::lookUp
    // rejects, gives an empty string, and recorded() treats that as a refusal.
    if (!press.modifiers || !KeyText::lookUp(press.charactersIgnoringModifiers))
        return {};
    return KeyText::forBinding(press.modifiers, press.charactersIgnoringModifiers);
}

QString ToolHotkeyRecorder::bindingText() const
{
    // A tool with no binding gives an empty string instead of an empty optional.
    return m_store.binding(m_tool).value_or(QString());
}

void ToolHotkeyRecorder::recorded(const KeyPress& press, const QString& keyName)
{
    const QString text = formatShortcut(press);
    // The reason depends on which check failed. A known key pressed without a modifier gets the
    // needs-modifier reason; any other failure gets the unusable-key reason.
    if (text.isEmpty())
        return refuse(KeyText::lookUp(press.charactersIgnoringModifiers) ? needsModifierReason(keyName)
                                                                         : unusableKeyReason(press, keyName));
    // When refuseIfTaken returns true, handling ends here and the store is not written.
    if (refuseIfTaken(text))
        return;
    // Recording stops before the store write, so any refresh that the write triggers already shows
    // the idle labels.
    stopRecording();
    // Takes the text from any tool that had it, and announces the change.
    m_store.setBinding(text, m_tool);
}

void ToolHotkeyRecorder::refresh()
{
    const QString text = bindingText();
    const bool bound = !text.isEmpty();
    // The badge gets the text as ShortcutNames renders it for this tool's id with the current
    // triggers, not the raw binding text.
    m_badge->setKeys(ShortcutNames::shownKeys(*platform().triggers, ShortcutNames::tool(m_tool).id, text));
    m_badge->setVisible(bound);
    // While recording, Cancel comes first. Otherwise the label is Change when a binding exists and
    // Set when none does.
    m_button->setText(isRecording() ? QStringLiteral("Cancel")
            : bound                 ? QStringLiteral("Change")
                                    : QStringLiteral("Set"));
    // The cross is hidden while recording, and also when there is nothing to clear.
    m_clear->setVisible(bound && !isRecording());
}
