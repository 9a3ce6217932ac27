#include "ui/SharedColorPanel.h"

#include "platform/WindowSystem.h"

#include <QColorDialog>
#include <QWindow>

QColorDialog* SharedColorPanel::panel(WindowSystem& windows)
{
    static QColorDialog* shared = nullptr;
    if (!shared) {
        // A dialog, not a tool window: some window managers hide the tool windows of programs
        // that lost the focus, and the focus is on a canvas while the panel is in use.
        shared = new QColorDialog;
        shared->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
        shared->setOptions(
            QColorDialog::ShowAlphaChannel | QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        shared->setWindowTitle(QStringLiteral("Colors"));
        shared->setModal(false);
        shared->winId();
        windows.prepare(shared->windowHandle(), WindowRole::normal);
    }
    return shared;
}
