#include "platform/JsonFilePreferences.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Markora"));

    // One preferences store for every reader, in place before anything reads.
    JsonFilePreferences preferences;
    Preferences::setShared(&preferences);

    return 0;
}
