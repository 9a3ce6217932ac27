/*
 * Draws and drives an on/off switch: a text on the left and a capsule track at the right edge,
 * with the knob position held in an AnimatedValue from 0 to 1. A user click goes through
 * nextCheckState, which animates the knob. A programmatic setChecked goes through checkStateSet,
 * which jumps it. Every change of the animated value asks for a repaint, and paintEvent reads the
 * current value to fade in the coral fill and place the knob.
 */
#include "ui/settings/SettingsSwitch.h"

#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/settings/SettingsStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

const Ease kKnobEase{150, QEasingCurve::InOutQuad};

} // namespace

SettingsSwitch::SettingsSwitch(const QString& label, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(label);
    setCheckable(true);
    setFont(SettingsStyle::controlFont());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&m_knob, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize SettingsSwitch::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The width is the text, a 12-pixel gap and the 32-wide track; the height is the larger of one
    // text line and the track plus 2. For example, a 100-pixel label gives a width of 144.
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 12 + kTrackWidth)),
        int(std::ceil(std::max(metrics.height(), kTrackHeight + 2)))};
}

QRectF SettingsSwitch::trackRect() const
{
    return {width() - kTrackWidth - 1, (height() - kTrackHeight) / 2, kTrackWidth, kTrackHeight};
}

void SettingsSwitch::checkStateSet()
{
    // Set from the store: jump, so a page built on a stored value does not animate into it. Qt
    // also lands here when the value is set again unchanged, as the page does after a click:
    // a knob already sliding there keeps sliding.
    const double on = isChecked() ? 1 : 0;
    if (m_knob.target() == on)
        return;
    m_knob.setValue(on);
    update();
}

void SettingsSwitch::nextCheckState()
{
    // The base class flips isChecked first, so the animation aims at the new state.
    QAbstractButton::nextCheckState();
    m_knob.animateTo(isChecked() ? 1 : 0, kKnobEase);
}

void SettingsSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.setFont(font());
    painter.setPen(SettingsStyle::labelColor());
    const QRectF track = trackRect();
    painter.drawText(QRectF(0, 0, track.left() - 8, height()), Qt::AlignLeft | Qt::AlignVCenter, text());

    const double on = m_knob.value();
    const QPainterPath trackShape = ContinuousShape::capsule(track);
    painter.fillPath(trackShape, SettingsStyle::white(0.16));
    if (on > 0) {
        painter.save();
        // Multiplying keeps the disabled half opacity. Halfway through a slide, at 0.5, the coral
        // shows at half strength.
        painter.setOpacity(painter.opacity() * on);
        painter.fillPath(trackShape, SettingsStyle::coral());
        painter.restore();
    }
    const double knobSide = track.height() - 4;
    // The knob is inset by 2 on each side, so at height 18 it is 14 square. It travels 32 - 14 - 4
    // = 14 pixels, from left+2 to left+16.
    const double knobX = track.left() + 2 + on * (track.width() - knobSide - 4);
    QPainterPath knob;
    knob.addEllipse(QRectF(knobX, track.top() + 2, knobSide, knobSide));
    DropShadow::paint(painter, knob, QColor(0, 0, 0, 70), 2, QPointF(0, 0.5));
    painter.fillPath(knob, isDown() ? QColor(235, 235, 235) : QColor(Qt::white));
}
