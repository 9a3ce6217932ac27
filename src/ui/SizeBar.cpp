/*
 * Draws and drives the stroke-size bar: the selected tool's icon, a vertical slider, the truncated
 * number and a caption. Presses and drags on the slider are written back into DrawingState.
 * DrawingState holds the thickness, and the bar only animates m_fill toward it, so a change made
 * elsewhere moves the slider too. On a tool change, m_shown and m_previous keep the new and old
 * configs while two swap values run from 0 to 1 to crossfade the icon and caption.
 */
#include "ui/SizeBar.h"

#include "state/DrawingState.h"
#include "ui/BrandStyle.h"
#include "ui/SymbolIcon.h"
#include "ui/ToolbarLook.h"
#include "ui/VisualEffectBackground.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Layout is in pixels. The icon row and a gap sit above the slider, and the same padding and gaps
// are reserved below it for the value and caption rows (see sliderRect).
constexpr double kPadTop = 14;
constexpr double kPadSide = 8;
constexpr double kSpacing = 8;
constexpr double kIconHeight = 16;
constexpr double kSliderWidth = 12;

const Spring kToolSpring{0.28, 0.75};
const Spring kFillSpring{0.18, 0.7, 0.25};

QFont valueFont()
{
    return BrandStyle::font(11, QFont::Bold, BrandStyle::Design::monospaced);
}

QFont captionFont()
{
    return BrandStyle::font(7, QFont::Bold, BrandStyle::Design::rounded);
}

double valueHeight()
{
    return QFontMetricsF(valueFont()).height();
}

double captionHeight()
{
    return QFontMetricsF(captionFont()).height();
}

} // namespace

// Returns nothing for tools without an adjustable size, which is what hides the bar. Otherwise the
// icon and caption are copied from the tool's info, read as UTF-8.
std::optional<SizeBar::Config> SizeBar::config(DrawingTool tool)
{
    if (!hasAdjustableSize(tool))
        return std::nullopt;
    const DrawingToolInfo& info = toolInfo(tool);
    return Config{QString::fromUtf8(info.sizeIcon.data(), qsizetype(info.sizeIcon.size())),
        QString::fromUtf8(info.sizeCaption.data(), qsizetype(info.sizeCaption.size()))};
}

SizeBar::SizeBar(DrawingState& drawingState, const ToolbarLook& look, QWidget* parent)
    : QWidget(parent)
    , m_drawingState(drawingState)
    , m_look(look)
    , m_iconSwap(1, this)
    , m_captionSwap(1, this)
    , m_fill(drawingState.strokeThickness(), this)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("SizeBar"));
    setFixedWidth(kWidth);
    setCursor(Qt::ArrowCursor);
    // Set without animating, so the first paint shows the current value rather than a fill sliding
    // into place.
    m_fill.setValue(m_slider.clamped(drawingState.strokeThickness()));
    m_shown = config();
    setVisible(m_shown.has_value());
    for (AnimatedValue* value : {&m_iconSwap, &m_captionSwap, &m_fill})
        connect(value, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&look, &ToolbarLook::lookChanged, this, qOverload<>(&QWidget::update));
    connect(&drawingState, &DrawingState::selectedToolChanged, this, &SizeBar::toolChanged);
    connect(&drawingState, &DrawingState::strokeThicknessChanged, this, [this](double thickness) {
        m_fill.animateTo(m_slider.clamped(thickness), kFillSpring);
        update();
    });
}

std::optional<SizeBar::Config> SizeBar::config() const
{
    return config(m_drawingState.selectedTool());
}

QString SizeBar::valueText(double thickness)
{
    // Clamping first keeps the truncation defined for huge and not-a-number sizes.
    const VerticalSizeSlider range;
    // Truncated, not rounded: 7.9 is shown as 7.
    return QString::number(static_cast<long long>(std::trunc(range.clamped(thickness))));
}

QString SizeBar::valueText() const
{
    return valueText(m_drawingState.strokeThickness());
}

QSize SizeBar::sizeHint() const
{
    return QSize(kWidth, 360);
}

QRectF SizeBar::sliderRect() const
{
    const double top = kPadTop + kIconHeight + kSpacing;
    // The slider takes whatever height is left between the icon row and the value and caption
    // rows. On a bar too short for that, the height is held at zero rather than going negative.
    const double bottom = height() - kPadTop - captionHeight() - kSpacing - valueHeight() - kSpacing;
    return QRectF((kWidth - kSliderWidth) / 2, top, kSliderWidth, std::max(0.0, bottom - top));
}

QRectF SizeBar::hitRect() const
{
    const QRectF slider = sliderRect();
    // Widened only to the right, starting from the slider's left edge, so presses beside the track
    // also count.
    return QRectF(slider.topLeft(), QSizeF(slider.width() + VerticalSizeSlider::kHitExtension, slider.height()));
}

void SizeBar::toolChanged()
{
    const std::optional<Config> next = config();
    // Whole configs are compared, so switching between tools that share an icon and caption leaves
    // m_previous and both animations untouched.
    if (next != m_shown) {
        m_previous = m_shown;
        // Only an icon that actually changed restarts its swap from 0. Showing or hiding the bar
        // has no old or new icon to crossfade.
        if (m_previous && next && m_previous->icon != next->icon) {
            m_iconSwap.setValue(0);
            m_iconSwap.animateTo(1, kToolSpring);
        }
        if (m_previous && next && m_previous->caption != next->caption) {
            m_captionSwap.setValue(0);
            m_captionSwap.animateTo(1, kToolSpring);
        }
        m_shown = next;
    }
    setVisible(next.has_value());
    update();
}

void SizeBar::writeFromPosition(double y)
{
    const QRectF slider = sliderRect();
    // The slider maps the offset from its top, against its height, to a thickness. The bar only
    // writes that value, and the fill follows through strokeThicknessChanged.
    m_drawingState.setStrokeThickness(m_slider.valueAt(y - slider.top(), slider.height()));
}

void SizeBar::mousePressEvent(QMouseEvent* event)
{
    // An ignored press passes on to the parent widget, so clicks outside the hit area still reach
    // what lies under the bar.
    if (event->button() != Qt::LeftButton || !hitRect().contains(event->position())) {
        event->ignore();
        return;
    }
    m_dragging = true;
    writeFromPosition(event->position().y());
    event->accept();
}

void SizeBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    writeFromPosition(event->position().y());
    event->accept();
}

void SizeBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    event->accept();
}

void SizeBar::paintEvent(QPaintEvent*)
{
    if (!m_shown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = rect();
    const ToolbarLook& look = m_look;
    VisualEffectBackground::paintToolbarGlass(painter, bounds, kCornerRadius, look);

    // Icon: the new one grows from 0.8 and fades in while the old one fades out.
    const QRectF iconFrame(kPadSide, kPadTop, kWidth - 2 * kPadSide, kIconHeight);
    // Clamped at 1.2 rather than 1, so a spring overshoot can briefly enlarge the new icon: at 1.2
    // the scale is 1.04. Opacity is still capped at 1 inside paintIcon.
    const double swap = std::clamp(m_iconSwap.value(), 0.0, 1.2);
    const auto paintIcon = [&](const QString& icon, double progress) {
        painter.save();
        painter.setOpacity(std::clamp(progress, 0.0, 1.0));
        const double scale = lerp(0.8, 1, progress);
        painter.translate(iconFrame.center());
        painter.scale(scale, scale);
        painter.translate(-iconFrame.center());
        SymbolIcon::paint(
            painter, icon, iconFrame, look.accentInk(QPointF(0, 1), QPointF(0, 0)), 11, SymbolWeight::semibold);
        painter.restore();
    };
    // The old icon is drawn only mid-swap. At swap 0.25, the old icon has opacity 0.75 and scale
    // 0.95, and the new one has opacity 0.25 and scale 0.85.
    if (swap < 1 && m_previous)
        paintIcon(m_previous->icon, 1 - swap);
    paintIcon(m_shown->icon, swap);

    const QRectF slider = sliderRect();
    m_slider.paint(painter, slider, m_fill.value(), look);

    // Value, in the bar's gradient.
    const QRectF valueFrame(0, slider.bottom() + kSpacing, kWidth, valueHeight());
    QPainterPath text;
    const QString number = valueText();
    const QFontMetricsF metrics(valueFont());
    const double textWidth = metrics.horizontalAdvance(number);
    // Built as a path so it can be filled with the gradient brush. It is centred by its measured
    // advance and set on the baseline.
    text.addText(valueFrame.center().x() - textWidth / 2, valueFrame.top() + metrics.ascent(), valueFont(), number);
    painter.fillPath(text, look.accentInk(QPointF(0, 1), QPointF(0, 0)));

    // Caption, shrinking to 0.7 of its size rather than leaving the bar.
    const QRectF captionFrame(0, valueFrame.bottom() + kSpacing, kWidth, captionHeight());
    QFont caption = captionFont();
    const double available = kWidth - 2 * kPadSide;
    const double natural = QFontMetricsF(caption).horizontalAdvance(m_shown->caption);
    if (natural > available)
        caption.setPixelSize(std::max(1, int(std::floor(caption.pixelSize() * std::max(0.7, available / natural)))));
    painter.setFont(caption);
    const double captionSwap = std::clamp(m_captionSwap.value(), 0.0, 1.0);
    if (captionSwap < 1 && m_previous) {
        painter.setPen(ToolbarLook::faded(look.label(0.35), 1 - captionSwap));
        painter.drawText(captionFrame, Qt::AlignCenter, m_previous->caption);
    }
    painter.setPen(ToolbarLook::faded(look.label(0.35), captionSwap));
    painter.drawText(captionFrame, Qt::AlignCenter, m_shown->caption);
}
