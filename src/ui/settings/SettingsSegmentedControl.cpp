/*
 * Builds a segmented control: a rounded track holding one button per option side by side. Each
 * button gets equal stretch, so the segments share the width evenly. The marked segment is filled
 * with the brand gradient.
 */
#include "ui/settings/SettingsSegmentedControl.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/settings/SettingsStyle.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {

class Segment final : public SettingsChoiceButton {
public:
    Segment(const QString& label, QWidget* parent)
        : SettingsChoiceButton(parent)
    {
        setText(label);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        // Measured in the bold font whether marked or not, so a segment asks for the same size
        // either way: text width plus 16, line height plus 14.
        const QFontMetricsF metrics(BrandStyle::font(12, QFont::DemiBold));
        return {int(std::ceil(metrics.horizontalAdvance(text()) + 16)), int(std::ceil(metrics.height() + 14))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isMarked())
            painter.fillPath(ContinuousShape::roundedRect(QRectF(rect()), 8), SettingsStyle::brandGradient());
        painter.setFont(isMarked() ? BrandStyle::font(12, QFont::DemiBold) : BrandStyle::font(12, QFont::Normal));
        painter.setPen(isMarked() ? QColor(Qt::white) : SettingsStyle::white(0.5));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
    }
};

} // namespace

SettingsSegmentedControl::SettingsSegmentedControl(QList<SettingsOption> options, QWidget* parent)
    : SettingsChoiceGroup(std::move(options), parent)
{
    auto* layout = new QHBoxLayout(this);
    // The 3-wide margin insets the segments inside the track. The track's radius of 11 minus 3
    // gives the 8 the marked segment uses, so the corners run parallel.
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);
    for (const SettingsOption& option : this->options()) {
        auto* segment = new Segment(option.label, this);
        addChoice(segment);
        layout->addWidget(segment, 1);
    }
    // Fixed vertically, the track keeps its hinted height however tall the surrounding row is.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsSegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SettingsStyle::paintRoundedPanel(painter, QRectF(rect()), 11, SettingsStyle::white(0.08));
}
