/*
 * Builds a settings card: a vertical layout with the upper-cased heading first and then each child
 * given to addContent, all painted over a faint rounded panel.
 */
#include "ui/settings/SettingsCard.h"

#include "ui/BrandStyle.h"
#include "ui/settings/SettingsStyle.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SettingsCard::SettingsCard(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_layout(new QVBoxLayout(this))
{
    // Content sits 16 in from the panel's edge on every side.
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(12);
    QLabel* heading = SettingsStyle::label(displayedTitle(),
        BrandStyle::font(9, QFont::Bold, BrandStyle::Design::rounded, 1.2), SettingsStyle::white(0.35), this);
    // A fixed object name lets the heading be found among the card's children.
    heading->setObjectName(QStringLiteral("cardTitle"));
    m_layout->addWidget(heading);
    // Expanding horizontally makes the card fill the width of its column.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString SettingsCard::displayedTitle() const
{
    return m_title.toUpper();
}

void SettingsCard::addContent(QWidget* child)
{
    m_layout->addWidget(child);
}

void SettingsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SettingsStyle::paintRoundedPanel(
        painter, QRectF(rect()), 14, SettingsStyle::white(0.07), 0.8, SettingsStyle::white(0.1));
}
