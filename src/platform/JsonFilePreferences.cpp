/*
 * Persists preferences as one JSON object in a file, loaded once at construction and rewritten
 * whole after each change. encode and decode map each PreferenceValue to JSON, using single-member
 * tagged objects for byte data and for doubles that a JSON number cannot carry. storedValue
 * decodes on every read, so members it does not recognise read as absent but remain in m_values
 * and are written back. load sets an unreadable file aside and, if that fails, turns writing off;
 * write then checks the size limit and warns only on the first failure after a success.
 */
#include "platform/JsonFilePreferences.h"

#include "platform/SafeFile.h"

#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace {

const QString kFileName = QStringLiteral("preferences.json");
const QString kDataKey = QStringLiteral("$data");
const QString kDoubleKey = QStringLiteral("$double");

// Doubles that a JSON number cannot carry back: NaN, the infinities, and negative zero (which
// the reader would turn into the integer 0).
struct SpecialDouble {
    const char* text;
    double value;
};
// decode matches these texts exactly; each entry's text is what specialText returns for its value.
const SpecialDouble kSpecialDoubles[] = {
    {"nan", std::numeric_limits<double>::quiet_NaN()},
    {"inf", std::numeric_limits<double>::infinity()},
    {"-inf", -std::numeric_limits<double>::infinity()},
    {"-0", -0.0},
};

std::optional<QString> specialText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // -0.0 == 0.0 holds, so signbit is what tells negative zero apart from zero.
    if (value == 0.0 && std::signbit(value))
        return QStringLiteral("-0");
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> JsonFilePreferences::fileText(const QJsonObject& values)
{
    // Indented for the reader's eye, unless indenting alone would make the next start refuse it.
    const QJsonDocument document(values);
    // The compact text is checked first: if even it exceeds kLargestFile, no form of the content
    // can be written.
    QByteArray compact = document.toJson(QJsonDocument::Compact);
    if (compact.size() > kLargestFile)
        return std::nullopt;
    QByteArray indented = document.toJson(QJsonDocument::Indented);
    // For example, with 15 MiB of compact text and 17 MiB of indented text, the compact text is
    // returned.
    return indented.size() <= kLargestFile ? indented : compact;
}

QString JsonFilePreferences::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Markora");
}

JsonFilePreferences::JsonFilePreferences()
    : JsonFilePreferences(defaultFolder())
{
}

JsonFilePreferences::JsonFilePreferences(const QString& folder)
    : m_path(QDir(folder).filePath(kFileName))
{
    // Loading in the constructor puts the stored values in place before the first storedValue
    // call.
    load();
}

void JsonFilePreferences::load()
{
    const SafeFile::ReadResult read = SafeFile::readRegularFile(m_path, kLargestFile);
    // A missing file is a normal first start: the store stays empty and writable.
    if (read.status == SafeFile::ReadResult::Status::missing)
        return;
    if (read.ok()) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(read.content, &error);
        // Valid JSON that is not an object, such as an array, is treated like unparsable content
        // and set aside.
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            m_values = document.object();
            return;
        }
    }
    // Keep what the user had; if it cannot even be moved, never write over it.
    m_writable = SafeFile::setAside(m_path).has_value();
}

QJsonValue JsonFilePreferences::encode(const PreferenceValue& value)
{
    if (const bool* b = std::get_if<bool>(&value))
        return *b;
    if (const double* d = std::get_if<double>(&value)) {
        if (const auto special = specialText(*d))
            return QJsonObject{{kDoubleKey, *special}};
        return *d;
    }
    if (const QString* s = std::get_if<QString>(&value))
        return *s;
    // The remaining alternative of the variant is the byte array.
    const QByteArray& bytes = std::get<QByteArray>(value);
    // Base64 text is plain ASCII, so converting it from Latin-1 loses nothing.
    return QJsonObject{{kDataKey, QString::fromLatin1(bytes.toBase64())}};
}

std::optional<PreferenceValue> JsonFilePreferences::decode(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return PreferenceValue(value.toBool());
    case QJsonValue::Double:
        return PreferenceValue(value.toDouble());
    case QJsonValue::String:
        return PreferenceValue(value.toString());
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        // Tagged objects have exactly one member; for example, {"$data": "...", "x": 1} reads as
        // absent.
        if (object.size() != 1)
            return std::nullopt;
        if (const QJsonValue data = object.value(kDataKey); data.isString()) {
            const auto decoded
                = QByteArray::fromBase64Encoding(data.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return std::nullopt;
            return PreferenceValue(*decoded);
        }
        // A $double text that is not in the table, such as "NaN", reads as absent.
        if (const QJsonValue number = object.value(kDoubleKey); number.isString()) {
            for (const SpecialDouble& n : kSpecialDoubles)
                if (number.toString() == QLatin1String(n.text))
                    return PreferenceValue(n.value);
        }
        return std::nullopt;
    }
    // Null and arrays have no PreferenceValue form, so such members read as absent while staying
    // in the file.
    case QJsonValue::Null:
    case QJsonValue::Array:
    case QJsonValue::Undefined:
        return std::nullopt;
    }
    // Reached only for a value type that the switch does not list.
    return std::nullopt;
}

std::optional<PreferenceValue> JsonFilePreferences::storedValue(const QString& key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return decode(*it);
}

void JsonFilePreferences::setValue(const QString& key, const PreferenceValue& value)
{
    // The value is stored in encoded form, so storedValue returns it through a decode round trip;
    // for example, -0.0 comes back from {"$double": "-0"}.
    m_values.insert(key, encode(value));
    noteChange();
    write();
}

void JsonFilePreferences::removeValue(const QString& key)
{
    // Removing a key that is not present neither notifies nor writes.
    if (!m_values.contains(key))
        return;
    m_values.remove(key);
    noteChange();
    write();
}

void JsonFilePreferences::write()
{
    // Failures of background persistence are not the user's to handle: the value stays in
    // memory for this run and the file keeps its previous content.
    if (!m_writable) {
        // With writing off, no warning is printed here; lastWriteSucceeded simply reads false.
        m_lastWriteOk = false;
        return;
    }
    QString error;
    const std::optional<QByteArray> text = fileText(m_values);
    // Over the size limit, writeAtomically is not called and the error text is set on the next
    // step instead.
    const bool written = text ? SafeFile::writeAtomically(m_path, *text, &error) : false;
    if (!text)
        error = QStringLiteral("the preferences would exceed %1 bytes").arg(kLargestFile);
    // One line when saving starts to fail, not one per change while the disk stays full.
    if (!written && m_lastWriteOk)
        qWarning().noquote() << "❌ Could not save" << m_path << "-" << error << "- the file keeps its last content";
    // Updated after the check, so only a failure that follows a success warns; the next success
    // arms the warning again.
    m_lastWriteOk = written;
}
