/*
 * Builds the compact toolbar row and paints its plate: a drag grip, a button showing the selected
 * tool's icon, a mode button whose width follows its label, and a close button. They are laid out
 * left to right at fixed widths with thin separators between them. The three buttons are
 * file-local ToolbarControl subclasses that repaint from the DrawingState and
 * InteractionModeManager signals they observe. The pill reacts to a mode change by recomputing its
 * own fixed size and laying out the row again. Clicks go back to the mode manager or to the close
 * callback given at construction.
 */
#include "ui/MiniToolbarPill.h"

#include "state/DrawingState.h"
#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/SymbolIcon.h"
#include "ui/ToolbarControl.h"
#include "ui/ToolbarLook.h"
#include "ui/VisualEffectBackground.h"
#include "ui/WindowDragHandle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// Row widths in pixels; the pill's width is their sum plus the mode button's, with the separator
// counted three times (see sizeHint).
constexpr double kGripWidth = 34;
constexpr double kGripHeight = 12;
constexpr double kSeparator = 0.8;
constexpr double kToolSide = 36;
constexpr double kCloseWidth = 32;
constexpr double kCloseHeight = 36;
constexpr double kTrailing = 4;
// Hover fade duration in milliseconds, shared by all three buttons.
constexpr int kHoverMs = 150;

// The accent for the icon and the dot, deepened in the light look so that they read on its plate.
QLinearGradient miniGradient(const ToolbarLook& look)
{
    return look.accentInk(QPointF(0, 0), QPointF(1, 1));
}

// Used both to measure the mode label in naturalSize and to draw it in paintFace, so the measured
// width and the painted text agree.
QFont modeFont()
{
    return BrandStyle::font(9, QFont::Bold, BrandStyle::Design::rounded, 0.8);
}

// The selected tool's icon on the brand gradient; a click brings the full toolbar back.
class PillToolButton final : public ToolbarControl {
public:
    PillToolButton(DrawingState& state, const ToolbarLook& look, QWidget* parent)
        : ToolbarControl(parent, kHoverMs)
        , m_state(state)
        , m_look(look)
    {
        setFixedSize(int(kToolSide), int(kToolSide));
        setAccessibleName(QStringLiteral("Expand toolbar"));
        setToolTip(QStringLiteral("Expand toolbar"));
        connect(&state, &DrawingState::selectedToolChanged, this, &PillToolButton::requestRepaint);
    }

    void paintFace(QPainter& painter) override
    {
        const QRectF face(0, 0, kToolSide, kToolSide);
        painter.setRenderHint(QPainter::Antialiasing);
        // The hover plate is skipped at zero progress and otherwise fades in with the ink at up to
        // 10% opacity.
        if (hoverProgress() > 0)
            painter.fillPath(ContinuousShape::roundedRect(face, 8), m_look.ink(0.1 * hoverProgress()));
        SymbolIcon::paint(
            painter, systemImage(m_state.selectedTool()), face, miniGradient(m_look), 13, SymbolWeight::semibold);
    }

private:
    DrawingState& m_state;
    const ToolbarLook& m_look;
};

class PillModeButton final : public ToolbarControl {
public:
    PillModeButton(InteractionModeManager& mode, const ToolbarLook& look, QWidget* parent)
        : ToolbarControl(parent, kHoverMs)
        , m_mode(mode)
        , m_look(look)
    {
        setAccessibleName(QStringLiteral("Mode"));
        // This connection is made while the pill's constructor runs, before the pill connects its
        // own handler to the same signal, so the button already has its new size when the pill
        // lays out the row from m_mode->width().
        connect(&mode, &InteractionModeManager::interactionModeChanged, this, [this] {
            setFixedSize(naturalSize());
            requestRepaint();
        });
        setFixedSize(naturalSize());
    }

    QString label() const
    {
        return m_mode.currentMode() == InteractionMode::draw ? QStringLiteral("DRAW") : QStringLiteral("INTERACT");
    }

    QSize naturalSize() const
    {
        const double text = QFontMetricsF(modeFont()).horizontalAdvance(label());
        const double height = std::max(6.0, QFontMetricsF(modeFont()).height());
        // Left padding 12, the 6-wide dot, a 6 gap, the text, right padding 12; paintFace places
        // the dot at x 12 and the text from x 24 to match. Height is the font height (at least 6)
        // plus 8 above and below, rounded up.
        return QSize(int(std::ceil(12 + 6 + 6 + text + 12)), int(std::ceil(8 + height + 8)));
    }

    void paintFace(QPainter& painter) override
    {
        const QRectF face(0, 0, width(), height());
        const double hover = hoverProgress();
        painter.setRenderHint(QPainter::Antialiasing);
        if (hover > 0)
            painter.fillPath(ContinuousShape::roundedRect(face, 8), m_look.ink(0.1 * hover));
        const QRectF dot(12, face.center().y() - 3, 6, 6);
        QPainterPath circle;
        circle.addEllipse(dot);
        // The dot takes the accent gradient in draw mode and a faint ink otherwise.
        if (m_mode.currentMode() == InteractionMode::draw)
            painter.fillPath(circle, miniGradient(m_look));
        else
            painter.fillPath(circle, m_look.ink(0.35));
        painter.setFont(modeFont());
        // The label brightens from 0.75 to full as the hover fades in.
        painter.setPen(m_look.label(lerp(0.75, 1, hover)));
        painter.drawText(QRectF(24, 0, face.width() - 24, face.height()), Qt::AlignVCenter | Qt::AlignLeft, label());
    }

private:
    InteractionModeManager& m_mode;
    const ToolbarLook& m_look;
};

class PillCloseButton final : public ToolbarControl {
public:
    PillCloseButton(const ToolbarLook& look, QWidget* parent)
        : ToolbarControl(parent, kHoverMs)
        , m_look(look)
    {
        setFixedSize(int(kCloseWidth), int(kCloseHeight));
        setAccessibleName(QStringLiteral("Close"));
    }

    void paintFace(QPainter& painter) override
    {
        const QRectF face(0, 0, kCloseWidth, kCloseHeight);
        const double hover = hoverProgress();
        painter.setRenderHint(QPainter::Antialiasing);
        // Hover tints the face coral at up to 25% alpha, and the cross goes from 0.4 to 0.9 of the
        // label colour.
        if (hover > 0) {
            QColor fill = BrandStyle::coral();
            fill.setAlphaF(float(0.25 * hover));
            painter.fillPath(ContinuousShape::roundedRect(face, 8), fill);
        }
        SymbolIcon::paint(
            painter, QStringLiteral("xmark"), face, m_look.label(lerp(0.4, 0.9, hover)), 9, SymbolWeight::bold);
    }

private:
    const ToolbarLook& m_look;
};

} // namespace

MiniToolbarPill::MiniToolbarPill(DrawingState& drawingState, InteractionModeManager& interactionMode,
    const ToolbarLook& look, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_drawingState(drawingState)
    , m_interactionMode(interactionMode)
    , m_look(look)
    , m_onClose(std::move(onClose))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("MiniToolbarPill"));
    // Children are created in row order; their positions are set only in layoutRow.
    m_grip = new WindowDragHandle(this);
    m_tool = new PillToolButton(drawingState, look, this);
    // The tool icon always switches to draw mode, while the mode button toggles between modes.
    connect(m_tool, &QAbstractButton::clicked, this, [this] { m_interactionMode.switchTo(InteractionMode::draw); });
    m_mode = new PillModeButton(interactionMode, look, this);
    connect(m_mode, &QAbstractButton::clicked, this, [this] { m_interactionMode.toggleMode(); });
    m_close = new PillCloseButton(look, this);
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        // An empty callback makes the close button do nothing.
        if (m_onClose)
            m_onClose();
    });
    connect(&interactionMode, &InteractionModeManager::interactionModeChanged, this, [this] {
        // The label's width changes with the mode, so the pill's fixed width is recomputed and the
        // row laid out again.
        setFixedSize(sizeHint());
        layoutRow();
        update();
    });
    connect(&look, &ToolbarLook::lookChanged, this, qOverload<>(&QWidget::update));
    // Sized and laid out only after all children exist, since sizeHint and layoutRow read m_mode.
    setFixedSize(sizeHint());
    layoutRow();
}

QString MiniToolbarPill::modeLabel() const
{
    // m_mode is always the PillModeButton created in the constructor, so the downcast holds.
    return static_cast<PillModeButton*>(m_mode)->label();
}

QSize MiniToolbarPill::sizeHint() const
{
    // Grip 34, three 0.8 separators, tool 36, the mode button, close 32 and 4 trailing: 108.4 plus
    // the mode width, rounded up; the height is fixed at kHeight.
    const double width = kGripWidth + 3 * kSeparator + kToolSide
        + static_cast<PillModeButton*>(m_mode)->naturalSize().width() + kCloseWidth + kTrailing;
    return QSize(int(std::ceil(width)), kHeight);
}

void MiniToolbarPill::layoutRow()
{
    // Each control is centred in the 40-high row, e.g. the 12-high grip at y 14 and the 36-high
    // buttons at y 2.
    const auto centredY = [](double h) { return int(std::lround((kHeight - h) / 2)); };
    // x accumulates in doubles so the 0.8 separators add up before each rounding: the tool lands
    // at lround(34.8) = 35 and the mode button at lround(71.6) = 72.
    double x = 0;
    m_grip->setGeometry(int(x), centredY(kGripHeight), int(kGripWidth), int(kGripHeight));
    x += kGripWidth + kSeparator;
    m_tool->move(int(std::lround(x)), centredY(kToolSide));
    x += kToolSide + kSeparator;
    m_mode->move(int(std::lround(x)), centredY(m_mode->height()));
    x += m_mode->width() + kSeparator;
    m_close->move(int(std::lround(x)), centredY(kCloseHeight));
}

void MiniToolbarPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = rect();
    // Half the height as corner radius makes both ends fully round.
    const double radius = kHeight / 2.0;
    const ToolbarLook& look = m_look;
    VisualEffectBackground::paintToolbarGlass(painter, bounds, radius, look);

    // Grip: three short capsules.
    const double gripTop = (kHeight - (3 * 2 + 2 * 3)) / 2.0;
    for (int i = 0; i < 3; ++i)
        painter.fillPath(ContinuousShape::capsule(QRectF(10, gripTop + i * 5, 14, 2)), look.ink(0.22));
    // Separators after the grip, the tool icon and the mode button.
    for (double x : {kGripWidth, double(m_tool->geometry().right() + 1), double(m_mode->geometry().right() + 1)})
        painter.fillRect(QRectF(x, 8, kSeparator, kHeight - 16), look.ink(0.08));

    // Painted after the plate and separators and before the accent line, so the line stays on top.
    ToolbarControl::paintControls(this, painter);

    // Accent line over the bottom edge.
    const QRectF accent(14, bounds.height() - 2 - 1, bounds.width() - 28, 1);
    const QPainterPath line = ContinuousShape::capsule(accent);
    DropShadow::paint(painter, line, QColor(0xE9, 0x45, 0x8C, 178), 6, QPointF(0, 1));
    painter.fillPath(line, miniGradient(look));
}
