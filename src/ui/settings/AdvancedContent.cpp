/*
 * Builds the advanced settings page from three cards, for backup, reset and the program's details,
 * and carries out export and import of the settings file. exportSettings and importSettings each
 * open a non-modal file dialog and return it at once; whenChosen runs the write or the import only
 * after the user accepts a file, and any failure goes through alert, which uses the set presenter
 * or a warning box. The static writeSettingsFile and importSettingsFile do the file work and
 * return an error text or none. The about rows are filled at construction and again on each show.
 */
#include "ui/settings/AdvancedContent.h"

#include "platform/SafeFile.h"
#include "state/SettingsStore.h"
#include "ui/BrandStyle.h"
#include "ui/settings/BrandButton.h"
#include "ui/settings/SettingsCard.h"
#include "ui/settings/SettingsStyle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Shown for any absent or empty value, and the about labels' text before they are first filled.
const QString kMissing = QStringLiteral("—");
// A settings file is well under a kilobyte; anything this large is some other file.
constexpr qint64 kLargestSettingsFile = 1 << 20;

QString orMissing(const QVariant& value)
{
    // Only a string counts: an invalid variant or a number shows the dash.
    if (value.metaType() != QMetaType::fromType<QString>())
        return kMissing;
    const QString text = value.toString();
    return text.isEmpty() ? kMissing : text;
}

bool holdsAnySetting(const QJsonObject& object)
{
    // True once one key both belongs in the settings file and holds a value the store accepts;
    // {"foo": 1}, or a known key with a refused value, gives false.
    for (const SettingInfo& info : kSettings) {
        const QString key = settingKeyName(info.setting);
        if (info.inSettingsFile && object.contains(key) && SettingsStore::acceptsImported(info.setting, object[key]))
            return true;
    }
    return false;
}

void presentAlert(QWidget* parent, const QString& title, const QString& informativeText)
{
    // The title serves as both the window's title and the box's main text.
    QMessageBox box(QMessageBox::Warning, title, title, QMessageBox::Ok, parent);
    box.setInformativeText(informativeText);
    box.exec();
}

// "Version" on the left, its value in a fixed-width face on the right.
QLabel* addInfoRow(QVBoxLayout* rows, const QString& label, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(
        SettingsStyle::label(label, BrandStyle::font(12, QFont::Normal), SettingsStyle::white(0.45), parent));
    row->addStretch(1);
    QLabel* value = SettingsStyle::label(kMissing, BrandStyle::font(12, QFont::Normal, BrandStyle::Design::monospaced),
        SettingsStyle::white(0.85), parent);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Selecting text needs mouse presses, so the label is made to receive mouse events.
    value->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    row->addWidget(value);
    rows->addLayout(row);
    return value;
}

} // namespace

AdvancedContent::AdvancedContent(SettingsStore& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* backup = new SettingsCard(QStringLiteral("Settings Backup"), this);
    auto* buttons = new QWidget(backup);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(10);
    auto* exportButton = new BrandButton(QStringLiteral("Export Settings"), true, false, buttons);
    auto* importButton = new BrandButton(QStringLiteral("Import Settings"), true, false, buttons);
    buttonRow->addWidget(exportButton);
    buttonRow->addWidget(importButton);
    buttonRow->addStretch(1);
    backup->addContent(buttons);
    // The returned dialog is not needed here; it deletes itself when closed.
    connect(exportButton, &QAbstractButton::clicked, this, [this] { exportSettings(); });
    connect(importButton, &QAbstractButton::clicked, this, [this] { importSettings(); });
    column->addWidget(backup);

    auto* reset = new SettingsCard(QStringLiteral("Reset"), this);
    auto* resetStack = new QWidget(reset);
    auto* resetColumn = new QVBoxLayout(resetStack);
    resetColumn->setContentsMargins(0, 0, 0, 0);
    resetColumn->setSpacing(8);
    resetColumn->addWidget(SettingsStyle::label(QStringLiteral("Restore all preferences to their default values."),
        BrandStyle::font(12, QFont::Normal), SettingsStyle::white(0.5), resetStack));
    auto* resetButton = new BrandButton(QStringLiteral("Reset to Defaults"), false, true, resetStack);
    resetButton->setObjectName(QStringLiteral("resetSettings"));
    resetColumn->addWidget(resetButton, 0, Qt::AlignLeft);
    reset->addContent(resetStack);
    // The click is passed on as this page's signal; the page itself resets nothing.
    connect(resetButton, &QAbstractButton::clicked, this, &AdvancedContent::showResetRequested);
    column->addWidget(reset);

    auto* about = new SettingsCard(QStringLiteral("About"), this);
    auto* rows = new QWidget(about);
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(4);
    m_version = addInfoRow(rowColumn, QStringLiteral("Version"), rows);
    m_build = addInfoRow(rowColumn, QStringLiteral("Build"), rows);
    m_bundleID = addInfoRow(rowColumn, QStringLiteral("Bundle ID"), rows);
    about->addContent(rows);
    column->addWidget(about);
    // showEvent refreshes these again each time the page appears.
    refreshAbout();
}

QByteArray AdvancedContent::encode(const QJsonObject& settings)
{
    return QJsonDocument(settings).toJson(QJsonDocument::Indented);
}

std::optional<QString> AdvancedContent::writeSettingsFile(const QString& path, const QJsonObject& settings)
{
    QString error;
    if (SafeFile::writeAtomically(path, encode(settings), &error, SafeFile::MissingFolder::fail))
        return std::nullopt;
    // A fallback text when the writer failed without giving a reason.
    return error.isEmpty() ? QStringLiteral("The file could not be written.") : error;
}

std::optional<QString> AdvancedContent::importSettingsFile(const QString& path, SettingsStore& settings)
{
    // A device or a FIFO is refused at once, never read without end.
    const SafeFile::ReadResult read = SafeFile::readRegularFile(path, kLargestSettingsFile);
    switch (read.status) {
    case SafeFile::ReadResult::Status::ok:
        break;
    case SafeFile::ReadResult::Status::missing:
        return QStringLiteral("The file does not exist.");
    case SafeFile::ReadResult::Status::tooLarge:
        return QStringLiteral("The file is too large to be a Markora settings file.");
    case SafeFile::ReadResult::Status::notRegularFile:
        return QStringLiteral("This is not a file that holds settings (it is a device, a folder or a pipe).");
    case SafeFile::ReadResult::Status::failed:
        // The reader's own description of the failure.
        return read.error;
    }
    QJsonParseError parseError;
    // A parse failure reports the parser's message and byte offset, such as "(unterminated object
    // at offset 57)".
    const QJsonDocument document = QJsonDocument::fromJson(read.content, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("The file is not valid JSON (%1 at offset %2).")
            .arg(parseError.errorString())
            .arg(parseError.offset);
    // Another program's JSON would change nothing: say so rather than seem to succeed.
    if (!document.isObject() || !holdsAnySetting(document.object()))
        return QStringLiteral("The file holds no Markora settings.");
    // Reached only after every check has passed, so a file that fails any check changes no
    // setting.
    settings.importSettings(document.object());
    return std::nullopt;
}

QFileDialog* AdvancedContent::openDialog(const QString& title, bool saving)
{
    // Beside the window, not modal to it: the window stays usable, and the dialog stays above it.
    auto* dialog = new QFileDialog(window(), title);
    // The dialog frees itself when closed, so the pointer exportSettings and importSettings return
    // is only good while it is open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Our own dialog, so it is raised above the settings window, which floats over others.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setNameFilter(QStringLiteral("JSON (*.json)"));
    dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder when there is no Documents folder.
    dialog->setDirectory(QDir(documents).exists() ? documents : QDir::homePath());
    return dialog;
}

void AdvancedContent::whenChosen(QFileDialog* dialog, std::function<void(AdvancedContent&, const QString&)> act)
{
    // The dialog belongs to the window, not to this page, so the page can be destroyed while the
    // dialog is open; the guard skips `act` then.
    QPointer<AdvancedContent> self(this);
    // Once the dialog has closed, so that a failure's alert does not open under it.
    connect(dialog, &QDialog::accepted, dialog, [self, dialog, act = std::move(act)] {
        // The first chosen file, or an empty string when there is none, which runs nothing.
        const QString path = dialog->selectedFiles().value(0);
        if (self && !path.isEmpty())
            act(*self, path);
    });
    dialog->show();
}

QFileDialog* AdvancedContent::exportSettings()
{
    QFileDialog* dialog = openDialog(QStringLiteral("Export Settings"), true);
    // A typed name without an extension gets ".json".
    dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->selectFile(defaultFileName());
    whenChosen(dialog, [](AdvancedContent& page, const QString& path) {
        // The values as they are when the user confirms.
        if (const auto error = writeSettingsFile(path, page.m_settings.exportSettings()))
            page.alert(QStringLiteral("Export Failed"), *error);
    });
    return dialog;
}

QFileDialog* AdvancedContent::importSettings()
{
    QFileDialog* dialog = openDialog(QStringLiteral("Import Settings"), false);
    whenChosen(dialog, [](AdvancedContent& page, const QString& path) {
        if (const auto error = importSettingsFile(path, page.m_settings))
            page.alert(QStringLiteral("Import Failed"), *error);
    });
    return dialog;
}

void AdvancedContent::alert(const QString& title, const QString& informativeText)
{
    // A presenter, when one is set, replaces the modal box.
    if (m_alert)
        m_alert(title, informativeText);
    else
        presentAlert(window(), title, informativeText);
}

AdvancedContent::AboutInfo AdvancedContent::aboutInfo()
{
    // There may be no application object yet; the build value then shows the dash.
    const QCoreApplication* app = QCoreApplication::instance();
    return {
        orMissing(QCoreApplication::applicationVersion()),
        app ? orMissing(app->property("buildVersion")) : kMissing,
        orMissing(QGuiApplication::desktopFileName()),
    };
}

AdvancedContent::AboutInfo AdvancedContent::shownAboutInfo() const
{
    // What the labels show now, which may lag aboutInfo until the next refresh.
    return {m_version->text(), m_build->text(), m_bundleID->text()};
}

void AdvancedContent::showEvent(QShowEvent* event)
{
    // Refreshed before the base handler so the page appears with current values.
    refreshAbout();
    QWidget::showEvent(event);
}

void AdvancedContent::refreshAbout()
{
    const AboutInfo info = aboutInfo();
    m_version->setText(info.version);
    m_build->setText(info.build);
    m_bundleID->setText(info.bundleID);
}
