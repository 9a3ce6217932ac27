/*
 * Holds the toolbar, size bar and pill as child widgets and shows either the toolbar group or the
 * pill, depending on the interaction mode. When animations run and the view is visible, a mode
 * change snapshots the leaving and arriving faces into pixmaps. It then hides the real faces
 * behind zero-opacity effects and lets paintEvent fade and scale the pictures while m_transition
 * springs from 0 to 1. The finished handler drops the pictures and restores the real faces. Layout
 * and mode changes end in report(), which resizes to contentSize, passes a new size to the owner's
 * callback and asks for a blur behind the visible faces.
 */
#include "ui/ToolbarPanelView.h"

#include "platform/WindowBlur.h"
#include "state/DrawingState.h"
#include "ui/FloatingToolbar.h"
#include "ui/MiniToolbarPill.h"
#include "ui/SizeBar.h"
#include "ui/VisualEffectBackground.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QWindow>

#include <cmath>

namespace {

const Spring kFaceSpring{0.38, 0.76, 0};

} // namespace

ToolbarPanelView::ToolbarPanelView(WindowSystem& windows, DrawingState& drawingState,
    InteractionModeManager& interactionMode, const ToolbarLook& look, ToolTooltipController& tooltips,
    SizeCallback onSizeChange, std::function<void()> onClose, double toolbarHeight, QWidget* parent)
    : QWidget(parent)
    , m_drawingState(drawingState)
    , m_interactionMode(interactionMode)
    , m_onSizeChange(std::move(onSizeChange))
    , m_toolbarHeight(toolbarHeight)
    , m_transition(1, this)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("ToolbarPanelView"));
    m_toolbar = new FloatingToolbar(windows, drawingState, interactionMode, look, tooltips, this);
    m_sizeBar = new SizeBar(drawingState, look, this);
    // An empty onClose is replaced with a no-op, so the pill always receives a callable.
    m_pill = new MiniToolbarPill(
        drawingState, interactionMode, look, onClose ? std::move(onClose) : [] {}, this);
    // The measured toolbar height replaces the owner's guess as soon as the toolbar exists.
    m_toolbarHeight = m_toolbar->height();

    connect(&drawingState, &DrawingState::selectedToolChanged, this, [this] {
        relayout();
        report();
    });
    connect(&interactionMode, &InteractionModeManager::interactionModeChanged, this, &ToolbarPanelView::modeChanged);
    connect(&m_transition, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    // relayout skipped showFace while the transition ran, so it is applied here once the pictures
    // are gone and the real faces are drawn again.
    connect(&m_transition, &AnimatedValue::finished, this, [this] {
        m_leaving = {};
        m_arriving = {};
        setFacesDrawn(true);
        showFace(m_interact);
        report();
        update();
    });
    m_interact = interactionMode.currentMode() == InteractionMode::interact;
    showFace(m_interact);
    relayout();
}

QSize ToolbarPanelView::faceSize(bool interact) const
{
    if (interact)
        return m_pill->size();
    const QSize toolbar = m_toolbar->size();
    // An empty config means the selected tool has no size bar, so the face is the toolbar alone.
    // Otherwise it is the toolbar width plus kSpacing (8) plus SizeBar::kWidth.
    if (!SizeBar::config(m_drawingState.selectedTool()))
        return toolbar;
    return QSize(toolbar.width() + kSpacing + SizeBar::kWidth, toolbar.height());
}

QSize ToolbarPanelView::contentSize() const
{
    const QSize shown = faceSize(m_interact);
    if (!m_transition.isRunning())
        return shown;
    // While a change runs, each dimension takes the larger of the two faces, so neither picture is
    // clipped by the view.
    return shown.expandedTo(faceSize(!m_interact));
}

void ToolbarPanelView::showFace(bool interact)
{
    m_pill->setVisible(interact);
    m_toolbar->setVisible(!interact);
    m_sizeBar->setVisible(!interact && SizeBar::config(m_drawingState.selectedTool()).has_value());
}

void ToolbarPanelView::setFacesDrawn(bool drawn)
{
    // Faces are hidden through an opacity effect rather than setVisible, so they keep their
    // geometry and input while unseen. setGraphicsEffect deletes any effect already installed, so
    // repeated calls do not pile up effects.
    for (QWidget* face :
        {static_cast<QWidget*>(m_toolbar), static_cast<QWidget*>(m_sizeBar), static_cast<QWidget*>(m_pill)}) {
        if (drawn) {
            face->setGraphicsEffect(nullptr);
            continue;
        }
        auto* unseen = new QGraphicsOpacityEffect(face);
        unseen->setOpacity(0);
        face->setGraphicsEffect(unseen);
    }
}

void ToolbarPanelView::relayout()
{
    m_toolbar->move(0, 0);
    m_pill->move(0, 0);
    m_toolbarHeight = m_toolbar->height();
    // The size bar sits right of the toolbar after a kSpacing gap, at the toolbar's height rounded
    // to whole pixels.
    m_sizeBar->setGeometry(m_toolbar->width() + kSpacing, 0, SizeBar::kWidth, int(std::lround(m_toolbarHeight)));
    // During a change, modeChanged has already set visibility, and the arriving face must stay
    // shown while unseen.
    if (!m_transition.isRunning())
        showFace(m_interact);
    resize(contentSize());
}

QPixmap ToolbarPanelView::grabFace(bool interact)
{
    const QSize size = faceSize(interact);
    // The pixmap is allocated in device pixels and tagged with the ratio, so the picture stays
    // sharp on high-density screens. The transparent fill keeps the rounded corners clear.
    QPixmap picture(size * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    if (interact) {
        m_pill->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    } else {
        m_toolbar->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        if (SizeBar::config(m_drawingState.selectedTool()))
            m_sizeBar->render(&painter, m_sizeBar->pos(), QRegion(), QWidget::DrawChildren);
    }
    return picture;
}

void ToolbarPanelView::modeChanged()
{
    const bool interact = m_interactionMode.currentMode() == InteractionMode::interact;
    // A repeated signal for the mode already shown does nothing.
    if (interact == m_interact)
        return;
    const bool animate = AnimatedValue::animationsEnabled() && isVisible();
    // A change that interrupts another takes its pictures from faces that are drawn.
    setFacesDrawn(true);
    // The leaving picture is grabbed before m_interact flips, because grabFace is called with the
    // current mode.
    if (animate)
        m_leaving = grabFace(m_interact);
    m_interact = interact;
    if (animate) {
        m_arriving = grabFace(m_interact);
        // The arriving face takes the pointer where it will settle from the start, so no click
        // is lost while the change lasts; only its picture is drawn until then.
        showFace(m_interact);
        // The real faces are hidden only after the arriving one is made visible. Resetting the
        // value to 0 restarts an interrupted change from the beginning.
        setFacesDrawn(false);
        m_transition.setValue(0);
        m_transition.animateTo(1, kFaceSpring);
    } else {
        showFace(m_interact);
    }
    // While the transition runs, contentSize covers both faces, so this resize makes room for the
    // larger picture.
    relayout();
    report();
    update();
}

void ToolbarPanelView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The panel never takes the focus, and Qt shows plain tooltips ("Expand toolbar", "Custom
    // color") only in the active window unless its window asks otherwise.
    window()->setAttribute(Qt::WA_AlwaysShowToolTips);
    report();
}

void ToolbarPanelView::report()
{
    resize(contentSize());
    const QSize size = contentSize();
    // An unchanged size is not reported again.
    if (m_reported == size)
        return;
    // A hidden view reports nothing until it has reported once; after that, changes made while it
    // is hidden still go out.
    if (!isVisible() && !m_reported)
        return;
    m_reported = size;
    if (m_onSizeChange)
        m_onSizeChange(size);
    requestBlur();
}

void ToolbarPanelView::requestBlur()
{
    QWidget* top = window();
    // Without a native window there is nothing to ask a blur for.
    if (!top || !top->windowHandle())
        return;
    QPainterPath glass;
    const auto add = [&](const QWidget* face, double radius) {
        // Only visible faces join the region. During a change, that is the arriving face, which
        // showFace has already made visible.
        if (face->isVisible())
            glass.addPath(
                VisualEffectBackground::shape(QRectF(face->mapTo(top, QPoint(0, 0)), QSizeF(face->size())), radius));
    };
    add(m_toolbar, FloatingToolbar::kCornerRadius);
    add(m_sizeBar, SizeBar::kCornerRadius);
    add(m_pill, MiniToolbarPill::kHeight / 2.0);
    // The rounded outlines are flattened to a polygon and then to an integer region, so the
    // blurred area only approximates the curves.
    WindowBlur::request(top->windowHandle(), QRegion(glass.toFillPolygon().toPolygon()));
}

void ToolbarPanelView::paintEvent(QPaintEvent*)
{
    // At rest the child widgets paint themselves; this only draws the two pictures during a
    // change.
    if (!m_transition.isRunning())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double t = m_transition.value();
    const auto draw = [&](const QPixmap& face, double presence) {
        if (face.isNull())
            return;
        painter.save();
        painter.setOpacity(std::clamp(presence, 0.0, 1.0));
        // Both opacity and scale follow presence: opacity is clamped into 0..1, while the scale
        // uses presence unclamped. The scale runs from 0.82 to 1 about the top-left corner, since
        // there is no translation; at t = 0.5 both pictures are at 0.91.
        const double scale = lerp(0.82, 1, presence);
        painter.scale(scale, scale);
        painter.drawPixmap(QPointF(0, 0), face);
        painter.restore();
    };
    draw(m_leaving, 1 - t);
    draw(m_arriving, t);
}
