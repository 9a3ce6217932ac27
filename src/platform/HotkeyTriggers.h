#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

// The keys the desktop reports for our shortcuts where it lets the user pick them (the
// shortcuts portal), by shortcut id and in the desktop's own words. Empty on X11.
class HotkeyTriggers final : public QObject {
    Q_OBJECT
public:
    std::optional<QString> trigger(const QString& id) const;
    // The desktop's answer for these ids (an empty text tells nothing); other ids keep theirs.
    void record(const QHash<QString, QString>& triggers);

signals:
    void changed();

private:
    QHash<QString, QString> m_triggers;
};
