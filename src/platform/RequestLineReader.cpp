/*
 * Splits incoming bytes into trimmed request lines, carrying an unfinished line across calls and
 * stopping for good once a line exceeds the limit.
 */
#include "platform/RequestLineReader.h"

QList<QByteArray> RequestLineReader::feed(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    while (!m_stopped && !bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView piece = end < 0 ? bytes : bytes.first(end + 1);
        // The limit counts the line end: with a limit of 8, "abcdefg\n" passes and "abcdefgh\n"
        // stops the reader.
        if (m_partial.size() + piece.size() > m_maxLine) {
            m_stopped = true;
            m_partial.clear();
            break;
        }
        m_partial.append(piece);
        bytes = bytes.sliced(piece.size());
        if (end < 0)
            break;
        if (QByteArray line = m_partial.trimmed(); !line.isEmpty())
            lines.append(std::move(line));
        m_partial.clear();
    }
    return lines;
}
