#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>

// Counts the paint events of the widgets it is installed on, and those of more than one
// rectangle, each painted apart.
class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (static_cast<QPaintEvent*>(event)->region().rectCount() > 1)
                ++fragmented;
        }
        return false;
    }
    qint64 paints = 0;
    qint64 fragmented = 0;
};
