#pragma once

#include "ui/ToolbarControl.h"

#include <QString>

class ToolbarLook;

// The face that tool and shape buttons share: a symbol on a rounded square, filled with the
// accent gradient and casting a coral shadow when selected.
class ToolFaceButton : public ToolbarControl {
    Q_OBJECT
public:
    static constexpr int kSide = 32;

    ToolFaceButton(const ToolbarLook& look, QWidget* parent);

    virtual bool isSelectedTool() const = 0;
    virtual QString symbolName() const = 0;

    void paintFace(QPainter& painter) override;
    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    const ToolbarLook& m_look;
};
