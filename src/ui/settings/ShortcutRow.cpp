/*
 * Lays out one row of the shortcuts page: a tool icon tile, the tool's name above a one-line
 * description, and a hotkey recorder at the right, built for the given tool and store. Two private
 * widgets paint themselves. The tile draws a faint rounded square under the symbol, and the
 * description is cut with an ellipsis to fit whatever width the row leaves it.
 */
#include "ui/settings/ShortcutRow.h"

#include "ui/BrandStyle.h"
#include "ui/SymbolIcon.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/ToolHotkeyRecorder.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The tool's symbol on a faint rounded square.
class ToolIconTile final : public QWidget {
public:
    ToolIconTile(const QString& symbol, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The panel has no border, since the border width defaults to 0. paintRoundedPanel
        // restores the painter afterwards, so antialiasing is switched on again for the symbol.
        SettingsStyle::paintRoundedPanel(painter, QRectF(rect()), 6, SettingsStyle::white(0.08));
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcon::paint(painter, m_symbol, QRectF(rect()), SettingsStyle::white(0.75), 11, SymbolWeight::medium);
    }

private:
    QString m_symbol;
};

// A text kept to one line, cut with an ellipsis when the row is too narrow for it.
class OneLineText final : public QWidget {
public:
    OneLineText(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
        , m_color(color)
    {
        setFont(font);
        setToolTip(text);
        // An Ignored horizontal policy lets the layout give this widget any width, down to the 0
        // of minimumSizeHint. A long description therefore never widens the row; it is cut
        // instead.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return {int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height()))};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(m_color);
        // Cut to the current width; the tooltip still carries the full text.
        const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QString m_text;
    QColor m_color;
};

} // namespace

ShortcutRow::ShortcutRow(DrawingTool tool, ToolBindingsStore& store, PlatformServices& platform, QWidget* parent)
    : QWidget(parent)
    , m_tool(tool)
    , m_recorder(new ToolHotkeyRecorder(tool, store, platform, this))
{
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(
        SettingsStyle::label(displayName(tool), BrandStyle::font(12, QFont::Medium), SettingsStyle::white(0.9), this));
    texts->addWidget(
        new OneLineText(description(tool), BrandStyle::font(10, QFont::Normal), SettingsStyle::white(0.35), this));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(10);
    layout->addWidget(new ToolIconTile(systemImage(tool), this), 0, Qt::AlignVCenter);
    // Stretch 1 gives all spare width to the texts, so the icon and the recorder keep their size
    // hints.
    layout->addLayout(texts, 1);
    layout->addWidget(m_recorder, 0, Qt::AlignVCenter);
}
