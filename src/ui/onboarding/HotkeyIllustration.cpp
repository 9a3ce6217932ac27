/*
 * Loops the hotkey demonstration: a five-step schedule presses the three caps, shows the toolbar,
 * releases the caps, hides the toolbar and pauses. Each step only sets a target on an
 * AnimatedValue. The springs then change value and trigger repaints, and paintIllustration reads
 * the current values to draw the key row above a miniature toolbar, stacked about the origin. Key
 * presses after the first are staggered through the scheduler under a context object that is
 * replaced on every change of the pressed state.
 */
#include "ui/onboarding/HotkeyIllustration.h"

#include "platform/KeyNames.h"
#include "platform/Scheduler.h"
#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/Motion.h"
#include "ui/SymbolIcon.h"
#include "ui/onboarding/KeyCapView.h"
#include "ui/onboarding/OnboardingStyle.h"

#include <QPainter>

using namespace std::chrono_literals;

namespace {

constexpr Spring kKeySpring{0.22, 0.6};
constexpr Spring kToolbarSpring{0.42, 0.72};
constexpr double kKeySpacing = 14;
constexpr double kRowSpacing = 22;
constexpr double kSelectedSide = 30;
constexpr double kToolSide = 26;
constexpr double kToolSpacing = 6;
constexpr double kItemSpacing = 8;
constexpr double kSeparatorWidth = 0.8;
constexpr double kPaddingX = 12;
constexpr double kPaddingY = 8;
constexpr std::chrono::milliseconds kKeyStagger = 60ms;

// The row's width: padding, the selected tool, a gap, the separator, a gap, four tools with three
// gaps between them, then padding: 12 + 30 + 8 + 0.8 + 8 + 104 + 18 + 12 = 192.8.
double toolbarWidth()
{
    return kPaddingX + kSelectedSide + kItemSpacing + kSeparatorWidth + kItemSpacing + 4 * kToolSide + 3 * kToolSpacing
        + kPaddingX;
}

// 8 + 30 + 8 = 46.
double toolbarHeight()
{
    return kPaddingY + kSelectedSide + kPaddingY;
}

} // namespace

HotkeyIllustration::HotkeyIllustration(Scheduler& scheduler, QWidget* parent)
    : OnboardingIllustration(scheduler, parent)
    , m_toolbar(0, this)
{
    // Each step pairs a delay with an action, and the steps run in this order; the last step's
    // empty action only adds a pause before the sequence comes round again.
    setLoop({
        {500ms, [this] { setPressed(true); }},
        {350ms, [this] { setToolbarVisible(true); }},
        {1600ms, [this] { setPressed(false); }},
        {600ms, [this] { setToolbarVisible(false); }},
        {400ms, {}},
    });
    // Each cap starts up at 0, and any change in its value repaints the widget.
    for (auto& key : m_keys) {
        key = std::make_unique<AnimatedValue>(0, this);
        connect(key.get(), &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    }
    connect(&m_toolbar, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

HotkeyIllustration::~HotkeyIllustration() = default;

QStringList HotkeyIllustration::keyLabels()
{
    return KeyNames::keys(QStringLiteral("⌘⇧P"));
}

void HotkeyIllustration::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    // Staggered presses are scheduled under this object, so a new state gives them a fresh context
    // and destroys the one used by earlier presses.
    m_pendingPresses = std::make_unique<QObject>();
    if (!pressed) {
        // All come up together.
        for (auto& key : m_keys)
            key->animateTo(0, kKeySpring);
        return;
    }
    // Down from left to right.
    m_keys[0]->animateTo(1, kKeySpring);
    // Key i follows the first by i × 60 ms: key 1 at 60 ms, key 2 at 120 ms. The lambda holds a
    // raw pointer into m_keys, which the illustration owns.
    for (size_t i = 1; i < m_keys.size(); ++i) {
        AnimatedValue* key = m_keys[i].get();
        scheduler().after(kKeyStagger * int(i), m_pendingPresses.get(), [key] { key->animateTo(1, kKeySpring); });
    }
}

void HotkeyIllustration::setToolbarVisible(bool visible)
{
    if (visible == m_toolbarVisible)
        return;
    m_toolbarVisible = visible;
    m_toolbar.animateTo(visible ? 1 : 0, kToolbarSpring);
}

void HotkeyIllustration::paintIllustration(QPainter& painter)
{
    const double keyHeight = KeyCapView::size().height();
    const double total = keyHeight + kRowSpacing + toolbarHeight();
    // The key row and the toolbar are stacked and centred on the origin. With 58-high caps, total
    // = 58 + 22 + 46 = 126, so the keys centre at -34 and the toolbar at -63 + 58 + 22 + 23 = 40.
    const double keysY = -total / 2 + keyHeight / 2;
    // The index check draws any label beyond the three animated keys as up (0).
    paintTutorialKeyRow(painter, QPointF(0, keysY), keyLabels(), kKeySpacing,
        [this](int i) { return size_t(i) < m_keys.size() ? m_keys[size_t(i)]->value() : 0.0; });
    paintToolbar(painter, QPointF(0, -total / 2 + keyHeight + kRowSpacing + toolbarHeight() / 2));
}

void HotkeyIllustration::paintToolbar(QPainter& painter, QPointF centre) const
{
    // At 0 nothing is drawn. On the way in, the toolbar fades up, slides from 18 units left to its
    // place, and grows from 82% to full size about its centre.
    const double shown = m_toolbar.value();
    if (shown <= 0)
        return;
    painter.save();
    OnboardingStyle::fade(painter, shown);
    painter.translate(lerp(-18, 0, shown), 0);
    OnboardingStyle::scaleAbout(painter, centre, lerp(0.82, 1, shown));

    const QRectF frame(
        centre.x() - toolbarWidth() / 2, centre.y() - toolbarHeight() / 2, toolbarWidth(), toolbarHeight());
    const QPainterPath background = ContinuousShape::roundedRect(frame, 14);
    DropShadow::paint(painter, background, QColor::fromRgbF(0, 0, 0, 0.4f), 16, QPointF(0, 6));
    OnboardingStyle::paintPlate(painter, frame, 14, 0.07, 0.13);

    // The first symbol is the selected tool, larger and in the brand gradient, followed by a faint
    // separator and the other four tools in dim white.
    double x = frame.left() + kPaddingX;
    SymbolIcon::paint(painter, QString::fromLatin1(kToolbarSymbols[0]),
        QRectF(x, centre.y() - kSelectedSide / 2, kSelectedSide, kSelectedSide), OnboardingStyle::obGradient(), 13,
        SymbolWeight::semibold);
    x += kSelectedSide + kItemSpacing;
    painter.fillRect(QRectF(x, centre.y() - 11, kSeparatorWidth, 22), BrandStyle::white(0.08));
    x += kSeparatorWidth + kItemSpacing;
    for (size_t i = 1; i < kToolbarSymbols.size(); ++i) {
        SymbolIcon::paint(painter, QString::fromLatin1(kToolbarSymbols[i]),
            QRectF(x, centre.y() - kToolSide / 2, kToolSide, kToolSide), BrandStyle::white(0.35), 11);
        x += kToolSide + kToolSpacing;
    }
    painter.restore();
}
