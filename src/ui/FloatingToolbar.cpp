/*
 * Builds the vertical floating toolbar: a grip and minimise button, a mode button, captioned
 * groups of tool buttons, a colour palette with a custom colour well, and undo, redo, export and
 * clear buttons. The constructor creates every child, wires them to DrawingState and
 * InteractionModeManager signals, then fixes the widget at its natural size. layoutColumn does the
 * whole vertical layout in one pass. With place false it only measures the height for sizeHint;
 * with true it also moves children and records the divider and caption positions that paintEvent
 * draws. State changes arrive through updatePalette, updateHistory, updateMode and applyLook.
 */
#include "ui/FloatingToolbar.h"

#include "platform/WindowSystem.h"
#include "state/DrawingState.h"
#include "state/EditingCommands.h"
#include "state/ToolBindingsStore.h"
#include "ui/BrandStyle.h"
#include "ui/ColorSwatchButton.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/IconToolButton.h"
#include "ui/RegularToolButton.h"
#include "ui/ShapeToolButton.h"
#include "ui/SharedColorPanel.h"
#include "ui/SymbolIcon.h"
#include "ui/ToolTooltipModifier.h"
#include "ui/ToolUiInfo.h"
#include "ui/ToolbarLook.h"
#include "ui/VisualEffectBackground.h"
#include "ui/WindowDragHandle.h"

#include <QColorDialog>
#include <QConicalGradient>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

constexpr double kGripWidth = 22;
constexpr double kGripBar = 2.5;
constexpr double kGripGap = 3.5;
// Three 2.5-point bars with two 3.5-point gaps give 14.5 points, centred in the 28-point grip row.
constexpr double kGripHeight = 3 * kGripBar + 2 * kGripGap;
constexpr double kGripRow = 28;
constexpr double kModeTop = 6;
constexpr double kModeHeight = 34;
constexpr double kDividerPad = 4;
constexpr double kDividerLine = 0.8;
constexpr double kCaptionTop = 6;
constexpr double kCaptionBottom = 2;
constexpr double kGridSpacing = 4;
constexpr double kPaletteSpacing = 5;
constexpr double kWellSide = 16;

// Passed to animateTo whenever the mode changes.
const Spring kModeSpring{0.25, 0.75};

QFont captionFont()
{
    // Used by both layout and painting, so the measured caption height matches the drawn text.
    return BrandStyle::font(8, QFont::Bold, BrandStyle::Design::rounded, 1.2);
}

// The minimise button: a small dimmed circle with a minus, at the grip row's right edge.
class MinimizeButton final : public ToolbarControl {
public:
    MinimizeButton(const ToolbarLook& look, QWidget* parent)
        : ToolbarControl(parent, 140)
        , m_look(look)
    {
        setFixedSize(18, 18);
        setAccessibleName(QStringLiteral("Minimize"));
    }

    void paintFace(QPainter& painter) override
    {
        const double hover = hoverProgress();
        const QRectF face(0, 0, 18, 18);
        painter.setRenderHint(QPainter::Antialiasing);
        // At full hover the face grows by 15%. The translate-scale-translate keeps the centre
        // fixed.
        const double scale = lerp(1, 1.15, hover);
        painter.translate(face.center());
        painter.scale(scale, scale);
        painter.translate(-face.center());
        QPainterPath circle;
        circle.addEllipse(face);
        painter.fillPath(circle, m_look.ink(lerp(0.08, 0.18, hover)));
        SymbolIcon::paint(
            painter, QStringLiteral("minus"), face, m_look.label(lerp(0.35, 0.75, hover)), 9, SymbolWeight::semibold);
    }

private:
    const ToolbarLook& m_look;
};

// Shows the current mode; while hovered in draw mode it previews the mode it switches to.
class ModeButton final : public ToolbarControl {
public:
    ModeButton(InteractionModeManager& mode, const ToolbarLook& look, QWidget* parent)
        : ToolbarControl(parent, 180)
        , m_mode(mode)
        , m_look(look)
    {
        setAccessibleName(QStringLiteral("Mode"));
        connect(&mode, &InteractionModeManager::interactionModeChanged, this, &ModeButton::requestRepaint);
    }

    void paintFace(QPainter& painter) override
    {
        const double hover = hoverProgress();
        const bool draw = m_mode.currentMode() == InteractionMode::draw;
        painter.setRenderHint(QPainter::Antialiasing);
        // Cross-fades the resting and hovered faces. At hover 0.3 the resting face is drawn at
        // opacity 0.7 and the hovered one at 0.3; at either end only one face is painted.
        if (hover < 1) {
            painter.save();
            painter.setOpacity(1 - hover);
            paintLook(painter, draw, false);
            painter.restore();
        }
        if (hover > 0) {
            painter.save();
            painter.setOpacity(hover);
            paintLook(painter, draw, true);
            painter.restore();
        }
    }

private:
    void paintLook(QPainter& painter, bool draw, bool hovered)
    {
        const QRectF face(0, 0, width(), height());
        const QPainterPath shape = ContinuousShape::roundedRect(face, 10);
        const ToolbarLook& look = m_look;
        // The gradient shows only in draw mode when not hovered. Hover in draw mode shows the
        // Interact face, while interact mode shows the Interact face either way.
        const bool showsDraw = draw && !hovered;
        if (showsDraw) {
            painter.fillPath(shape, BrandStyle::brandGradient());
        } else {
            painter.fillPath(shape, look.ink(hovered ? 0.06 : 0.08));
            // The outer shape plus a copy inset by 0.8, filled odd-even, leaves only the 0.8-point
            // band as a border.
            QPainterPath ring = shape;
            ring.addPath(ContinuousShape::roundedRectInset(face, 10, 0.8));
            ring.setFillRule(Qt::OddEvenFill);
            painter.fillPath(ring, look.ink(0.15));
        }
        // White on the gradient; the look's ink on its own plate.
        const QColor content = showsDraw ? QColor(Qt::white) : look.label(hovered ? 0.7 : 1);
        const QString symbol = showsDraw ? QStringLiteral("pencil") : QStringLiteral("hand.point.up.left");
        const QString caption = showsDraw ? QStringLiteral("Draw") : QStringLiteral("Interact");
        const QFont font = BrandStyle::font(9, QFont::Bold);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(caption);
        const QSizeF symbolSize = SymbolIcon::size(symbol, 13, SymbolWeight::semibold);
        // The symbol, a 6-point gap and the caption are measured as one block so the pair is
        // centred together.
        const double total = symbolSize.width() + 6 + textWidth;
        double x = (face.width() - total) / 2;
        SymbolIcon::paint(
            painter, symbol, QRectF(x, 0, symbolSize.width(), face.height()), content, 13, SymbolWeight::semibold);
        x += symbolSize.width() + 6;
        painter.setFont(font);
        painter.setPen(content);
        painter.drawText(QRectF(x, 0, textWidth + 1, face.height()), Qt::AlignVCenter | Qt::AlignLeft, caption);
    }

    InteractionModeManager& m_mode;
    const ToolbarLook& m_look;
};

// The export menu's face.
class ExportMenuButton final : public ToolbarControl {
public:
    ExportMenuButton(const ToolbarLook& look, QWidget* parent)
        : ToolbarControl(parent, 120)
        , m_look(look)
    {
        setFixedSize(32, 32);
        setAccessibleName(QStringLiteral("Export canvas"));
    }

    void paintFace(QPainter& painter) override
    {
        const QRectF face(0, 0, 32, 32);
        const double hover = hoverProgress();
        paintHoverSquare(painter, face, hover, m_look);
        // The symbol brightens from 0.7 to full label strength as hover rises.
        SymbolIcon::paint(painter, QStringLiteral("square.and.arrow.up"), face, m_look.label(lerp(0.7, 1, hover)), 14);
    }

private:
    const ToolbarLook& m_look;
};

// The custom colour well: the drawing colour inside a ring of hues.
class ColorWellButton final : public ToolbarControl {
public:
    ColorWellButton(DrawingState& state, QWidget* parent)
        : ToolbarControl(parent, 120)
        , m_state(state)
    {
        setFixedSize(int(kWellSide), int(kWellSide));
        setAccessibleName(QStringLiteral("Custom color"));
        // The platform's plain help tag, not the custom bubble.
        setToolTip(QStringLiteral("Custom color"));
        connect(&state, &DrawingState::selectedColorChanged, this, &ColorWellButton::requestRepaint);
    }

    void paintFace(QPainter& painter) override
    {
        const QRectF face(0, 0, kWellSide, kWellSide);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.25);
        QConicalGradient hues(face.center(), 90);
        // Seven stops with i % 6 make the last stop hue 0 again, so the ring of hues closes
        // without a seam.
        for (int i = 0; i <= 6; ++i)
            hues.setColorAt(i / 6.0, QColor::fromHsvF(float(i % 6) / 6.0f, 0.75f, 1.0f));
        QPainterPath outer;
        outer.addEllipse(face);
        painter.fillPath(outer, hues);
        QPainterPath inner;
        // Inset by 3 points, the drawing colour leaves a 3-point ring of hues around it.
        inner.addEllipse(face.adjusted(3, 3, -3, -3));
        QColor color = m_state.selectedColor();
        // The drawing colour is shown fully opaque, whatever its alpha.
        color.setAlpha(255);
        painter.fillPath(inner, color);
    }

private:
    DrawingState& m_state;
};

} // namespace

const std::array<QColor, 12>& FloatingToolbar::paletteColors()
{
    // Twelve colours, laid out by layoutColumn in three rows of four.
    static const std::array<QColor, 12> colors{QColor(Qt::white), QColor(0x9C, 0xA3, 0xAF), QColor(0xF4, 0x64, 0x4D),
        QColor(0xFF, 0x8C, 0x42), QColor(0xE9, 0x45, 0x8C), QColor(0xFF, 0xD1, 0x66), QColor(0x4F, 0xAC, 0xFE),
        QColor(0xA7, 0x8B, 0xFA), QColor(0x34, 0xD3, 0x99), QColor(0xF4, 0x72, 0xB6), QColor(0x1E, 0x1B, 0x4B),
        QColor(0x11, 0x18, 0x27)};
    return colors;
}

const QList<DrawingTool>& FloatingToolbar::drawTools()
{
    static const QList<DrawingTool> tools{DrawingTool::pen, DrawingTool::highlighter, DrawingTool::marker,
        DrawingTool::blurBrush, DrawingTool::eraser, DrawingTool::text, DrawingTool::laserPointer,
        DrawingTool::spotlight, DrawingTool::dotPen, DrawingTool::cutMove};
    return tools;
}

const QList<DrawingTool>& FloatingToolbar::lineTools()
{
    static const QList<DrawingTool> tools{DrawingTool::arrow, DrawingTool::line};
    return tools;
}

// The fillable tools, each offered filled and outlined.
const QList<DrawingTool>& FloatingToolbar::shapeTools()
{
    // Built once, in kDrawingTools order.
    static const QList<DrawingTool> tools = [] {
        QList<DrawingTool> list;
        for (const DrawingToolInfo& info : kDrawingTools)
            if (info.fillable)
                list.append(info.tool);
        return list;
    }();
    return tools;
}

bool FloatingToolbar::disablesPalette(DrawingTool tool)
{
    // Tools whose UI info says they do not use the palette disable the swatches and the well.
    return !toolUiInfo(tool).usesPalette;
}

FloatingToolbar::FloatingToolbar(WindowSystem& windows, DrawingState& drawingState,
    InteractionModeManager& interactionMode, const ToolbarLook& look, ToolTooltipController& tooltips, QWidget* parent)
    : QWidget(parent)
    , m_windows(windows)
    , m_drawingState(drawingState)
    , m_interactionMode(interactionMode)
    , m_look(look)
    , m_keyText([](DrawingTool tool) { return ToolBindingsStore::defaults().value(tool); })
    , m_accentBar(interactionMode.currentMode() == InteractionMode::draw ? 0 : 1, this)
{
    // The glass background has rounded corners, so the area outside them must stay transparent.
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("FloatingToolbar"));

    m_grip = new WindowDragHandle(this);
    auto* minimize = new MinimizeButton(look, this);
    m_minimize = minimize;
    connect(
        minimize, &QAbstractButton::clicked, this, [this] { m_interactionMode.switchTo(InteractionMode::interact); });
    // From draw mode the mode key minimizes.
    const QString modeKeys = commandKeyText(EditingCommand::toggleMode);
    toolTooltip(minimize, look, tooltips, QStringLiteral("Minimize"), modeKeys);

    m_mode = new ModeButton(interactionMode, look, this);
    connect(m_mode, &QAbstractButton::clicked, this, [this] { m_interactionMode.toggleMode(); });
    toolTooltip(
        m_mode, look, tooltips, [this] { return modeButtonTooltip(); }, [modeKeys] { return modeKeys; });

    // Reads m_keyText at each call rather than copying it, so a later m_keyText reaches buttons
    // already built. An empty function gives empty text.
    const ToolKeyText keys = [this](DrawingTool tool) { return m_keyText ? m_keyText(tool) : QString(); };
    // Exactly two buttons, since layoutColumn reads m_selectRow[0] and [1].
    for (DrawingTool tool : {DrawingTool::select, DrawingTool::cursor})
        m_selectRow.append(new RegularToolButton(tool, drawingState, keys, look, tooltips, this));
    for (DrawingTool tool : drawTools())
        m_drawButtons.append(new RegularToolButton(tool, drawingState, keys, look, tooltips, this));
    for (DrawingTool tool : lineTools())
        m_lineButtons.append(new RegularToolButton(tool, drawingState, keys, look, tooltips, this));
    // Each shape tool gives an outlined then a filled button, so grid puts the pair side by side
    // in one row.
    for (DrawingTool tool : shapeTools()) {
        m_shapeButtons.append(new ShapeToolButton(tool, false, drawingState, look, tooltips, this));
        m_shapeButtons.append(new ShapeToolButton(tool, true, drawingState, look, tooltips, this));
    }
    for (const QColor& color : paletteColors())
        m_swatches.append(new ColorSwatchButton(color, drawingState, look, this));
    m_colorWell = new ColorWellButton(drawingState, this);
    connect(m_colorWell, &QAbstractButton::clicked, this, &FloatingToolbar::openColorDialog);

    const QColor white(Qt::white);
    m_undo = new IconToolButton(
        QStringLiteral("arrow.uturn.backward"), white, commandTitle(EditingCommand::undo),
        commandKeyText(EditingCommand::undo), [this] { m_drawingState.undo(); }, look, tooltips, this);
    m_redo = new IconToolButton(
        QStringLiteral("arrow.uturn.forward"), white, commandTitle(EditingCommand::redo),
        commandKeyText(EditingCommand::redo), [this] { m_drawingState.redo(); }, look, tooltips, this);

    m_export = new ExportMenuButton(look, this);
    toolTooltip(m_export, look, tooltips, QStringLiteral("Export canvas"));
    m_exportMenu = new QMenu(this);
    const std::array<std::pair<const char*, ExportFormat>, 3> items{{{"Export as PNG", ExportFormat::png},
        {"Export as PDF", ExportFormat::pdf}, {"Export as JPEG", ExportFormat::jpeg}}};
    for (const auto& [title, format] : items) {
        QAction* action = m_exportMenu->addAction(QString::fromUtf8(title));
        // A copy for the lambda, which outlives the loop.
        const ExportFormat chosen = format;
        connect(action, &QAction::triggered, this, [this, chosen] { exportCanvas(chosen); });
    }
    // Must run after the menu entries exist, since it enables or disables them.
    setExportHandler({});
    connect(m_export, &QAbstractButton::clicked, this,
        [this] { m_exportMenu->popup(m_export->mapToGlobal(QPoint(0, m_export->height()))); });

    // A shorter title than the command's: the bubble sits beside the button it names.
    m_clear = new IconToolButton(
        QStringLiteral("trash"), look.alert(), QStringLiteral("Clear all"), commandKeyText(EditingCommand::clearAll),
        [this] { m_drawingState.clearAll(); }, look, tooltips, this);

    connect(&drawingState, &DrawingState::selectedToolChanged, this, &FloatingToolbar::updatePalette);
    connect(&drawingState, &DrawingState::historyChanged, this, &FloatingToolbar::updateHistory);
    connect(&drawingState, &DrawingState::liftedCoversChanged, this, &FloatingToolbar::updateHistory);
    // The stroke being drawn changes the drawing with every point but never what can be undone.
    connect(&drawingState, &DrawingState::elementsChanged, this, [this](ElementsChange change) {
        if (change != ElementsChange::previewChanged)
            updateHistory();
    });
    connect(&interactionMode, &InteractionModeManager::interactionModeChanged, this, &FloatingToolbar::updateMode);
    // Keeps an open colour dialog in step with colours set elsewhere. The blocker stops the
    // dialog's change signal from writing the colour back to the state.
    connect(&drawingState, &DrawingState::selectedColorChanged, this, [this](const QColor& color) {
        if (m_colorDialog && m_colorDialog->currentColor() != color) {
            const QSignalBlocker blocker(m_colorDialog);
            m_colorDialog->setCurrentColor(color);
        }
    });
    // Each step of the accent animation repaints the toolbar.
    connect(&m_accentBar, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&look, &ToolbarLook::lookChanged, this, &FloatingToolbar::applyLook);
    // Runs after every child exists, since applyLook touches the menu, the clear button and the
    // undo and redo buttons.
    applyLook();

    updatePalette();
    updateHistory();
    // sizeHint measures with layoutColumn(false); the fixed size is set first, then the children
    // are placed for real.
    const QSize natural = sizeHint();
    setFixedSize(natural);
    layoutColumn(true);
}

FloatingToolbar::~FloatingToolbar() = default;

void FloatingToolbar::setExportHandler(ExportHandler handler)
{
    m_exportHandler = std::move(handler);
    // Until an export service is handed in the entries are shown but inactive.
    for (QAction* action : m_exportMenu->actions())
        action->setEnabled(bool(m_exportHandler));
}

QSizeF FloatingToolbar::exportSize() const
{
    // A screen-size provider, when set, overrides the primary screen. An invalid or empty answer
    // goes to the fallback size, not to the screen.
    if (m_screenSize) {
        if (const std::optional<QSizeF> size = m_screenSize(); size && size->isValid() && !size->isEmpty())
            return *size;
        return kFallbackExportSize;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return QSizeF(screen->geometry().size());
    return kFallbackExportSize;
}

void FloatingToolbar::exportCanvas(ExportFormat format)
{
    // With no handler an export request does nothing.
    if (m_exportHandler)
        m_exportHandler(format, exportSize());
}

QString FloatingToolbar::modeButtonTooltip() const
{
    const bool draw = m_interactionMode.currentMode() == InteractionMode::draw;
    return QStringLiteral("Switch to ") + (draw ? QStringLiteral("Interact") : QStringLiteral("Draw"))
        + QStringLiteral(" mode");
}

RegularToolButton* FloatingToolbar::toolButton(DrawingTool tool) const
{
    // Covers the select, draw and line rows only. Shape buttons are found with shapeButton, and
    // nullptr means no such tool.
    for (const QList<RegularToolButton*>* group : {&m_selectRow, &m_drawButtons, &m_lineButtons})
        for (RegularToolButton* button : *group)
            if (button->tool() == tool)
                return button;
    return nullptr;
}

ShapeToolButton* FloatingToolbar::shapeButton(DrawingTool tool, bool filled) const
{
    for (ShapeToolButton* button : m_shapeButtons)
        if (button->tool() == tool && button->filled() == filled)
            return button;
    return nullptr;
}

void FloatingToolbar::openColorDialog()
{
    // Created once. Later calls reuse the panel, so the connection below is made only once.
    if (!m_colorDialog) {
        // Writes the colour as it changes.
        m_colorDialog = SharedColorPanel::panel(m_windows);
        connect(m_colorDialog, &QColorDialog::currentColorChanged, this, [this](const QColor& color) {
            if (color.isValid())
                m_drawingState.setSelectedColor(color);
        });
    }
    {
        // Loading the state's colour into the panel must not echo back as a change.
        const QSignalBlocker blocker(m_colorDialog);
        m_colorDialog->setCurrentColor(m_drawingState.selectedColor());
    }
    // willShow and didShow bracket the show and raise, each only when the panel has a native
    // window.
    if (QWindow* handle = m_colorDialog->windowHandle())
        m_windows.willShow(handle);
    m_colorDialog->show();
    m_colorDialog->raise();
    if (QWindow* handle = m_colorDialog->windowHandle())
        m_windows.didShow(handle);
}

void FloatingToolbar::updatePalette()
{
    // The palette follows the selected tool. Disabled swatches and well still repaint through
    // update.
    m_paletteEnabled = !disablesPalette(m_drawingState.selectedTool());
    for (ColorSwatchButton* swatch : m_swatches)
        swatch->setEnabled(m_paletteEnabled);
    m_colorWell->setEnabled(m_paletteEnabled);
    update();
}

void FloatingToolbar::updateHistory()
{
    // An unavailable action is dimmed below the readable line on purpose: it reads as off.
    const QColor available = m_look.label(1);
    const QColor unavailable = m_look.ink(0.2);
    const bool canUndo = m_drawingState.canUndo();
    const bool canRedo = m_drawingState.canRedo();
    // A move of the selection changes the drawing with every pointer event; the buttons rarely.
    if (m_shownHistory == std::pair(canUndo, canRedo))
        return;
    m_shownHistory = std::pair(canUndo, canRedo);
    m_undo->setEnabled(canUndo);
    m_undo->setTint(canUndo ? available : unavailable);
    m_redo->setEnabled(canRedo);
    m_redo->setTint(canRedo ? available : unavailable);
}

void FloatingToolbar::applyLook()
{
    // The menu is a window of its own: it takes the look through its style sheet.
    m_exportMenu->setStyleSheet(m_look.menuStyleSheet());
    m_clear->setTint(m_look.alert());
    updateHistory();
    update();
}

void FloatingToolbar::updateMode()
{
    // 0 in draw mode and 1 otherwise; paintEvent shows the bar only above 0.001.
    m_accentBar.animateTo(m_interactionMode.currentMode() == InteractionMode::draw ? 0 : 1, kModeSpring);
    update();
}

QSize FloatingToolbar::sizeHint() const
{
    // A measuring pass that places nothing. It still writes m_gripY, which depends only on
    // constants.
    const double height = const_cast<FloatingToolbar*>(this)->layoutColumn(false);
    return QSize(int(std::ceil(kColumnWidth + 2 * kPaddingX)), int(std::ceil(height)));
}

void FloatingToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutColumn(true);
}

double FloatingToolbar::layoutColumn(bool place)
{
    const double left = kPaddingX;
    const double centre = left + kColumnWidth / 2;
    const double captionHeight = QFontMetricsF(captionFont()).height();
    double y = kPaddingY;
    // Rounds to whole pixels and does nothing while only measuring.
    const auto put = [place](QWidget* widget, double x, double top) {
        if (place)
            widget->move(int(std::lround(x)), int(std::lround(top)));
    };
    if (place) {
        m_dividers.clear();
        m_captions.clear();
    }
    // Records the line kDividerPad below the current y. Each divider advances 2 × 4 + 0.8 = 8.8
    // points.
    const auto divider = [&] {
        if (place)
            m_dividers.append(y + kDividerPad);
        y += 2 * kDividerPad + kDividerLine;
    };
    // Each caption advances 6 points plus the font height plus 2.
    const auto caption = [&](const char* text) {
        if (place)
            m_captions.append({y + kCaptionTop, QString::fromUtf8(text)});
        y += kCaptionTop + captionHeight + kCaptionBottom;
    };
    // Two 32-point cells with a 4-point gap make a 68-point row centred on the column. A null
    // second widget leaves only the left cell filled.
    const auto pair = [&](QWidget* first, QWidget* second) {
        const double rowWidth = 2 * 32 + kGridSpacing;
        put(first, centre - rowWidth / 2, y);
        if (second)
            put(second, centre - rowWidth / 2 + 32 + kGridSpacing, y);
        y += 32;
    };
    // Pairs buttons row by row with 4 points between rows. Ten draw tools give five rows, 5 × 32 +
    // 4 × 4 = 176 points.
    const auto grid = [&](const auto& buttons) {
        for (qsizetype i = 0; i < buttons.size(); i += 2) {
            if (i > 0)
                y += kGridSpacing;
            pair(buttons[i], i + 1 < buttons.size() ? buttons[i + 1] : nullptr);
        }
    };

    // Grip row: the grip in the middle, the minimise button at the right edge.
    m_gripY = y + (kGripRow - kGripHeight) / 2;
    if (place) {
        m_grip->setGeometry(int(std::lround(centre - kGripWidth / 2)), int(std::floor(m_gripY)), int(kGripWidth),
            int(std::ceil(kGripHeight)));
        put(m_minimize, left + kColumnWidth - 18, y + (kGripRow - 18) / 2);
    }
    y += kGripRow;
    y += kModeTop;
    if (place)
        m_mode->setGeometry(int(left), int(std::lround(y)), int(kColumnWidth), int(kModeHeight));
    y += kModeHeight;
    divider();
    caption("DRAW");
    pair(m_selectRow[0], m_selectRow[1]);
    grid(m_drawButtons);
    divider();
    caption("LINES");
    grid(m_lineButtons);
    divider();
    caption("SHAPES");
    grid(m_shapeButtons);
    divider();

    // Palette: three rows of four swatches, then the colour well.
    y += kPaletteSpacing;
    // 4 × 14 + 3 × 5 = 71 points. Twelve swatches fill rows at y, y + 19 and y + 38.
    const double rowWidth = 4 * ColorSwatchButton::kSide + 3 * kPaletteSpacing;
    for (qsizetype i = 0; i < m_swatches.size(); ++i) {
        const qsizetype column = i % 4;
        if (column == 0 && i > 0)
            y += ColorSwatchButton::kSide + kPaletteSpacing;
        put(m_swatches[i], centre - rowWidth / 2 + double(column) * (ColorSwatchButton::kSide + kPaletteSpacing), y);
    }
    // Steps past the last swatch row plus spacing and one extra point before the well.
    y += ColorSwatchButton::kSide + kPaletteSpacing + 1;
    put(m_colorWell, centre - kWellSide / 2, y);
    y += kWellSide + kPaletteSpacing;
    divider();
    pair(m_undo, m_redo);
    pair(m_export, m_clear);
    // The bottom padding is included; sizeHint rounds the total up.
    return y + kPaddingY;
}

void FloatingToolbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = rect();
    const ToolbarLook& look = m_look;
    VisualEffectBackground::paintToolbarGlass(painter, bounds, kCornerRadius, look);
    painter.save();
    // The clip keeps the grip, dividers and captions inside the glass outline. It is restored
    // before the controls are painted.
    painter.setClipPath(VisualEffectBackground::shape(bounds, kCornerRadius));

    const double centre = kPaddingX + kColumnWidth / 2;
    // Three bars, each 6 points below the last, starting at m_gripY.
    for (int i = 0; i < 3; ++i) {
        const QRectF bar(centre - kGripWidth / 2, m_gripY + i * (kGripBar + kGripGap), kGripWidth, kGripBar);
        painter.fillPath(ContinuousShape::capsule(bar), look.ink(0.25));
    }
    for (double y : m_dividers)
        painter.fillRect(QRectF(kPaddingX, y, kColumnWidth, kDividerLine), look.ink(0.08));
    painter.setFont(captionFont());
    painter.setPen(look.label(0.35));
    const double captionHeight = QFontMetricsF(captionFont()).height();
    for (const Caption& caption : m_captions)
        painter.drawText(
            QRectF(kPaddingX, caption.y, kColumnWidth, captionHeight), Qt::AlignLeft | Qt::AlignVCenter, caption.text);
    painter.restore();

    ToolbarControl::paintControls(this, painter);

    // The accent bar along the bottom edge, shown whenever the mode is not draw.
    if (const double accent = m_accentBar.value(); accent > 0.001) {
        painter.save();
        // A 3-point bar, 2 points above the bottom edge and inset 10 points at each side.
        const QRectF bar(10, bounds.height() - 2 - 3, bounds.width() - 20, 3);
        const double scale = lerp(0.6, 1, accent);
        painter.setOpacity(std::clamp(accent, 0.0, 1.0));
        // Scales about the bar's bottom centre from 0.6 to 1, so it grows up and outwards as it
        // fades in.
        painter.translate(bar.center().x(), bar.bottom());
        painter.scale(scale, scale);
        painter.translate(-bar.center().x(), -bar.bottom());
        const QPainterPath shape = ContinuousShape::capsule(bar);
        // The shadow goes down first, 2 points lower, so the gradient fill sits on top of it.
        DropShadow::paint(painter, shape, QColor(0xE9, 0x45, 0x8C, 230), 10, QPointF(0, 2));
        painter.fillPath(shape, BrandStyle::brandGradient());
        painter.restore();
    }
}
