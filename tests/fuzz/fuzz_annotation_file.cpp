// What decodes encodes back the same: decode, encode, decode again, and the second encoding is
// the first byte for byte.
#include "FuzzCheck.h"
#include "state/AnnotationFile.h"

#include <QTimeZone>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
    const auto decoded = AnnotationFile::decode(bytes, now);
    if (!decoded)
        return 0;
    const QByteArray encoded = AnnotationFile::encode(*decoded);
    const auto again = AnnotationFile::decode(encoded, now);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(AnnotationFile::encode(*again) == encoded);
    for (const DrawingElement& e : *again)
        FUZZ_CHECK(!e->points.isEmpty());
    return 0;
}
