#pragma once

#include <QAbstractButton>

// The settings window's text button: filled with the brand gradient, or outlined in orange, or
// filled red when it destroys something (red wins over the outline). Dimmed while pressed.
class BrandButton final : public QAbstractButton {
    Q_OBJECT
public:
    BrandButton(const QString& text, bool outline, bool destructive, QWidget* parent = nullptr);

    bool outline() const { return m_outline; }
    bool destructive() const { return m_destructive; }

    enum class Look { gradientFill, orangeOutline, redFill };
    Look look() const;
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_outline;
    bool m_destructive;
};
