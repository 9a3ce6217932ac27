#pragma once

#include "ui/settings/SettingsPage.h"

#include "render/ActiveRenderer.h"

class QLabel;

// Drawing assistance, the grid size, and the renderer that draws.
class DrawingContent final : public SettingsPage {
    Q_OBJECT
public:
    DrawingContent(SettingsStore& settings, const ActiveRenderer& renderer, QWidget* parent = nullptr);

    static QString rendererTitle(ActiveRenderer::Kind kind);
    QLabel* rendererLabel() const { return m_renderer; }

private:
    QLabel* m_renderer = nullptr;
};
