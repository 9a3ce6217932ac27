/*
 * Turns KeyRecorder into the global-hotkey recorder, with a painted field and a Change/Cancel
 * button in the recorder's controls. The field reads its text and its recording state from the
 * view through callbacks each time it is sized or painted. Because of that, refresh only relabels
 * the button and asks the field to lay out and repaint again. recorded() passes each press through
 * three checks: the key is usable, it holds a hotkey modifier, and nothing else holds it. Only a
 * press that passes all three is written to the SettingsStore. Changes in the store or in the
 * triggers both call refresh.
 */
#include "ui/settings/HotkeyRecorderView.h"

#include "platform/HotkeyTriggers.h"
#include "platform/KeyNames.h"
#include "platform/PlatformServices.h"
#include "state/KeyText.h"
#include "state/SettingsStore.h"
#include "state/ShortcutNames.h"
#include "ui/BrandStyle.h"
#include "ui/settings/BrandButton.h"
#include "ui/settings/SettingsStyle.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>
#include <functional>

namespace {

const QString kPrompt = QStringLiteral("Press shortcut…");

// The hotkey's text on a small field, coral while it waits for a key.
class HotkeyField final : public QWidget {
public:
    // The field keeps no text of its own, so it must be told to update whenever the callbacks'
    // answers change.
    HotkeyField(std::function<QString()> text, std::function<bool()> recording, QWidget* parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_recording(std::move(recording))
    {
        setFont(BrandStyle::font(12, QFont::Normal, BrandStyle::Design::monospaced));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Text plus 10 px on each side and 5 px above and below: 40.5 by 14.2 gives 61 by 25.
        return {int(std::ceil(metrics.horizontalAdvance(m_text()) + 20)), int(std::ceil(metrics.height() + 10))};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF frame(rect());
        // While waiting, the field has a coral fill at 15% with a coral border; otherwise a faint
        // white panel.
        if (m_recording()) {
            QColor fill = SettingsStyle::coral();
            fill.setAlphaF(0.15f);
            SettingsStyle::paintRoundedPanel(painter, frame, 6, fill, 1, SettingsStyle::coral());
        } else {
            SettingsStyle::paintRoundedPanel(
                painter, frame, 6, SettingsStyle::white(0.08), 1, SettingsStyle::white(0.12));
        }
        painter.setFont(font());
        painter.setPen(SettingsStyle::white(0.85));
        painter.drawText(frame, Qt::AlignCenter, m_text());
    }

private:
    std::function<QString()> m_text;
    std::function<bool()> m_recording;
};

} // namespace

HotkeyRecorderView::HotkeyRecorderView(SettingsStore& settings, PlatformServices& platform, QWidget* parent)
    : KeyRecorder(platform, parent)
    , m_settings(settings)
{
    // The lambdas capture this. The field is a child of controls(), which is a child of this view,
    // so it is destroyed with the view.
    m_field = new HotkeyField([this] { return displayedText(); }, [this] { return isRecording(); }, controls());
    m_button = new BrandButton(QStringLiteral("Change"), true, false, controls());
    auto* layout = new QHBoxLayout(controls());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_field, 0, Qt::AlignVCenter);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The button only toggles; start and stop call refresh, which sets its label.
    connect(m_button, &QAbstractButton::clicked, this, &KeyRecorder::toggleRecording);
    connect(&m_settings, &SettingsStore::globalHotkeyChanged, this, [this] { refresh(); });
    // displayedText reads the platform's triggers, so a change there must redraw the field too.
    connect(platform.triggers.get(), &HotkeyTriggers::changed, this, [this] { refresh(); });
}

QString HotkeyRecorderView::formatHotkey(const KeyPress& press)
{
    // A key KeyText cannot look up gives empty text, which recorded() takes as unusable.
    if (!KeyText::lookUp(press.charactersIgnoringModifiers))
        return {};
    return KeyText::forHotkey(press.modifiers, press.charactersIgnoringModifiers);
}

QString HotkeyRecorderView::displayedText() const
{
    // The desktop's own words pass through unchanged; stored symbols become key names.
    return isRecording() ? kPrompt
                         : KeyNames::text(ShortcutNames::shownKeys(
                             *platform().triggers, ShortcutNames::toggleOverlay().id, m_settings.globalHotkey()));
}

void HotkeyRecorderView::recorded(const KeyPress& press, const QString& keyName)
{
    const QString text = formatHotkey(press);
    if (text.isEmpty())
        return refuse(unusableKeyReason(press, keyName));
    // A key without one would fire at every press of it, in every program.
    if (!KeyText::holdsHotkeyModifier(press.modifiers))
        return refuse(needsHotkeyModifierReason(text));
    // When taken, refuseIfTaken has already ended the recording and shown the reason; the stored
    // hotkey stays.
    if (refuseIfTaken(text))
        return;
    // The grabs come back before the delegate registers the new hotkey.
    stopRecording();
    m_settings.setGlobalHotkey(text);
}

void HotkeyRecorderView::refresh()
{
    // The label follows the recording state, not the click, so Escape also turns it back to
    // "Change".
    m_button->setText(isRecording() ? QStringLiteral("Cancel") : QStringLiteral("Change"));
    m_field->updateGeometry();
    m_field->update();
}
