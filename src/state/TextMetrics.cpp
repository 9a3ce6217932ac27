/*
 * Counts grapheme clusters by stepping Qt's boundary finder; each boundary after the start ends
 * one cluster.
 */
#include "state/TextMetrics.h"

#include <QTextBoundaryFinder>

qsizetype graphemeCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}
