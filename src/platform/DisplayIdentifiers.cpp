#include "platform/DisplayIdentifiers.h"

#include <QHash>
#include <QScreen>

quint32 DisplayIdentifiers::displayID(QScreen* screen)
{
    static QHash<QScreen*, quint32> ids;
    static quint32 next = 1;
    if (!screen)
        return 0;
    const auto it = ids.constFind(screen);
    if (it != ids.constEnd())
        return *it;
    const quint32 id = next++;
    ids.insert(screen, id);
    // A later screen object at the same address is another display.
    QObject::connect(screen, &QObject::destroyed, [screen] { ids.remove(screen); });
    return id;
}
