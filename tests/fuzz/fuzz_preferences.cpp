// Loading never changes what is on disk: a readable file stays where it is, untouched; any
// other is set aside byte for byte and the store starts empty.
#include "FuzzCheck.h"
#include "platform/JsonFilePreferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (silenceQtMessages(), true);
    (void)silenced;
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QDir folder(dir.path());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        folder.remove(name);
    const QString path = folder.filePath(QStringLiteral("preferences.json"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    JsonFilePreferences preferences(dir.path());
    const QStringList aside = folder.entryList({QStringLiteral("preferences.json.unreadable-*")}, QDir::Files);
    const auto contentOf = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    if (QFile::exists(path)) {
        FUZZ_CHECK(aside.isEmpty());
        FUZZ_CHECK(contentOf(path) == bytes);
    } else {
        FUZZ_CHECK(aside.size() == 1);
        FUZZ_CHECK(contentOf(folder.filePath(aside.first())) == bytes);
        FUZZ_CHECK(!preferences.storedValue(QStringLiteral("globalHotkey")).has_value());
    }
    return 0;
}
