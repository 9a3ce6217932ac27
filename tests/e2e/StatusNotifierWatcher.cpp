// The least of a StatusNotifierWatcher on the session bus: it takes the watcher's name, says a
// host is there, and for every item that registers prints one line
//   item SERVICE PATH icon-name=NAME pixmaps=N opaque=M
// where M counts the pixels with any opacity in the largest of the item's N pixmaps. It prints
// "ready" once it holds the name.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

#include <cstdio>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

struct Pixmaps {
    int count = 0;
    int opaque = 0;
};

// IconPixmap is a(iiay): width, height and ARGB32 bytes, alpha first, per pixmap.
Pixmaps readPixmaps(const QDBusArgument& argument)
{
    Pixmaps result;
    int largest = 0;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0, height = 0;
        QByteArray bytes;
        argument.beginStructure();
        argument >> width >> height >> bytes;
        argument.endStructure();
        ++result.count;
        if (width * height <= largest || bytes.size() < qsizetype(width) * height * 4)
            continue;
        largest = width * height;
        result.opaque = 0;
        for (qsizetype i = 0; i < bytes.size(); i += 4)
            if (bytes[i] != 0)
                ++result.opaque;
    }
    argument.endArray();
    return result;
}

class Watcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return m_items; }

public slots:
    void RegisterStatusNotifierItem(const QString& serviceOrPath, const QDBusMessage& message)
    {
        // Items name either their bus name (then the path is the usual one) or their path.
        const bool isPath = serviceOrPath.startsWith(QLatin1Char('/'));
        const QString service = isPath ? message.service() : serviceOrPath;
        const QString path = isPath ? serviceOrPath : QStringLiteral("/StatusNotifierItem");
        m_items.append(service + path);
        emit StatusNotifierItemRegistered(service + path);
        // The item may wait for this reply: ask it only after answering.
        QTimer::singleShot(0, this, [service, path] { describe(service, path); });
    }
    void RegisterStatusNotifierHost(const QString&) { }

signals:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

private:
    static QDBusPendingCall property(const QString& service, const QString& path, const QString& name)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << kItemInterface << name;
        return QDBusConnection::sessionBus().asyncCall(get);
    }

    static void describe(const QString& service, const QString& path)
    {
        QDBusPendingReply<QDBusVariant> name = property(service, path, QStringLiteral("IconName"));
        QDBusPendingReply<QDBusVariant> pixmap = property(service, path, QStringLiteral("IconPixmap"));
        name.waitForFinished();
        pixmap.waitForFinished();
        const QString iconName = name.isValid() ? name.value().variant().toString() : QString();
        Pixmaps pixmaps;
        if (pixmap.isValid()) {
            const QVariant value = pixmap.value().variant();
            if (value.canConvert<QDBusArgument>())
                pixmaps = readPixmaps(value.value<QDBusArgument>());
        }
        std::printf("item %s %s icon-name=%s pixmaps=%d opaque=%d\n", qPrintable(service), qPrintable(path),
            qPrintable(iconName), pixmaps.count, pixmaps.opaque);
        std::fflush(stdout);
    }

    QStringList m_items;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "no session bus: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    Watcher watcher;
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties)
        || !bus.registerService(kWatcherService)) {
        std::fprintf(
            stderr, "could not take %s: %s\n", qPrintable(kWatcherService), qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "StatusNotifierWatcher.moc"
