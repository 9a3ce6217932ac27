// The desktop portal's Settings interface as the tests need it, on a private session bus: the
// org.freedesktop.appearance color-scheme, read by ReadOne (a value in a variant) and by the
// older Read (a variant in a variant), and changed with a SettingChanged signal on request.
// Every read is written to stdout.
//
//   markora_fake_appearance_portal [--scheme N] [--no-read-one]
//
// --no-read-one leaves ReadOne out, as portals before version 2 of the interface do. The test
// steers it on /control (org.markora.FakeAppearancePortal): Set(u scheme).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>

#include <cstdio>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

void log(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

// Read only, as the first version of the interface has it.
class SettingsV1 : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 0;

public slots:
    QDBusVariant Read(const QString& ns, const QString& key)
    {
        log(QStringLiteral("Read %1 %2").arg(ns, key));
        if (!known(ns, key))
            return {};
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }

signals:
    void SettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

protected:
    bool known(const QString& ns, const QString& key)
    {
        if (ns == kNamespace && key == kKey)
            return true;
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting"));
        return false;
    }
};

class SettingsV2 final : public SettingsV1 {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public slots:
    QDBusVariant ReadOne(const QString& ns, const QString& key)
    {
        log(QStringLiteral("ReadOne %1 %2").arg(ns, key));
        if (!known(ns, key))
            return {};
        return QDBusVariant(scheme);
    }
};

class Control final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.markora.FakeAppearancePortal")
public:
    explicit Control(SettingsV1& settings)
        : m_settings(settings)
    {
    }

public slots:
    void Set(uint scheme)
    {
        log(QStringLiteral("Set %1").arg(scheme));
        m_settings.scheme = scheme;
        emit m_settings.SettingChanged(kNamespace, kKey, QDBusVariant(scheme));
    }

private:
    SettingsV1& m_settings;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    SettingsV1 v1;
    SettingsV2 v2;
    SettingsV1& settings = arguments.contains(QStringLiteral("--no-read-one")) ? v1 : static_cast<SettingsV1&>(v2);
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--scheme")); at >= 0 && at + 1 < arguments.size())
        settings.scheme = arguments[at + 1].toUInt();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Control control(settings);
    bus.registerObject(kPath, &settings, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    bus.registerObject(QStringLiteral("/control"), &control, QDBusConnection::ExportAllSlots);
    if (!bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        log(QStringLiteral("cannot own org.freedesktop.portal.Desktop: %1").arg(bus.lastError().message()));
        return 1;
    }
    log(QStringLiteral("ready"));
    return QCoreApplication::exec();
}

#include "FakeAppearancePortal.moc"
