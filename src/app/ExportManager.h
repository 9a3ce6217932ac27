#pragma once

#include "state/DrawingElement.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DesktopNotifier;
class DrawingState;
class FileRevealer;
class Preferences;
class Scheduler;

enum class ExportError {
    imageCreationFailed,
    imageEncodingFailed,
    pdfCreationFailed,
    // Writing or replacing the file: the system's own words go to the user.
    fileSystemFailed,
};

// The text the user reads for a failure kind.
QString localizedDescription(ExportError error);

// How one export ended.
struct ExportResult {
    std::optional<ExportError> error;
    QString systemDescription;

    bool succeeded() const { return !error.has_value(); }
    QString localizedDescription() const;
    static ExportResult failure(ExportError error, const QString& systemDescription = {});
};

// Turns the drawing into a PNG, JPEG or PDF file at a place the user picks. Rendering and
// writing run on a worker thread from a snapshot of the elements; the main thread finishes.
class ExportManager final : public QObject {
    Q_OBJECT
public:
    enum class ExportFormat { png, pdf, jpeg };

    using AlertPresenter = std::function<void(const QString& message)>;

    // The desktop's own notices and file manager over D-Bus, and a modal alert.
    ExportManager(Preferences& preferences, Scheduler& clock, QObject* parent = nullptr);
    ExportManager(Preferences& preferences, Scheduler& clock, DesktopNotifier& notifier, FileRevealer& revealer,
        AlertPresenter alert, QObject* parent = nullptr);
    ~ExportManager() override;

    static QString fileExtension(ExportFormat format);

    // Main thread. Opens the save dialog and returns at once; the export runs when a file is chosen.
    void showExportPanel(const DrawingState& state, ExportFormat format, QSizeF size);
    // Where the save dialog opens: the folder of this run's last export, else Pictures, else home.
    QString exportDirectory() const;
    // Main thread. Exports the snapshot to `path` in the background; emits exportFinished at the end.
    void exportElements(QList<DrawingElement> elements, ExportFormat format, QSizeF size, const QString& path);

    QString defaultFilename(ExportFormat format) const;
    double jpegQuality() const;

    // A Boolean preference is off only when a Boolean false is stored; anything else counts as on.
    static bool isPreferenceOn(const Preferences& preferences, const QString& key);
    // The stored compression factor, or 0.9 when it is 0 or less (or not a number); at most 1.
    static double jpegQualityFromStored(double stored);
    // One pixel per point, each side truncated toward zero.
    static QSize pixelSize(QSizeF size);

    struct RenderedFile {
        QByteArray data;
        ExportResult result;
    };
    // Any thread: the file's bytes, rendered in memory.
    static RenderedFile renderExport(
        const QList<DrawingElement>& elements, ExportFormat format, QSizeF size, double jpegQuality);
    // Any thread: renders, then replaces `path` atomically; on failure the old file stays and no
    // temporary file is left behind.
    static ExportResult createExportFile(const QList<DrawingElement>& elements, ExportFormat format, QSizeF size,
        const QString& path, double jpegQuality);

signals:
    void exportFinished(const QString& path, bool succeeded);

private:
    void finishExport(const QString& path, const ExportResult& result);
    void showNotification(const QString& title, const QString& message);
    void showErrorAlert(const QString& message);

    std::unique_ptr<DesktopNotifier> m_ownedNotifier;
    std::unique_ptr<FileRevealer> m_ownedRevealer;
    Preferences& m_preferences;
    Scheduler& m_clock;
    DesktopNotifier& m_notifier;
    FileRevealer& m_revealer;
    AlertPresenter m_alert;
    QString m_lastDirectory;
};
