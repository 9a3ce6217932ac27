/*
 * Maps a number range onto the integer steps of QAbstractSlider: step k means the minimum plus k
 * times the step. A press or a drag picks the step nearest the pointer, and a step giving a new
 * number emits numberMoved. setNumber shows a stored value without emitting. The row wraps the
 * slider with a label and value text.
 */
#include "ui/settings/SettingsSlider.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/settings/SettingsRow.h"
#include "ui/settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace {

constexpr double kKnobSide = 16;
constexpr double kTrackHeight = 4;

} // namespace

SettingsSlider::SettingsSlider(const SliderSteps& steps, QWidget* parent)
    : QAbstractSlider(parent)
    , m_steps(steps)
{
    setOrientation(Qt::Horizontal);
    // Steps run from 0 to the rounded count of steps in the span. For example, 1 to 20 by 1 gives
    // steps 0 to 19. A reversed range gives only step 0.
    setRange(0, std::max(0, int(std::lround((steps.maximum - steps.minimum) / steps.step))));
    setSingleStep(1);
    setPageStep(1);
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractSlider::valueChanged, this, [this](int step) {
        const double moved = numberAt(step);
        // m_number holds the last number shown or reported, so moving to a step that gives that
        // same number reports nothing.
        if (moved != m_number) {
            m_number = moved;
            emit numberMoved(moved);
        }
    });
}

double SettingsSlider::numberAt(int step) const
{
    const double raw = m_steps.minimum + step * m_steps.step;
    return std::round(raw * 1e6) / 1e6;
}

int SettingsSlider::stepFor(double number) const
{
    // NaN goes to the first step. Clamping before lround keeps huge or infinite numbers from
    // overflowing the int. With steps 0 to 19 over 1 by 1, 5.4 gives step 4 and 50 gives step 19.
    if (std::isnan(number))
        return minimum();
    const double steps = (number - m_steps.minimum) / m_steps.step;
    if (steps <= minimum())
        return minimum();
    if (steps >= maximum())
        return maximum();
    return int(std::lround(steps));
}

void SettingsSlider::setNumber(double number)
{
    // The stored number is kept as it is; only a move of the knob writes a step's number.
    m_number = number;
    // Blocking signals keeps this knob move from being reported as a user change.
    const QSignalBlocker blocker(this);
    setValue(stepFor(number));
    update();
}

double SettingsSlider::knobCentreX(int step) const
{
    // The knob's centre runs from half a knob in from the left to half a knob in from the right.
    // At 130 wide that is 8 to 122. An empty range leaves the knob at 8.
    const double span = width() - kKnobSide;
    const double fraction = maximum() > minimum() ? double(step - minimum()) / (maximum() - minimum()) : 0;
    return kKnobSide / 2 + fraction * span;
}

int SettingsSlider::stepAtX(double x) const
{
    // The inverse of knobCentreX, clamped to the ends, with the span kept at least 1. At 130 wide
    // over steps 0 to 19, x 65 is halfway, giving 9.5, which rounds to step 10.
    const double span = std::max(1.0, width() - kKnobSide);
    const double fraction = std::clamp((x - kKnobSide / 2) / span, 0.0, 1.0);
    return minimum() + int(std::lround(fraction * (maximum() - minimum())));
}

void SettingsSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Marking the slider down lets later moves drag the knob and paints it grey. The press itself
    // jumps straight to the step under the pointer.
    setSliderDown(true);
    setValue(stepAtX(event->position().x()));
    event->accept();
}

void SettingsSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (isSliderDown())
        setValue(stepAtX(event->position().x()));
    event->accept();
}

void SettingsSlider::mouseReleaseEvent(QMouseEvent* event)
{
    setSliderDown(false);
    event->accept();
}

void SettingsSlider::wheelEvent(QWheelEvent* event)
{
    // Scrolling the page over a slider scrolls the page; it never changes a preference.
    event->ignore();
}

void SettingsSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double centreY = height() / 2.0;
    // The track reaches 2 past the knob's centre at each end. The coral part runs from the track's
    // left end to the knob.
    const QRectF track(kKnobSide / 2 - 2, centreY - kTrackHeight / 2, width() - kKnobSide + 4, kTrackHeight);
    painter.fillPath(ContinuousShape::capsule(track), SettingsStyle::white(0.18));
    const double knobX = knobCentreX(value());
    painter.fillPath(ContinuousShape::capsule(QRectF(track.left(), track.top(), knobX - track.left(), kTrackHeight)),
        SettingsStyle::coral());
    QPainterPath knob;
    knob.addEllipse(QPointF(knobX, centreY), kKnobSide / 2, kKnobSide / 2);
    DropShadow::paint(painter, knob, QColor(0, 0, 0, 80), 2, QPointF(0, 0.5));
    painter.fillPath(knob, isSliderDown() ? QColor(230, 230, 230) : QColor(Qt::white));
}

SettingsSliderRow::SettingsSliderRow(const QString& label, const SliderSteps& steps, QWidget* parent)
    : QWidget(parent)
    , m_steps(steps)
{
    // The slider and its value text share one widget, so SettingsRow right-aligns them as a single
    // control.
    auto* trailing = new QWidget;
    auto* layout = new QHBoxLayout(trailing);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_slider = new SettingsSlider(steps, trailing);
    m_value = SettingsStyle::label(QString(), BrandStyle::font(12, QFont::Normal, BrandStyle::Design::monospaced),
        SettingsStyle::white(0.5), trailing);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setFixedWidth(steps.textWidth);
    layout->addWidget(m_slider, 0, Qt::AlignVCenter);
    layout->addWidget(m_value, 0, Qt::AlignVCenter);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new SettingsRow(label, trailing, this));

    connect(m_slider, &SettingsSlider::numberMoved, this, [this](double number) {
        m_value->setText(valueText(number, m_steps.factor, m_steps.suffix));
        emit numberMoved(number);
    });
}

void SettingsSliderRow::setNumber(double value)
{
    m_slider->setNumber(value);
    // The text shows the stored value itself, which may lie between steps or outside the range.
    m_value->setText(valueText(value, m_steps.factor, m_steps.suffix));
}

QString SettingsSliderRow::valueText(double value, double factor, const QString& suffix)
{
    // With factor 100 and suffix "%", 0.5 shows "50%". Values that are not finite or are out of
    // range fall back to six significant digits: 1e20 with factor 1 shows "1e+20".
    const double scaled = std::trunc(value * factor);
    // 2^63 is exact as a double; everything strictly inside ±2^63 fits a qint64.
    constexpr double kLimit = 9223372036854775808.0;
    if (std::isfinite(scaled) && scaled > -kLimit && scaled < kLimit)
        return QString::number(qint64(scaled)) + suffix;
    return QString::number(value * factor, 'g', 6) + suffix;
}
