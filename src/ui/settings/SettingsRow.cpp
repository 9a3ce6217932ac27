/*
 * Lays out one card line: the label at the left, then a stretch that pushes the control to the
 * right edge. Both are centred vertically. Adding the control to the layout reparents it to the
 * row.
 */
#include "ui/settings/SettingsRow.h"

#include "ui/BrandStyle.h"
#include "ui/settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>

SettingsRow::SettingsRow(const QString& label, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_trailing(trailing)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        SettingsStyle::label(label, BrandStyle::font(13, QFont::Normal), SettingsStyle::white(0.85), this), 0,
        Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(trailing, 0, Qt::AlignVCenter);
}
