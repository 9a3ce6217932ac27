#pragma once

#include "ui/AnimatedValue.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class ToolbarLook;

// The tooltip's content: the control's title and, when it has a shortcut, one key cap per key
// of the shortcut, named as a PC keyboard prints it ("⌘⇧Z" gives Super, Shift and Z).
class TooltipBubble final : public QWidget {
    Q_OBJECT
public:
    TooltipBubble(const QString& title, const QString& keys, const ToolbarLook& look, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString keys() const { return m_keys; }
    // The caps' labels, in order; empty for absent or empty key text.
    static QStringList keyCaps(const QString& keys);

    QSize sizeHint() const override;
    // Plays the entrance (a spring from 0.92 to full size about the leading edge).
    void appear();
    double entranceScale() const { return m_scale.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_keys;
    QStringList m_caps;
    const ToolbarLook& m_look;
    AnimatedValue m_scale;
};
