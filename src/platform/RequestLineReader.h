#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Cuts what a later start sends into request lines. A line longer than the limit (its line end
// included) is not ours: the reader stops, and nothing after it counts.
class RequestLineReader {
public:
    explicit RequestLineReader(qsizetype maxLine)
        : m_maxLine(maxLine)
    {
    }

    // The complete lines in `bytes` and what came before, each without its line end and white
    // space; empty lines are dropped. Nothing once the reader has stopped.
    QList<QByteArray> feed(QByteArrayView bytes);
    bool stopped() const { return m_stopped; }

private:
    qsizetype m_maxLine;
    QByteArray m_partial;
    bool m_stopped = false;
};
