/*
 * Wraps the settings view in a frameless, translucent top-level window of the view's fixed size.
 * It closes on Escape or the platform's close shortcut, and it asks for a blur behind the glass
 * each time it is shown.
 */
#include "ui/settings/SettingsWindow.h"

#include "platform/WindowBlur.h"
#include "ui/VisualEffectBackground.h"
#include "ui/settings/SettingsView.h"

#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWindow>

SettingsWindow::SettingsWindow(
    PlatformServices& platform, ToolBindingsStore& bindings, const ActiveRenderer& renderer, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_view(new SettingsView(platform, bindings, renderer, this))
{
    setWindowTitle(QStringLiteral("Markora Settings"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(SettingsView::kSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void SettingsWindow::keyPressEvent(QKeyEvent* event)
{
    // Without a title bar, Escape and the usual close key close the window.
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Close)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const QPainterPath glass = VisualEffectBackground::shape(QRectF(rect()), 12);
    // The blur region is the same radius-12 rounded shape the view paints. It is flattened to an
    // integer polygon because QRegion takes one; this runs after the base showEvent.
    WindowBlur::request(windowHandle(), QRegion(glass.toFillPolygon().toPolygon()));
}
