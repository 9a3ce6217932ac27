/*
 * A swatch button that opens a colour dialog on click. The dialog is built on first use and stays
 * open without blocking. Each valid colour chosen in it is reported. setColor updates the swatch
 * and any open dialog.
 */
#include "ui/settings/SettingsColorWell.h"

#include "ui/ContinuousShape.h"
#include "ui/settings/SettingsStyle.h"

#include <QColorDialog>
#include <QPainter>

SettingsColorWell::SettingsColorWell(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Pen Color"));
    connect(this, &QAbstractButton::clicked, this, &SettingsColorWell::openPicker);
}

void SettingsColorWell::setColor(const QColor& color)
{
    m_color = color;
    // Blocking the dialog's signals stops a colour set from outside from coming back as
    // colorPicked. The comparison skips a dialog that already shows that colour.
    if (m_picker && m_picker->currentColor() != color) {
        const QSignalBlocker blocker(m_picker.data());
        m_picker->setCurrentColor(color);
    }
    update();
}

void SettingsColorWell::openPicker()
{
    // The dialog deletes itself on close, and the QPointer then reads null. The next click builds
    // a new dialog starting from the current colour.
    if (!m_picker) {
        m_picker = new QColorDialog(m_color, window());
        m_picker->setAttribute(Qt::WA_DeleteOnClose);
        m_picker->setPalette(SettingsStyle::darkPalette());
        m_picker->setWindowTitle(QStringLiteral("Colors"));
        // A desktop's own dialog would want GLib's event loop, which Markora does not run.
        m_picker->setOptions(
            QColorDialog::ShowAlphaChannel | QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        connect(m_picker.data(), &QColorDialog::currentColorChanged, this, [this](const QColor& picked) {
            if (picked.isValid())
                emit colorPicked(picked);
        });
    }
    // A click while the dialog is open only brings it to the front.
    m_picker->show();
    m_picker->raise();
    m_picker->activateWindow();
}

void SettingsColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.75);
    // The half-pixel inset lands the panel's edge on whole pixels. The colour fill sits 4 further
    // inside that frame.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    SettingsStyle::paintRoundedPanel(painter, frame, 5, SettingsStyle::white(0.1), 1, SettingsStyle::white(0.22));
    painter.fillPath(ContinuousShape::roundedRect(frame.adjusted(4, 4, -4, -4), 2.5), m_color);
}
