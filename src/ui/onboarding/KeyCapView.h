#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

// Draws one tutorial key of `width`, 58 high, centred on `centre`.
void paintTutorialKey(
    QPainter& painter, QPointF centre, double width, double fontSize, const QString& label, double pressed);

// A row of tutorial keys centred on `centre`, `spacing` apart: a one-character label gets the
// square key, a word ("Super", "Esc") the wide one, widened further if the word needs it. Key i
// is drawn `pressed(i)` down.
void paintTutorialKeyRow(QPainter& painter, QPointF centre, const QStringList& labels, double spacing,
    const std::function<double(int index)>& pressed);
// The width that row takes.
double tutorialKeyRowWidth(const QStringList& labels, double spacing);

// The tutorial's keyboard keys. A pressed key drops onto the brand gradient with a coral glow and
// shrinks a tenth. A key carries no motion of its own: `pressed` runs from 0 (up) to 1 (down), and
// the page that draws it animates it or not.
template <int Width, int FontSize> struct TutorialKeyCap {
    static constexpr double kKeyWidth = Width;
    static constexpr double kFontSize = FontSize;

    QString label;
    double pressed = 0;

    static QSizeF size() { return {kKeyWidth, 58}; }
    void paint(QPainter& painter, QPointF centre) const
    {
        paintTutorialKey(painter, centre, kKeyWidth, kFontSize, label, pressed);
    }
};

using KeyCapView = TutorialKeyCap<58, 22>;
// Wide enough for a word ("Esc").
using WideKeyCapView = TutorialKeyCap<82, 20>;
