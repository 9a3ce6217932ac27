// The socket's line reader, fed the stream in chunks of any size, gives exactly the lines a
// whole-stream reading gives, and stops at the same overlong line.
#include "FuzzCheck.h"
#include "platform/RequestLineReader.h"

namespace {

constexpr qsizetype kMaxLine = 64;

// The result of a whole-stream reading: the lines taken, and whether an overlong line ended the
// reading.
struct Reading {
    QList<QByteArray> lines;
    bool stopped = false;
};

// Reference reader. A line runs up to and including its '\n' and must be at most kMaxLine bytes
// long. It is trimmed, and blank lines are dropped. An unterminated tail yields no line, but if it
// is already longer than 64 bytes it still stops the reading.
Reading wholeStream(const QByteArray& stream)
{
    Reading r;
    qsizetype start = 0;
    while (start < stream.size()) {
        const qsizetype end = stream.indexOf('\n', start);
        const qsizetype length = (end < 0 ? stream.size() : end + 1) - start;
        if (length > kMaxLine) {
            r.stopped = true;
            break;
        }
        if (end < 0)
            break;
        if (const QByteArray line = stream.mid(start, length).trimmed(); !line.isEmpty())
            r.lines.append(line);
        start = end + 1;
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the chunk size from 1 to 80 (a first byte of 200 gives 200 % 80 + 1 =
    // 41), and the remaining bytes form the stream.
    const qsizetype chunk = 1 + data[0] % 80;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    RequestLineReader reader(kMaxLine);
    QList<QByteArray> lines;
    // The last chunk is cut short at the end of the stream.
    for (qsizetype at = 0; at < stream.size(); at += chunk)
        lines += reader.feed(QByteArrayView(stream).sliced(at, std::min(chunk, stream.size() - at)));
    const Reading expected = wholeStream(stream);
    FUZZ_CHECK(lines == expected.lines);
    FUZZ_CHECK(reader.stopped() == expected.stopped);
    for (const QByteArray& line : lines)
        FUZZ_CHECK(line.size() < kMaxLine && !line.contains('\n') && !line.isEmpty());
    return 0;
}
