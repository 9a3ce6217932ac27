#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

// One line of text filled with the brand gradient across the text's own bounds.
class GradientText final : public QWidget {
    Q_OBJECT
public:
    GradientText(const QString& text, const QFont& font, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setCentred(bool centred) { m_centred = centred; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_centred = false;
};
