/*
 * Schedules, shows and fades out the toolbar's single tooltip bubble. schedule() waits on the
 * Scheduler and then calls show(). show() builds a new TooltipBubble inside one reused panel
 * window, places it with bubbleOrigin() and fades the window in through m_alpha. hide() fades
 * m_alpha to 0 and hides the window once the fade ends. Two counters guard the delayed callbacks:
 * m_pendingGeneration drops a show that a later schedule or hide replaced, and m_fadeGeneration
 * drops a hide whose fade a new show interrupted.
 */
#include "ui/ToolTooltipController.h"

#include "platform/Scheduler.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/ToolbarLook.h"
#include "ui/TooltipBubble.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

// The bubble's window: no frame, no focus, never takes the mouse; it paints the bubble's shadow.
class TooltipPanel final : public QWidget {
public:
    TooltipPanel()
        : QWidget(nullptr,
            Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus
                | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("markoraTooltipPanel"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The panel is the bubble plus kShadowMargin on every side, so the shadow painted here can
        // spread past the bubble, which is a child widget drawn above it.
        const int m = ToolTooltipController::kShadowMargin;
        QPainter painter(this);
        const QRectF bubble = QRectF(rect()).adjusted(m, m, -m, -m);
        DropShadow::paint(painter, ContinuousShape::roundedRect(bubble, 9), QColor(0, 0, 0, 90), 8, QPointF(0, 2));
    }
};

} // namespace

ToolTooltipController::ToolTooltipController(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_alpha(0, this)
{
    // The window's opacity follows the animated value, so both fades act on the whole panel,
    // shadow included.
    connect(&m_alpha, &AnimatedValue::valueChanged, this, [this](double alpha) {
        if (m_panel)
            m_panel->setWindowOpacity(alpha);
    });
}

ToolTooltipController::~ToolTooltipController() = default;

void ToolTooltipController::schedule(
    const QString& title, const QString& keys, QWidget* anchor, const ToolbarLook& look)
{
    cancelPending();
    // isPanelVisible also counts a panel still fading out, so moving from one control to the next
    // waits 50 ms rather than 300.
    const auto delay = isPanelVisible() ? kFollowingDelay : kFirstDelay;
    // cancelPending has just bumped the counter, so this value marks this request; any later
    // cancelPending makes the callback return without acting.
    const quint64 generation = m_pendingGeneration;
    QPointer<QWidget> weakAnchor(anchor);
    QPointer<const ToolbarLook> weakLook(&look);
    m_pending = true;
    m_scheduler.after(delay, this, [this, generation, weakAnchor, weakLook, title, keys] {
        if (generation != m_pendingGeneration)
            return;
        m_pending = false;
        // The anchor may be gone, or hidden, by the time the delay ends.
        QWidget* target = weakAnchor.data();
        if (target && target->isVisible() && weakLook)
            show(title, keys, target, *weakLook);
    });
}

void ToolTooltipController::hide()
{
    cancelPending();
    if (!isPanelVisible())
        return;
    m_alpha.animateTo(0, Ease{int(kFadeOut.count()), QEasingCurve::InOutQuad});
    // Each hide's completion carries its own generation, so only the latest fade, not interrupted
    // by a show, may hide the window.
    const quint64 generation = ++m_fadeGeneration;
    m_scheduler.after(kFadeOut, this, [this, generation] {
        // A show that began during the fade owns the panel now.
        if (generation != m_fadeGeneration || !m_panel)
            return;
        m_panel->hide();
    });
}

bool ToolTooltipController::isPanelVisible() const
{
    return m_panel && m_panel->isVisible();
}

QPointF ToolTooltipController::bubbleOrigin(
    const QRectF& anchor, const QSizeF& bubble, const std::optional<QRectF>& visibleFrame)
{
    double x = anchor.right() + kGap;
    double y = anchor.center().y() - bubble.height() / 2;
    if (visibleFrame) {
        const QRectF& v = *visibleFrame;
        // Flips to the left side when the right edge would pass the frame. For example, an anchor
        // at x 200 to 240 and an 80-point bubble give x 250 and a right edge of 330; with a frame
        // ending at 300, x becomes 200 - 80 - 10 = 110.
        if (v.right() < x + bubble.width())
            x = anchor.left() - bubble.width() - kGap;
        if (y + bubble.height() >= v.bottom() - kScreenInset)
            y = v.bottom() - kScreenInset - bubble.height();
        if (y < v.top() + kScreenInset)
            y = v.top() + kScreenInset;
    }
    return QPointF(x, y);
}

void ToolTooltipController::show(const QString& title, const QString& keys, QWidget* anchor, const ToolbarLook& look)
{
    if (!anchor->window() || !anchor->isVisible())
        return;
    // A show cancels a fade-out still under way, so its completion cannot take the new bubble away.
    ++m_fadeGeneration;
    if (!m_panel)
        m_panel = std::make_unique<TooltipPanel>();
    // Each show builds a new bubble for the new title and keys; the previous one is released
    // through the event loop rather than deleted on the spot.
    if (m_bubble)
        m_bubble->deleteLater();
    auto* bubble = new TooltipBubble(title, keys, look, m_panel.get());
    m_bubble = bubble;
    const QSize size = bubble->sizeHint();
    bubble->setGeometry(kShadowMargin, kShadowMargin, size.width(), size.height());

    const QRectF anchorRect(QPointF(anchor->mapToGlobal(QPoint(0, 0))), QSizeF(anchor->size()));
    std::optional<QRectF> visibleFrame;
    if (QScreen* screen = QGuiApplication::screenAt(anchorRect.center().toPoint()))
        visibleFrame = QRectF(screen->availableGeometry());
    const QPointF origin = bubbleOrigin(anchorRect, QSizeF(size), visibleFrame);
    // The origin is rounded to whole pixels, then the window is moved out by the shadow margin so
    // the bubble inside lands exactly on the origin.
    m_panel->setGeometry(int(std::lround(origin.x())) - kShadowMargin, int(std::lround(origin.y())) - kShadowMargin,
        size.width() + 2 * kShadowMargin, size.height() + 2 * kShadowMargin);
    // Opacity restarts from 0 on every show, even one that interrupts a fade-out, so each new
    // bubble fades in fully.
    m_alpha.setValue(0);
    m_panel->setWindowOpacity(0);
    bubble->show();
    m_panel->show();
    m_panel->raise();
    m_alpha.animateTo(1, Ease{kFadeInMs, QEasingCurve::InOutQuad});
    bubble->appear();
}

void ToolTooltipController::cancelPending()
{
    // A callback already handed to the scheduler is not withdrawn; the new generation makes it
    // return early instead.
    ++m_pendingGeneration;
    m_pending = false;
}
