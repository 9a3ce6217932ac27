#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QFileDialog;
class QLabel;
class SettingsStore;

// The advanced page: the settings file (backup and restore of the preferences), the button that
// asks for a reset of every preference, and what this build of the program is.
class AdvancedContent final : public QWidget {
    Q_OBJECT
public:
    explicit AdvancedContent(SettingsStore& settings, QWidget* parent = nullptr);

    static QString defaultFileName() { return QStringLiteral("Markora Settings.json"); }

    // Open a dialog beside the window and return at once; the file is written or read when the
    // user confirms one, and nothing happens when they cancel. Each call opens its own dialog.
    QFileDialog* exportSettings();
    QFileDialog* importSettings();

    // The settings file's text: the store's settings as pretty-printed UTF-8 JSON.
    static QByteArray encode(const QJsonObject& settings);
    // Replaces `path` atomically; none on success, else the system's description.
    static std::optional<QString> writeSettingsFile(const QString& path, const QJsonObject& settings);
    // Applies the settings a file holds to `settings`: none on success, else why nothing was
    // applied (unreadable, not JSON, or JSON that holds none of our settings).
    static std::optional<QString> importSettingsFile(const QString& path, SettingsStore& settings);

    // A failure the user started: a title and the system's words; a modal box unless replaced.
    using AlertPresenter = std::function<void(const QString& title, const QString& informativeText)>;
    void setAlertPresenter(AlertPresenter presenter) { m_alert = std::move(presenter); }

    struct AboutInfo {
        QString version;
        QString build;
        QString bundleID;
    };
    // Read from the application each time: an absent value shows as "—".
    static AboutInfo aboutInfo();
    AboutInfo shownAboutInfo() const;

signals:
    // "Reset to Defaults": the window asks for confirmation and resets; this page resets nothing.
    void showResetRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void alert(const QString& title, const QString& informativeText);
    // Shows the dialog; runs `act` with the chosen file after the dialog has closed.
    void whenChosen(QFileDialog* dialog, std::function<void(AdvancedContent& page, const QString& path)> act);
    QFileDialog* openDialog(const QString& title, bool saving);
    void refreshAbout();

    SettingsStore& m_settings;
    AlertPresenter m_alert;
    QLabel* m_version = nullptr;
    QLabel* m_build = nullptr;
    QLabel* m_bundleID = nullptr;
};
