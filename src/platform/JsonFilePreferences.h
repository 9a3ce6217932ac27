#pragma once

#include "platform/Preferences.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The preferences store on disk: one JSON object in preferences.json, key to value, written
// whole and atomically on every change.
//
// Each value keeps its type across runs:
//   boolean  -> JSON true / false
//   number   -> JSON number (shortest text that reads back to the same double);
//               NaN, the infinities and -0, which a JSON number cannot carry back, as
//               {"$double": "nan" | "inf" | "-inf" | "-0"}
//   text     -> JSON string
//   data     -> {"$data": "<base64 of the bytes>"}
// Members of any other shape (written by a later version, or by hand) read as absent but are
// kept and written back untouched.
//
// A file that exists but is not such an object (or not a regular file, or over 16 MiB) is renamed to
// preferences.json.unreadable-<time> and the store starts empty; it is never overwritten. When even the rename fails
// the store keeps its values in memory only. Nothing over 16 MiB is ever written: such a change stays in memory for the
// run and the file keeps its last content.
class JsonFilePreferences final : public Preferences {
public:
    // $XDG_CONFIG_HOME/Markora (~/.config/Markora when unset).
    JsonFilePreferences();
    // Any folder; tests use a temporary one.
    explicit JsonFilePreferences(const QString& folder);

    static QString defaultFolder();

    QString filePath() const { return m_path; }
    // False when the last write did not reach the disk (or writing is off, see above). The first
    // failure after a success prints one line.
    bool lastWriteSucceeded() const { return m_lastWriteOk; }

    std::optional<PreferenceValue> storedValue(const QString& key) const override;
    void setValue(const QString& key, const PreferenceValue& value) override;
    void removeValue(const QString& key) override;

    // The largest file a start reads, far beyond any real preferences (a larger file is some other
    // file, or a runaway one); nothing larger is ever written.
    static constexpr qint64 kLargestFile = 16 << 20;
    // The file's content for `values`: indented, or compact where indented text would be over
    // the limit; nothing when even that is.
    static std::optional<QByteArray> fileText(const QJsonObject& values);

    static QJsonValue encode(const PreferenceValue& value);
    static std::optional<PreferenceValue> decode(const QJsonValue& value);

private:
    void load();
    void write();

    QString m_path;
    QJsonObject m_values;
    bool m_writable = true;
    bool m_lastWriteOk = true;
};
