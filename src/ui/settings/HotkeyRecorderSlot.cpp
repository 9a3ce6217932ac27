#include "ui/settings/HotkeyRecorderSlot.h"

#include "state/SettingsStore.h"
#include "ui/BrandStyle.h"
#include "ui/settings/SettingsStyle.h"

#include <QLabel>
#include <QPainter>

namespace {

// Shows the stored hotkey until the recorder is part of the build.
class HotkeyBadge final : public QLabel {
public:
    explicit HotkeyBadge(SettingsStore& settings)
    {
        setFont(BrandStyle::font(12, QFont::Normal, BrandStyle::Design::monospaced));
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, SettingsStyle::white(0.85));
        setPalette(palette);
        setTextFormat(Qt::PlainText);
        setContentsMargins(10, 5, 10, 5);
        setText(settings.globalHotkey());
        connect(&settings, &SettingsStore::globalHotkeyChanged, this, &QLabel::setText);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        SettingsStyle::paintRoundedPanel(
            painter, QRectF(rect()), 6, SettingsStyle::white(0.08), 1, SettingsStyle::white(0.12));
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

QWidget* makeHotkeyRecorder(SettingsStore& settings)
{
    return new HotkeyBadge(settings);
}
