/*
 * Loops the modes demonstration: a miniature drawing toolbar gives way to the interact pill and
 * back, with the toggle-mode keys shown pressed around each switch. The loop sets two states.
 * m_interact springs between 0 (toolbar) and 1 (pill) and repaints as it moves, while keysPressed
 * jumps and repaints once. paintIllustration cross-fades and cross-scales the two stage pictures
 * about one centre, then draws the key row, scaled down, beneath them. Both pictures are laid out
 * from the constants here, so their sizes follow from those constants and from the tool list.
 */
#include "ui/onboarding/ModesIllustration.h"

#include "platform/KeyNames.h"
#include "state/EditingCommands.h"
#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/Motion.h"
#include "ui/SymbolIcon.h"
#include "ui/onboarding/KeyCapView.h"
#include "ui/onboarding/OnboardingStyle.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace std::chrono_literals;

namespace {

constexpr Spring kStageSpring{0.46, 0.76};
constexpr double kStageHeight = 114;
constexpr double kKeyRowHeight = 42;
constexpr double kSpacing = 16;
constexpr double kHiddenScale = 0.72;
constexpr double kKeyRowScale = 0.68;

// Drawing toolbar.
constexpr double kColumnPadding = 7;
constexpr double kColumnSpacing = 4;
constexpr double kBadgeWidth = 40;
constexpr double kBadgeHeight = 17;
constexpr double kToolWidth = 34;
constexpr double kToolHeight = 18;
constexpr double kDot = 6;
constexpr double kDotSpacing = 3;
constexpr double kStripWidth = 10;
constexpr double kStripHeight = 62;
constexpr double kStripSpacing = 5;

// Interact pill.
constexpr double kPillHeight = 34;
constexpr double kPillPadding = 16;
constexpr double kPillSpacing = 8;
constexpr double kPillDot = 5;
constexpr double kPillDotSpacing = 5;

QFont badgeFont()
{
    return BrandStyle::font(7, QFont::Bold);
}

QFont pillFont()
{
    return BrandStyle::font(8, QFont::Bold, BrandStyle::Design::rounded, 0.5);
}

double columnHeight()
{
    // Content is the badge, one row per tool and the dot row: 17 + 3 × 18 + 6 = 77. Gaps follow
    // the badge and each tool: 4 × 4 = 16. Padding adds 14, for 107 in all, inside the 114-high
    // stage.
    const double content = kBadgeHeight + double(ModesIllustration::toolIcons.size()) * kToolHeight + kDot;
    const double gaps = double(ModesIllustration::toolIcons.size() + 1) * kColumnSpacing;
    return content + gaps + 2 * kColumnPadding;
}

double columnWidth()
{
    // 40 + 14 = 54.
    return kBadgeWidth + 2 * kColumnPadding;
}

} // namespace

ModesIllustration::ModesIllustration(Scheduler& scheduler, QWidget* parent)
    : OnboardingIllustration(scheduler, parent)
    , m_interact(0, this)
{
    // The steps run in order: keys down, stage to the pill, keys up, then the same again with the
    // stage switching back. Each step carries its own delay.
    setLoop({
        {1400ms, [this] { setKeysPressed(true); }},
        {300ms, [this] { setInteract(true); }},
        {200ms, [this] { setKeysPressed(false); }},
        {1400ms, [this] { setKeysPressed(true); }},
        {300ms, [this] { setInteract(false); }},
        {200ms, [this] { setKeysPressed(false); }},
    });
    connect(&m_interact, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

void ModesIllustration::setInteract(bool interact)
{
    if (interact == m_isInteract)
        return;
    m_isInteract = interact;
    m_interact.animateTo(interact ? 1 : 0, kStageSpring);
}

void ModesIllustration::setKeysPressed(bool pressed)
{
    // The keys jump: no motion here.
    if (pressed == m_keysPressed)
        return;
    m_keysPressed = pressed;
    update();
}

void ModesIllustration::paintIllustration(QPainter& painter)
{
    // Stage and key row are stacked and centred on the origin: total = 114 + 16 + 42 = 172, so the
    // stage centres at -86 + 57 = -29 and the keys at 86 - 21 = 65.
    const double total = kStageHeight + kSpacing + kKeyRowHeight;
    const QPointF stage(0, -total / 2 + kStageHeight / 2);
    const double v = m_interact.value();
    // While v lies between 0 and 1 both pictures are drawn: the toolbar fades out and shrinks to
    // 72% as the pill fades in and grows from 72%. At either end only one picture is painted.
    if (v < 1) {
        painter.save();
        OnboardingStyle::fade(painter, 1 - v);
        OnboardingStyle::scaleAbout(painter, stage, lerp(1, kHiddenScale, v));
        paintToolbar(painter, stage);
        painter.restore();
    }
    if (v > 0) {
        painter.save();
        OnboardingStyle::fade(painter, v);
        OnboardingStyle::scaleAbout(painter, stage, lerp(kHiddenScale, 1, v));
        paintPill(painter, stage);
        painter.restore();
    }

    const QPointF keys(0, total / 2 - kKeyRowHeight / 2);
    painter.save();
    // The caps are drawn at full size by the key-cap code and shrunk here to 68% about the row's
    // centre.
    OnboardingStyle::scaleAbout(painter, keys, kKeyRowScale);
    const double down = m_keysPressed ? 1 : 0;
    // The labels come from the toggle-mode command's key text, so the row follows that binding.
    // Every key shares one pressed value.
    paintTutorialKeyRow(
        painter, keys, KeyNames::keys(commandKeyText(EditingCommand::toggleMode)), 8, [down](int) { return down; });
    painter.restore();
}

void ModesIllustration::paintToolbar(QPainter& painter, QPointF centre) const
{
    // The column and the strip to its right are centred as one group: 54 + 5 + 10 = 69 wide, so
    // the column starts 34.5 left of the centre.
    const double width = columnWidth() + kStripSpacing + kStripWidth;
    const QRectF column(centre.x() - width / 2, centre.y() - columnHeight() / 2, columnWidth(), columnHeight());
    OnboardingStyle::paintPlate(painter, column, 14, 0.07, 0.12);

    double y = column.top() + kColumnPadding;
    const double midX = column.center().x();
    const QRectF badge(midX - kBadgeWidth / 2, y, kBadgeWidth, kBadgeHeight);
    painter.fillPath(ContinuousShape::roundedRect(badge, 6), OnboardingStyle::obGradient());
    painter.setFont(badgeFont());
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, QStringLiteral("Draw"));
    y += kBadgeHeight + kColumnSpacing;

    // The first tool is shown as selected, with a gradient face at 85% and a semibold white
    // symbol; the others get a faint face and a dim, regular-weight symbol.
    for (size_t i = 0; i < toolIcons.size(); ++i) {
        const QRectF button(midX - kToolWidth / 2, y, kToolWidth, kToolHeight);
        const QPainterPath face = ContinuousShape::roundedRect(button, 5);
        const bool first = i == 0;
        if (first) {
            painter.save();
            OnboardingStyle::fade(painter, 0.85);
            painter.fillPath(face, OnboardingStyle::obGradient());
            painter.restore();
        } else {
            painter.fillPath(face, BrandStyle::white(0.06));
        }
        SymbolIcon::paint(painter, QString::fromLatin1(toolIcons[i]), button,
            first ? QColor(Qt::white) : BrandStyle::white(0.3), 10,
            first ? SymbolWeight::semibold : SymbolWeight::regular);
        y += kToolHeight + kColumnSpacing;
    }

    // Three colour dots sit under the tools, 3 × 6 + 2 × 3 = 24 wide and centred on the column. By
    // this point y already lies below the last tool and its gap.
    const std::array<QColor, 3> dots{QColor(Qt::white), OnboardingStyle::platformOrange(), OnboardingStyle::pink()};
    const double dotsWidth = 3 * kDot + 2 * kDotSpacing;
    double x = midX - dotsWidth / 2;
    for (QColor colour : dots) {
        colour.setAlphaF(0.85f);
        QPainterPath dot;
        dot.addEllipse(QRectF(x, y, kDot, kDot));
        painter.fillPath(dot, colour);
        x += kDot + kDotSpacing;
    }

    // The narrow plate beside the column, vertically centred on the stage.
    const QRectF strip(column.right() + kStripSpacing, centre.y() - kStripHeight / 2, kStripWidth, kStripHeight);
    OnboardingStyle::paintPlate(painter, strip, 6, 0.07, 0.1);
}

void ModesIllustration::paintPill(QPainter& painter, QPointF centre) const
{
    const QString cursor = QStringLiteral("cursorarrow");
    const QString label = QStringLiteral("INTERACT");
    const double symbolWidth = SymbolIcon::size(cursor, 13, SymbolWeight::semibold).width();
    const double labelWidth = QFontMetricsF(pillFont()).horizontalAdvance(label);
    // The width is built from the contents: padding, cursor symbol, gap, the 0.8 separator, gap,
    // dot, gap, label, padding. The label's measured width therefore sets the pill's size.
    const double width = kPillPadding + symbolWidth + kPillSpacing + 0.8 + kPillSpacing + kPillDot + kPillDotSpacing
        + labelWidth + kPillPadding;
    const QRectF pill(centre.x() - width / 2, centre.y() - kPillHeight / 2, width, kPillHeight);
    DropShadow::paint(painter, ContinuousShape::capsule(pill), QColor::fromRgbF(0, 0, 0, 0.3f), 10, QPointF(0, 4));
    OnboardingStyle::paintPlate(painter, pill, kPillHeight / 2, 0.07, 0.12);

    double x = pill.left() + kPillPadding;
    SymbolIcon::paint(painter, cursor, QRectF(x, pill.top(), symbolWidth, kPillHeight), BrandStyle::white(0.7), 13,
        SymbolWeight::semibold);
    x += symbolWidth + kPillSpacing;
    painter.fillRect(QRectF(x, centre.y() - 10, 0.8, 20), BrandStyle::white(0.1));
    x += 0.8 + kPillSpacing;
    QPainterPath dot;
    dot.addEllipse(QRectF(x, centre.y() - kPillDot / 2, kPillDot, kPillDot));
    painter.fillPath(dot, OnboardingStyle::obGradient());
    x += kPillDot + kPillDotSpacing;
    painter.setFont(pillFont());
    painter.setPen(BrandStyle::white(0.7));
    // Two spare units keep rounding in the measured width from clipping the label's last letter.
    painter.drawText(QRectF(x, pill.top(), labelWidth + 2, kPillHeight), Qt::AlignVCenter | Qt::AlignLeft, label);
}
