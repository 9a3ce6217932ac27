/*
 * Turns a list of drawing elements into PNG, JPEG or PDF bytes and writes them to a path the user
 * picks. showExportPanel opens a save dialog. When a file is chosen, its handler records the
 * folder, snapshots the state's elements and calls exportElements, which runs createExportFile on
 * a QtConcurrent worker. createExportFile renders in memory through renderExport (renderBitmap or
 * renderPdf, both painting through paintDrawing), then hands the bytes to SafeFile. A
 * QFutureWatcher owned by the manager brings the ExportResult back to the main thread, where
 * finishExport alerts, notifies or reveals the file as the preferences say and emits
 * exportFinished.
 */
#include "app/ExportManager.h"

#include "platform/DesktopNotifier.h"
#include "platform/FileRevealer.h"
#include "platform/Preferences.h"
#include "platform/SafeFile.h"
#include "platform/Scheduler.h"
#include "render/ExportPainter.h"
#include "state/DrawingState.h"
#include "state/SettingsStore.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QImageWriter>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent>

#include <cmath>

namespace {

// Preference keys. The first three are Boolean switches read with isPreferenceOn, where an unset
// key counts as on; the last is the compression factor read by jpegQuality.
const QString kIncludeTimestamp = QStringLiteral("includeTimestampInFilename");
const QString kShowNotification = QStringLiteral("showExportNotification");
const QString kAutoOpen = QStringLiteral("autoOpenExport");
const QString kQuality = QStringLiteral("exportQuality");

// One row per format: the extension the file gets, the save dialog's name filter, and the
// QImageWriter format name. PDF has no writer format because renderPdf paints through QPdfWriter
// instead.
struct FormatInfo {
    ExportManager::ExportFormat format;
    const char* extension;
    const char* filter;
    const char* writerFormat;
};

// clang-format off
constexpr std::array<FormatInfo, 3> kFormats{{
    {ExportManager::ExportFormat::png,  "png",  "PNG image (*.png)",       "png"},
    {ExportManager::ExportFormat::pdf,  "pdf",  "PDF document (*.pdf)",    nullptr},
    {ExportManager::ExportFormat::jpeg, "jpeg", "JPEG image (*.jpeg *.jpg)", "jpeg"},
}};
// clang-format on

constexpr bool formatTableInOrder()
{
    for (std::size_t i = 0; i < kFormats.size(); ++i)
        if (static_cast<std::size_t>(kFormats[i].format) != i)
            return false;
    return true;
}
// formatInfo indexes kFormats by the enum's numeric value, so row i must hold the format whose
// value is i. For example jpeg is 2 and must be the third row; a reordered table fails the build.
static_assert(formatTableInOrder(), "kFormats rows must follow ExportFormat's order");

const FormatInfo& formatInfo(ExportManager::ExportFormat format)
{
    return kFormats[static_cast<std::size_t>(format)];
}

// Every step is checked: a painter that cannot begin or finish means no file.
bool paintDrawing(QPaintDevice& device, const QList<DrawingElement>& elements)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    ExportPainter::paintElements(painter, elements);
    // The result of end() is returned, so a device that fails while finishing counts as a failed
    // render.
    return painter.end();
}

ExportManager::RenderedFile renderBitmap(
    const QList<DrawingElement>& elements, ExportManager::ExportFormat format, QSizeF size, double jpegQuality)
{
    const bool jpeg = format == ExportManager::ExportFormat::jpeg;
    // One pixel per point through pixelSize. A side that pixelSize turns into 0 gives a null
    // image, reported as imageCreationFailed; 800.7 by 600.2 points gives an 800 by 600 image.
    QImage image(ExportManager::pixelSize(size), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {{}, ExportResult::failure(ExportError::imageCreationFailed)};
    // A PNG keeps what is not drawn transparent; JPEG has no alpha, so it starts white.
    image.fill(jpeg ? Qt::white : Qt::transparent);
    if (!paintDrawing(image, elements))
        return {{}, ExportResult::failure(ExportError::imageCreationFailed)};
    // The encoded file collects in memory through a QBuffer; nothing reaches the disk until
    // createExportFile writes it.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, formatInfo(format).writerFormat);
    if (jpeg) {
        // The stored quality is a factor of at most 1, and QImageWriter takes 0 to 100, so 0.9
        // becomes 90.
        writer.setQuality(qRound(jpegQuality * 100));
        // Converted to an opaque format before encoding; the white fill above decides how the
        // undrawn areas look.
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    // An empty buffer after a reported success still counts as an encoding failure.
    if (!writer.write(image) || data.isEmpty())
        return {{}, ExportResult::failure(ExportError::imageEncodingFailed)};
    return {data, {}};
}

ExportManager::RenderedFile renderPdf(const QList<DrawingElement>& elements, QSizeF size)
{
    // Written as a negated test so that a NaN side, which fails every comparison, is rejected as
    // well as zero or negative sides.
    if (!(size.width() > 0 && size.height() > 0))
        return {{}, ExportResult::failure(ExportError::pdfCreationFailed)};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only inside this block, so it is destroyed before the bytes are checked
        // below.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Markora"));
        // 72 dots per inch: one painter unit is one point, the canvas's own unit.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // ExactMatch keeps the page at the canvas size in points rather than a nearby standard
        // paper size. If the page size cannot be set, the export fails.
        if (!writer.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch)))
            return {{}, ExportResult::failure(ExportError::pdfCreationFailed)};
        if (!paintDrawing(writer, elements))
            return {{}, ExportResult::failure(ExportError::pdfCreationFailed)};
    }
    // Bytes without the PDF header mean no usable document was produced.
    if (!data.startsWith("%PDF"))
        return {{}, ExportResult::failure(ExportError::pdfCreationFailed)};
    return {data, {}};
}

void presentAlert(const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Export Error"), QStringLiteral("Export Error"));
    box.setInformativeText(message);
    // Above the canvases, which cover every screen.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // exec blocks in a local event loop until the user dismisses the box, which is why
    // showErrorAlert defers the call.
    box.exec();
}

} // namespace

// The switch names every enumerator; the empty string after it is reached only for a value outside
// the enumeration.
QString localizedDescription(ExportError error)
{
    switch (error) {
    case ExportError::imageCreationFailed:
        return QStringLiteral("Failed to create image representation");
    case ExportError::imageEncodingFailed:
        return QStringLiteral("Failed to encode image data");
    case ExportError::pdfCreationFailed:
        return QStringLiteral("Failed to create PDF document");
    case ExportError::fileSystemFailed:
        return QStringLiteral("The file could not be written");
    }
    return {};
}

// Success gives an empty string. A file-system failure shows SafeFile's reason when there is one;
// every other failure uses the fixed text.
QString ExportResult::localizedDescription() const
{
    if (!error)
        return {};
    if (*error == ExportError::fileSystemFailed && !systemDescription.isEmpty())
        return systemDescription;
    return ::localizedDescription(*error);
}

ExportResult ExportResult::failure(ExportError error, const QString& systemDescription)
{
    return {error, systemDescription};
}

// m_ownedNotifier and m_ownedRevealer are declared before m_notifier and m_revealer, so they are
// built first and the references bind to live D-Bus objects.
ExportManager::ExportManager(Preferences& preferences, Scheduler& clock, QObject* parent)
    : QObject(parent)
    , m_ownedNotifier(std::make_unique<DBusDesktopNotifier>())
    , m_ownedRevealer(std::make_unique<DBusFileRevealer>())
    , m_preferences(preferences)
    , m_clock(clock)
    , m_notifier(*m_ownedNotifier)
    , m_revealer(*m_ownedRevealer)
    , m_alert(presentAlert)
{
}

// The caller's notifier and revealer must outlive the manager. The owned pointers stay empty here.
ExportManager::ExportManager(Preferences& preferences, Scheduler& clock, DesktopNotifier& notifier,
    FileRevealer& revealer, AlertPresenter alert, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_clock(clock)
    , m_notifier(notifier)
    , m_revealer(revealer)
    , m_alert(std::move(alert))
{
}

ExportManager::~ExportManager() = default;

QString ExportManager::fileExtension(ExportFormat format)
{
    return QString::fromLatin1(formatInfo(format).extension);
}

// A missing key, a non-Boolean value and true all read as on; only a stored false reads as off. A
// stored string "no" still counts as on.
bool ExportManager::isPreferenceOn(const Preferences& preferences, const QString& key)
{
    const auto value = preferences.value(key);
    return !(value && std::holds_alternative<bool>(*value) && !std::get<bool>(*value));
}

double ExportManager::jpegQualityFromStored(double stored)
{
    return settingNumberInRange(SettingKey::exportQuality, stored);
}

double ExportManager::jpegQuality() const
{
    return jpegQualityFromStored(m_preferences.doubleValue(kQuality));
}

QSize ExportManager::pixelSize(QSizeF size)
{
    // Out-of-range sides become 0, which no image accepts: the export then fails cleanly.
    const auto side = [](double points) {
        // Truncation turns 99.9 points into 99 pixels. A negative, NaN or too large side gives 0.
        return points >= 0 && points < double(std::numeric_limits<int>::max()) ? int(std::trunc(points)) : 0;
    };
    return {side(size.width()), side(size.height())};
}

QString ExportManager::defaultFilename(ExportFormat format) const
{
    const QString extension = fileExtension(format);
    // With timestamps off the name is fixed, so repeated exports propose the same name.
    if (!isPreferenceOn(m_preferences, kIncludeTimestamp))
        return QStringLiteral("Markora Annotations.") + extension;
    // The local time is written with dashes, so 14:05:09 appears as 14-05-09 in the name.
    const QString stamp = m_clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    return QStringLiteral("Markora ") + stamp + QLatin1Char('.') + extension;
}

ExportManager::RenderedFile ExportManager::renderExport(
    const QList<DrawingElement>& elements, ExportFormat format, QSizeF size, double jpegQuality)
{
    // The switch covers every format; the return after it is reached only for a value outside the
    // enumeration.
    switch (format) {
    case ExportFormat::pdf:
        return renderPdf(elements, size);
    case ExportFormat::png:
    case ExportFormat::jpeg:
        return renderBitmap(elements, format, size, jpegQuality);
    }
    return {{}, ExportResult::failure(ExportError::imageCreationFailed)};
}

ExportResult ExportManager::createExportFile(
    const QList<DrawingElement>& elements, ExportFormat format, QSizeF size, const QString& path, double jpegQuality)
{
    // A rendering failure returns before any file work, so an existing file is untouched. A
    // missing target folder makes SafeFile fail rather than create it, and its reason text becomes
    // the description the user reads.
    const RenderedFile rendered = renderExport(elements, format, size, jpegQuality);
    if (!rendered.result.succeeded())
        return rendered.result;
    // Written beside the old file and renamed over it once every byte is on disk: a failure
    // leaves the old file as it was.
    if (QString reason; !SafeFile::writeAtomically(path, rendered.data, &reason, SafeFile::MissingFolder::fail))
        return ExportResult::failure(ExportError::fileSystemFailed, reason);
    return {};
}

void ExportManager::showExportPanel(const DrawingState& state, ExportFormat format, QSizeF size)
{
    // A parentless, top-level dialog. WA_DeleteOnClose frees it when it closes, whether or not a
    // file was chosen.
    auto* dialog = new QFileDialog(nullptr, QStringLiteral("Export Annotations"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Our own dialog, so it can be raised above the full-screen canvases.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Only the chosen format is offered. setDefaultSuffix adds the extension when the user types a
    // name without one.
    dialog->setNameFilter(QString::fromLatin1(formatInfo(format).filter));
    dialog->setDefaultSuffix(fileExtension(format));
    dialog->setDirectory(exportDirectory());
    dialog->selectFile(defaultFilename(format));
    // The QPointers let the handler see whether the manager or the drawing state was destroyed
    // while the dialog was open; the handler then does nothing.
    QPointer<ExportManager> self(this);
    QPointer<const DrawingState> drawing(&state);
    // The dialog is the connection's context, so the connection ends with the dialog.
    connect(dialog, &QFileDialog::fileSelected, dialog, [self, drawing, format, size](const QString& path) {
        ExportManager* manager = self.data();
        const DrawingState* source = drawing.data();
        if (manager == nullptr || source == nullptr || path.isEmpty())
            return;
        // Kept for this run only; exportDirectory reuses it while the folder exists.
        manager->m_lastDirectory = QFileInfo(path).absolutePath();
        // The snapshot is taken here, on the main thread, before any work leaves it.
        manager->exportElements(source->elements(), format, size, path);
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

QString ExportManager::exportDirectory() const
{
    // Not the working folder, which for a program started from a menu is anyone's guess.
    if (!m_lastDirectory.isEmpty() && QDir(m_lastDirectory).exists())
        return m_lastDirectory;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Pictures is used only when it resolves to a folder that exists; otherwise home.
    return !pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath();
}

void ExportManager::exportElements(
    QList<DrawingElement> elements, ExportFormat format, QSizeF size, const QString& path)
{
    // Read here on the main thread, so the worker never touches Preferences.
    const double quality = jpegQuality();
    // The watcher belongs to this manager: if the manager is gone, the finish is dropped.
    auto* watcher = new QFutureWatcher<ExportResult>(this);
    // With this manager as context, finished is delivered on the manager's thread, so finishExport
    // runs on the main thread. The watcher is deleted afterwards.
    connect(watcher, &QFutureWatcher<ExportResult>::finished, this, [this, watcher, path] {
        finishExport(path, watcher->result());
        watcher->deleteLater();
    });
    // The elements are moved into the task, and the other values are captured by value.
    // createExportFile is static, so the worker does not use the manager.
    watcher->setFuture(QtConcurrent::run([elements = std::move(elements), format, size, path, quality] {
        return createExportFile(elements, format, size, path, quality);
    }));
}

void ExportManager::finishExport(const QString& path, const ExportResult& result)
{
    // A failure queues the alert and emits exportFinished with false right away, before the alert
    // appears.
    if (!result.succeeded()) {
        showErrorAlert(QStringLiteral("Export failed: ") + result.localizedDescription());
        emit exportFinished(path, false);
        return;
    }
    // The notification and the reveal each follow their own preference, and both are on when
    // unset.
    if (isPreferenceOn(m_preferences, kShowNotification))
        showNotification(QStringLiteral("Export Successful"), QStringLiteral("Saved to ") + QFileInfo(path).fileName());
    if (isPreferenceOn(m_preferences, kAutoOpen))
        m_revealer.reveal(path);
    emit exportFinished(path, true);
}

void ExportManager::showNotification(const QString& title, const QString& message)
{
    m_notifier.post(title, message);
}

// The alert function is copied into the timer's call. With this manager as context, the alert is
// dropped if the manager is destroyed first.
void ExportManager::showErrorAlert(const QString& message)
{
    // Shown on the next turn of the main loop so no caller waits on the modal alert.
    QTimer::singleShot(0, this, [alert = m_alert, message] { alert(message); });
}
