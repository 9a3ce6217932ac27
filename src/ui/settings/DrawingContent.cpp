/*
 * Builds the drawing settings page from three cards: assistance switches, a grid-size slider and a
 * performance note. Switches and the slider come from SettingsPage's bound helpers, which tie each
 * control to a SettingKey. The slider's enabled state and opacity follow snapToGrid through an
 * onRefresh callback. The performance title follows the ActiveRenderer's kindChanged signal, so it
 * always names the renderer of the moment.
 */
#include "ui/settings/DrawingContent.h"

#include "ui/BrandStyle.h"
#include "ui/SymbolIcon.h"
#include "ui/settings/SettingsCard.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/SettingsSwitch.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// The bolt of the performance card, filled with the gradient.
class BoltIcon final : public QWidget {
public:
    BoltIcon() { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcon::paint(painter, QStringLiteral("bolt.fill"), QRectF(rect()), SettingsStyle::brandGradient(), 17);
    }
};

} // namespace

QString DrawingContent::rendererTitle(ActiveRenderer::Kind kind)
{
    switch (kind) {
    case ActiveRenderer::Kind::vector:
        return QStringLiteral("Vector rendering (QPainter)");
    case ActiveRenderer::Kind::gpu:
        return QStringLiteral("OpenGL-accelerated rendering");
    }
    // Reached only for a kind outside the two cases, and then the title is empty.
    return {};
}

DrawingContent::DrawingContent(SettingsStore& settings, const ActiveRenderer& renderer, QWidget* parent)
    : SettingsPage(settings, parent)
{
    SettingsCard* assistance = addCard(QStringLiteral("Drawing Assistance"));
    assistance->addContent(boundSwitch(QStringLiteral("Snap to Grid"), SettingKey::snapToGrid));
    assistance->addContent(boundSwitch(QStringLiteral("Straight Line Assist"), SettingKey::straightLineAssist));

    SettingsSliderRow* grid = boundSlider(
        QStringLiteral("Grid Size"), SliderSteps{10, 50, 5, 1, QStringLiteral("px"), 40}, SettingKey::gridSize);
    // QWidget::setGraphicsEffect takes ownership of the effect, and the effect is parented to the
    // row as well.
    auto* dim = new QGraphicsOpacityEffect(grid);
    grid->setGraphicsEffect(dim);
    // While snapping is off, the slider takes no input and is drawn at 40% opacity.
    onRefresh([this, grid, dim] {
        const bool snapping = this->settings().snapToGrid();
        grid->setEnabled(snapping);
        dim->setOpacity(snapping ? 1.0 : 0.4);
    });
    addCard(QStringLiteral("Grid Size"))->addContent(grid);

    auto* performance = new QWidget;
    auto* row = new QHBoxLayout(performance);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new BoltIcon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_renderer = SettingsStyle::label(
        rendererTitle(renderer.kind()), BrandStyle::font(12, QFont::Medium), SettingsStyle::labelColor());
    // The label is the connection's context, so the connection ends when the label is destroyed
    // and the lambda never reaches a deleted label.
    connect(&renderer, &ActiveRenderer::kindChanged, m_renderer,
        [this](ActiveRenderer::Kind kind) { m_renderer->setText(rendererTitle(kind)); });
    texts->addWidget(m_renderer);
    texts->addWidget(SettingsStyle::label(QStringLiteral("Optimised for HiDPI & 4K displays · < 10ms latency"),
        BrandStyle::font(11, QFont::Normal), SettingsStyle::white(0.45)));
    row->addLayout(texts);
    // The stretch keeps the icon and the texts against the left edge.
    row->addStretch(1);
    addCard(QStringLiteral("Performance"))->addContent(performance);
}
