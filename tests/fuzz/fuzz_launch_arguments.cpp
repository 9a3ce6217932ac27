// Arguments (NUL-separated) that parse name one request, whose word travels to the running
// program and back unchanged; everything else is refused, never half-taken.
#include "FuzzCheck.h"
#include "app/LaunchArguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList arguments;
    if (!bytes.isEmpty())
        for (const QByteArray& part : bytes.split('\0'))
            arguments.append(QString::fromUtf8(part));
    const auto request = LaunchArguments::parse(arguments);
    // The word the socket carries, read back by the running program.
    const auto fromWord = LaunchArguments::fromWord(bytes);
    if (fromWord)
        FUZZ_CHECK(LaunchArguments::word(*fromWord) == bytes);
    if (!request)
        return 0;
    FUZZ_CHECK(arguments.size() <= 1);
    const QByteArray word = LaunchArguments::word(*request);
    FUZZ_CHECK(LaunchArguments::fromWord(word) == request);
    if (!arguments.isEmpty())
        FUZZ_CHECK(LaunchArguments::parse({QStringLiteral("--") + QString::fromLatin1(word)}) == request);
    return 0;
}
