// A colour text that parses gives a colour whose text is "#RRGGBB" in upper case, and that text
// parses back to itself.
#include "FuzzCheck.h"
#include "state/ColorHex.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto colour = colorFromHex(text);
    if (!colour)
        return 0;
    const QString hex = toHex(*colour);
    static const QRegularExpression form(QStringLiteral("^#[0-9A-F]{6}$"));
    FUZZ_CHECK(form.match(hex).hasMatch());
    const auto again = colorFromHex(hex);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(toHex(*again) == hex);
    return 0;
}
