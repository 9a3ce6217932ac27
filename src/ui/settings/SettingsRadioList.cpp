/*
 * Lays out one row per option in a column, 8 apart. Each row is a button painted as a ring plus
 * its label, so a click anywhere on the row chooses that option.
 */
#include "ui/settings/SettingsRadioList.h"

#include "ui/BrandStyle.h"
#include "ui/SymbolIcon.h"
#include "ui/settings/SettingsStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Side of the square the ring is painted into. kMarkPointSize is the size handed to the symbol
// painter.
constexpr double kMarkSide = 16;
constexpr double kMarkPointSize = 14;

// One row: its whole rectangle takes the click.
class RadioRow final : public SettingsChoiceButton {
public:
    RadioRow(const QString& label, QWidget* parent)
        : SettingsChoiceButton(parent)
    {
        setText(label);
        setFont(BrandStyle::font(13, QFont::Normal));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }
    // The width is the ring, a 6 gap and the text, so text 60 wide gives 82. The height is the
    // taller of the ring and one line of text.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return {int(std::ceil(kMarkSide + 6 + metrics.horizontalAdvance(text()))),
            int(std::ceil(std::max(kMarkSide, metrics.height())))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The ring's square is centred vertically. The label starts 6 to its right, at x 22.
        const QRectF mark(0, (height() - kMarkSide) / 2, kMarkSide, kMarkSide);
        if (isMarked())
            SymbolIcon::paint(
                painter, QStringLiteral("circle.inset.filled"), mark, SettingsStyle::brandGradient(), kMarkPointSize);
        else
            SymbolIcon::paint(painter, QStringLiteral("circle"), mark, SettingsStyle::white(0.35), kMarkPointSize);
        painter.setFont(font());
        painter.setPen(SettingsStyle::labelColor());
        painter.drawText(QRectF(mark.right() + 6, 0, width() - mark.right() - 6, height()),
            Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

} // namespace

SettingsRadioList::SettingsRadioList(QList<SettingsOption> options, QWidget* parent)
    : SettingsChoiceGroup(std::move(options), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (const SettingsOption& option : this->options()) {
        auto* row = new RadioRow(option.label, this);
        // Calling addChoice in option order is what pairs each row with its value.
        addChoice(row);
        layout->addWidget(row);
    }
}
