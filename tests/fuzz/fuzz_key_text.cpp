// A key text that parses names one table key; written back in either order it parses to the same
// combination. A text naming a key the table lacks never parses.
#include "FuzzCheck.h"
#include "state/KeyText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto parsed = KeyText::parse(text);
    if (KeyText::namesUnknownKey(text))
        FUZZ_CHECK(!parsed.has_value());
    if (!parsed)
        return 0;
    FUZZ_CHECK(KeyText::keyPart(text).toUcs4().size() == 1);
    const QString key = QString(QLatin1Char(parsed->key));
    for (const QString& written :
        {KeyText::forHotkey(parsed->modifiers, key), KeyText::forBinding(parsed->modifiers, key)}) {
        const auto again = KeyText::parse(written);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(again->modifiers == parsed->modifiers);
        FUZZ_CHECK(again->key == parsed->key);
        FUZZ_CHECK(again->code == parsed->code);
    }
    return 0;
}
