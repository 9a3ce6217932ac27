/*
 * Feeds a RequestLineReader one chunk at a time and checks the lines it returns and whether it has
 * stopped: lines are cut across chunk borders, trimmed and blank ones dropped, an unended line is
 * held back, and nothing follows the first overlong line.
 */
#include "platform/RequestLineReader.h"

#include <gtest/gtest.h>

namespace {

TEST(RequestLineReader, CutsLinesAcrossChunksAndStopsAtTheFirstOverlongOne)
{
    const struct {
        const char* name;
        QList<QByteArray> chunks;
        QList<QByteArray> lines;
        bool stopped;
    } cases[] = {
        {"one line", {"toggle\n"}, {"toggle"}, false},
        {"split anywhere", {"tog", "gle", "\nqu", "it\n"}, {"toggle", "quit"}, false},
        {"blank and spaced", {"\n  \r\n", " set \r\n"}, {"set"}, false},
        {"no line end yet", {"toggle"}, {}, false},
        {"exactly the limit", {QByteArray(7, 'a') + '\n'}, {"aaaaaaa"}, false},
        {"one over", {QByteArray(8, 'a') + '\n'}, {}, true},
        {"over without a line end", {QByteArray(5, 'a'), QByteArray(4, 'a')}, {}, true},
        {"nothing after the overlong", {"ok\n", QByteArray(20, 'x') + "\nquit\n"}, {"ok"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a limit of 8, seven bytes and a newline pass, while eight plus a newline, or nine
        // with no newline yet, stop the reader.
        RequestLineReader reader(8);
        QList<QByteArray> lines;
        for (const QByteArray& chunk : c.chunks)
            lines += reader.feed(chunk);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(reader.stopped(), c.stopped);
    }
}

} // namespace
