// A stored bindings table that decodes encodes to a form that decodes to the same table, and
// encodes the same again.
#include "FuzzCheck.h"
#include "state/ToolBindingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto decoded = ToolBindingsStore::decode(bytes);
    if (!decoded)
        return 0;
    const QByteArray encoded = ToolBindingsStore::encode(*decoded);
    const auto again = ToolBindingsStore::decode(encoded);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *decoded);
    FUZZ_CHECK(ToolBindingsStore::encode(*again) == encoded);
    return 0;
}
