#include "platform/JsonFilePreferences.h"
#include "state/SettingsStore.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Markora"));

    // One preferences store for every reader, with the defaults registered before anything reads.
    JsonFilePreferences preferences;
    Preferences::setShared(&preferences);
    SettingsStore::registerDefaults(preferences);

    return 0;
}
