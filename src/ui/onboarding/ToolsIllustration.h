#pragma once

#include "ui/AnimatedValue.h"
#include "ui/onboarding/OnboardingIllustration.h"

#include <QPicture>

#include <array>
#include <memory>

// The last page: six tool tiles whose selection moves from tile to tile while a strip below draws
// a sample stroke of the selected tool, over and over while the page shows.
class ToolsIllustration final : public OnboardingIllustration {
    Q_OBJECT
public:
    struct Tool {
        const char* icon;
        const char* name;
    };
    static constexpr std::array<Tool, 6> tools{{
        {"pencil.tip", "Pen"},
        {"highlighter", "Highlighter"},
        {"paintbrush.fill", "Marker"},
        {"eraser", "Eraser"},
        {"text.cursor", "Text"},
        {"arrow.up.right", "Arrow"},
    }};
    static constexpr QSizeF kPreviewSize{200, 44};

    explicit ToolsIllustration(Scheduler& scheduler, QWidget* parent = nullptr);
    ~ToolsIllustration() override;

    int selectedIndex() const { return m_selectedIndex; }
    double progress() const { return m_progress.value(); }
    // 0 to 1 as the tile is drawn now.
    double tileSelection(int index) const { return m_tiles[size_t(index)]->value(); }

    // The sample stroke of tool `index` drawn to `progress` in the 200 × 44 box, origin at its
    // top-left corner; empty for an index outside the table.
    static QPicture toolPreview(int index, double progress);

    void paintIllustration(QPainter& painter) override;
    QRectF motionArea() const override;

private:
    void select(int index);
    // Repaints the part that moves: the tiles, or the strip's stroke.
    void updateTiles();
    void updatePreview();

    int m_selectedIndex = 0;
    int m_previousIndex = -1;
    AnimatedValue m_progress;
    AnimatedValue m_crossFade;
    std::array<std::unique_ptr<AnimatedValue>, 6> m_tiles;
};
