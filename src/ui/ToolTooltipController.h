#pragma once

#include "ui/AnimatedValue.h"
#include "ui/TooltipBubble.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QWidget;
class Scheduler;
class ToolbarLook;

// Shows one tooltip bubble at a time beside the toolbar's controls, after the pointer rests on
// one; the bubble lives in a borderless, click-through window above the toolbar panel.
class ToolTooltipController final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFirstDelay{300};
    // While a bubble is on screen (or still fading out) the next one comes quickly.
    static constexpr std::chrono::milliseconds kFollowingDelay{50};
    static constexpr int kFadeInMs = 140;
    static constexpr std::chrono::milliseconds kFadeOut{120};
    static constexpr double kGap = 10;
    static constexpr double kScreenInset = 4;

    explicit ToolTooltipController(Scheduler& scheduler, QObject* parent = nullptr);
    ~ToolTooltipController() override;

    // Asks for the bubble beside `anchor`, in `look`, after the delay; a later schedule or hide
    // replaces it.
    void schedule(const QString& title, const QString& keys, QWidget* anchor, const ToolbarLook& look);
    // Cancels a scheduled show and fades a visible bubble out.
    void hide();

    bool hasPendingShow() const { return m_pending; }
    // Shown or still fading out.
    bool isPanelVisible() const;
    QWidget* panel() const { return m_panel.get(); }
    TooltipBubble* bubble() const { return m_bubble; }

    // Where the bubble's top-left corner goes: right of the anchor, or left of it when it would
    // leave the visible frame; kept inside the frame vertically, the top limit winning.
    static QPointF bubbleOrigin(const QRectF& anchor, const QSizeF& bubble, const std::optional<QRectF>& visibleFrame);

    // Room round the bubble inside the window for its shadow.
    static constexpr int kShadowMargin = 10;

private:
    void show(const QString& title, const QString& keys, QWidget* anchor, const ToolbarLook& look);
    void cancelPending();

    Scheduler& m_scheduler;
    std::unique_ptr<QWidget> m_panel;
    QPointer<TooltipBubble> m_bubble;
    bool m_pending = false;
    quint64 m_pendingGeneration = 0;
    quint64 m_fadeGeneration = 0;
    AnimatedValue m_alpha;
};
