/*
 * One line of text, painted by filling its glyph outline with the brand gradient. The widget
 * ignores the mouse and sizes itself to its text. setText asks for a new layout and a repaint, and
 * paintEvent reads m_centred each time it draws.
 */
#include "ui/settings/GradientText.h"

#include "ui/settings/SettingsStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

GradientText::GradientText(const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GradientText::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

QSize GradientText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The advance is rounded up, then 2 px are added: an 80.3 px text asks for 83 px.
    return {int(std::ceil(metrics.horizontalAdvance(m_text))) + 2, int(std::ceil(metrics.height()))};
}

void GradientText::paintEvent(QPaintEvent*)
{
    const QFontMetricsF metrics(font());
    const double width = metrics.horizontalAdvance(m_text);
    double x = 0;
    if (m_centred)
        x = (this->width() - width) / 2;
    QPainterPath path;
    // Baseline: the line box sits in the vertical middle, its top at (height − line height) / 2,
    // and the baseline lies one ascent below that.
    path.addText(QPointF(x, (height() - metrics.height()) / 2 + metrics.ascent()), font(), m_text);
    // The gradient spans the text's line box, not the glyphs' ink.
    QLinearGradient gradient = SettingsStyle::brandGradient();
    gradient.setCoordinateMode(QGradient::LogicalMode);
    gradient.setStart(x, 0);
    // Logical mode uses widget pixels, so the gradient runs from the text's left edge at the top
    // to its right edge at the widget's bottom.
    gradient.setFinalStop(x + width, height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, gradient);
}
