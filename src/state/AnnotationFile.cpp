#include "state/AnnotationFile.h"

#include "platform/SafeFile.h"
#include "platform/Scheduler.h"
#include "state/ColorHex.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStandardPaths>
#include <QUuid>

#include <charconv>
#include <cmath>

namespace {

const QString kFileName = QStringLiteral("annotations.json");
// Millions of points, far more than a presentation draws; a larger file is not ours to parse.
constexpr qint64 kLargestFile = 64 << 20;

// ---- Writing: straight to text, which is several times faster than building a QJsonArray.

// Shortest text that reads back to the same double. JSON has no NaN or infinity; such a value
// (never made by drawing) is written as 0 so the file always stays readable.
void appendNumber(QByteArray& out, double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

void appendString(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.append('\\').append(c);
        } else if (u < 0x20) {
            out.append("\\u00").append(hex[u >> 4]).append(hex[u & 0xF]);
        } else {
            out.append(c);
        }
    }
    out.append('"');
}

void appendKey(QByteArray& out, const char* key)
{
    out.append('"').append(key).append("\":");
}

void appendRecord(QByteArray& out, const ElementFields& e)
{
    out.append('{');
    appendKey(out, "tool");
    appendString(out, rawValue(e.tool));
    out.append(',');
    appendKey(out, "points");
    out.append('[');
    bool first = true;
    for (const QPointF& p : e.points) {
        // A point JSON cannot carry is dropped rather than spoiling the whole file.
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            continue;
        if (!first)
            out.append(',');
        first = false;
        out.append('[');
        appendNumber(out, p.x());
        out.append(',');
        appendNumber(out, p.y());
        out.append(']');
    }
    out.append("],");
    appendKey(out, "colorHex");
    appendString(out, toHex(e.color));
    out.append(',');
    appendKey(out, "thickness");
    appendNumber(out, e.thickness);
    out.append(',');
    appendKey(out, "opacity");
    appendNumber(out, e.opacity);
    out.append(',');
    if (e.blurRadius) {
        appendKey(out, "blurRadius");
        appendNumber(out, *e.blurRadius);
        out.append(',');
    }
    if (e.glowIntensity) {
        appendKey(out, "glowIntensity");
        appendNumber(out, *e.glowIntensity);
        out.append(',');
    }
    if (e.text) {
        appendKey(out, "text");
        appendString(out, *e.text);
        out.append(',');
    }
    appendKey(out, "isFilled");
    out.append(e.isFilled ? "true" : "false");
    out.append('}');
}

// ---- Reading: every record must have the required keys with their JSON types.

struct Record {
    QString tool;
    QList<QPointF> points;
    QString colorHex;
    double thickness = 0;
    bool isFilled = false;
    std::optional<double> blurRadius;
    std::optional<double> glowIntensity;
    std::optional<QString> text;
};

// An optional key may be absent or null; any other value must have its type.
bool readOptionalNumber(const QJsonObject& o, const QString& key, std::optional<double>& out)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isDouble())
        return false;
    out = v.toDouble();
    return true;
}

std::optional<Record> readRecord(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue tool = o.value(QLatin1String("tool"));
    const QJsonValue points = o.value(QLatin1String("points"));
    const QJsonValue colorHex = o.value(QLatin1String("colorHex"));
    const QJsonValue thickness = o.value(QLatin1String("thickness"));
    const QJsonValue opacity = o.value(QLatin1String("opacity"));
    const QJsonValue isFilled = o.value(QLatin1String("isFilled"));
    if (!tool.isString() || !points.isArray() || !colorHex.isString() || !thickness.isDouble() || !opacity.isDouble()
        || !isFilled.isBool())
        return std::nullopt;

    Record r;
    r.tool = tool.toString();
    r.colorHex = colorHex.toString();
    r.thickness = thickness.toDouble();
    r.isFilled = isFilled.toBool();
    if (!readOptionalNumber(o, QStringLiteral("blurRadius"), r.blurRadius)
        || !readOptionalNumber(o, QStringLiteral("glowIntensity"), r.glowIntensity))
        return std::nullopt;
    if (const QJsonValue text = o.value(QLatin1String("text")); !text.isUndefined() && !text.isNull()) {
        if (!text.isString())
            return std::nullopt;
        r.text = text.toString();
    }

    const QJsonArray list = points.toArray();
    r.points.reserve(list.size());
    for (const QJsonValue& member : list) {
        if (!member.isArray())
            return std::nullopt;
        const QJsonArray xy = member.toArray();
        for (const QJsonValue& n : xy)
            if (!n.isDouble())
                return std::nullopt;
        // Members of other lengths are dropped, not fatal.
        if (xy.size() == 2)
            r.points.append(QPointF(xy.at(0).toDouble(), xy.at(1).toDouble()));
    }
    return r;
}

} // namespace

QString AnnotationFile::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Markora");
}

AnnotationFile::AnnotationFile(const Scheduler& clock)
    : AnnotationFile(defaultFolder(), clock)
{
}

AnnotationFile::AnnotationFile(const QString& folder, const Scheduler& clock)
    : m_clock(clock)
    , m_path(QDir(folder).filePath(kFileName))
{
    // A save still pending when the application quits reaches the disk before it ends.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &m_quitContext, [this] { flush(); });
}

AnnotationFile::~AnnotationFile()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // The worker writes what is pending before it stops.
    if (m_worker.joinable())
        m_worker.join();
}

void AnnotationFile::save(const QList<DrawingElement>& elements)
{
    std::optional<QList<DrawingElement>> replaced;
    {
        const std::lock_guard lock(m_mutex);
        // An unwritten older drawing is dropped: only the latest one matters.
        replaced = std::exchange(m_pending, elements);
        // The drawing in memory now replaces the file: what it held is not wanted any more.
        m_readWanted.reset();
        ++m_readAheadGeneration;
        if (!m_worker.joinable())
            m_worker = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void AnnotationFile::prefetch(ReadAheadHandler decoded)
{
    m_decoded = std::move(decoded);
    // The clock is read here: the worker must not touch the main thread's scheduler.
    const QDateTime now = m_clock.now();
    {
        const std::lock_guard lock(m_mutex);
        if (m_readAhead) {
            const quint64 generation = m_readAheadGeneration;
            QMetaObject::invokeMethod(
                &m_handOverContext, [this, generation] { handOver(generation); }, Qt::QueuedConnection);
        }
        if (m_readWanted || m_reading || m_readAhead)
            return;
        m_readWanted = now;
        if (!m_worker.joinable())
            m_worker = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void AnnotationFile::flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_pending && !m_writing; });
}

int AnnotationFile::writeCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_writeCount;
}

int AnnotationFile::readCount() const
{
    return m_readCount.load();
}

void AnnotationFile::waitForReadAheadForTesting()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_readWanted && !m_reading; });
}

void AnnotationFile::setBeforeWriteForTesting(std::function<void()> hook)
{
    const std::lock_guard lock(m_mutex);
    m_beforeWrite = std::move(hook);
}

void AnnotationFile::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || m_readWanted || m_stopping; });
        if (!m_pending && m_readWanted && !m_stopping) {
            const QDateTime now = *std::exchange(m_readWanted, std::nullopt);
            const quint64 asked = m_readAheadGeneration;
            m_reading = true;
            lock.unlock();
            ReadAhead ahead = read(now);
            lock.lock();
            m_reading = false;
            m_readAhead = std::move(ahead);
            // A save while reading replaces what was read: the write that follows drops it.
            if (m_readAheadGeneration == asked) {
                const quint64 generation = ++m_readAheadGeneration;
                // The context outlives this thread, which the destructor joins first.
                QMetaObject::invokeMethod(
                    &m_handOverContext, [this, generation] { handOver(generation); }, Qt::QueuedConnection);
            }
            m_idle.notify_all();
            continue;
        }
        if (!m_pending)
            return;
        QList<DrawingElement> elements = std::move(*m_pending);
        m_pending.reset();
        m_writing = true;
        const std::function<void()> beforeWrite = m_beforeWrite;
        lock.unlock();

        if (beforeWrite)
            beforeWrite();
        checkExistingFile();
        // The file keeps its previous content; the next save tries again.
        QString error;
        const bool written = m_writable && SafeFile::writeAtomically(m_path, encode(elements), &error);
        elements = {};
        if (m_writable && !written && !m_lastWriteFailed)
            qWarning().noquote() << "❌ Could not save" << m_path << "-" << error << "- the file keeps its last content";
        m_lastWriteFailed = m_writable && !written;

        const std::optional<Stamp> stamp = written ? stampNow() : std::nullopt;

        lock.lock();
        m_writing = false;
        if (written) {
            ++m_writeCount;
            m_lastAccess = stamp;
            m_readAhead.reset(); // read before this write, or of it
        }
        if (!m_pending)
            m_idle.notify_all();
    }
}

void AnnotationFile::handOver(quint64 generation)
{
    QList<DrawingElement> elements;
    {
        const std::lock_guard lock(m_mutex);
        // Taken by a load, replaced by a save, or read again since: nothing to hand over.
        if (generation != m_readAheadGeneration || !m_readAhead || !m_readAhead->elements)
            return;
        elements = *m_readAhead->elements; // shared with what load() returns, not copied
    }
    if (m_decoded && !elements.isEmpty())
        m_decoded(elements);
}

void AnnotationFile::checkExistingFile()
{
    // Only the worker (while writing) and load() (after a flush, with no save in between, both
    // on the one thread that saves) come here, so the file is never looked at twice at once.
    if (m_checkedExisting)
        return;
    m_checkedExisting = true;
    const SafeFile::ReadResult read = SafeFile::readRegularFile(m_path, kLargestFile);
    if (read.status != SafeFile::ReadResult::Status::missing)
        ++m_readCount;
    if (read.status == SafeFile::ReadResult::Status::missing || (read.ok() && decode(read.content, QDateTime())))
        return;
    setAsideUnreadable();
}

void AnnotationFile::setAsideUnreadable()
{
    // If the file cannot be moved away, it must not be written over either.
    if (!SafeFile::setAside(m_path))
        m_writable = false;
}

AnnotationFile::ReadAhead AnnotationFile::read(const QDateTime& now)
{
    // Only load() on the saving thread and the worker come here, never both at once: load()
    // waits for the worker's read and writes.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const std::optional<Stamp> stamp = stampNow();
    const SafeFile::ReadResult read = SafeFile::readRegularFile(m_path, kLargestFile);
    if (read.status == SafeFile::ReadResult::Status::missing)
        return {std::nullopt, std::nullopt};
    ++m_readCount;
    std::optional<QList<DrawingElement>> elements;
    if (read.ok())
        elements = decode(read.content, now);
    if (!elements && !m_checkedExisting)
        setAsideUnreadable();
    m_checkedExisting = true;
    // A file set aside is gone: what was read no longer stands for what is there.
    return {elements ? stamp : stampNow(), std::move(elements)};
}

std::optional<QList<DrawingElement>> AnnotationFile::load()
{
    flush();
    std::optional<ReadAhead> ahead;
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_readWanted && !m_reading; });
        ahead = std::exchange(m_readAhead, std::nullopt);
    }
    const std::optional<Stamp> current = stampNow();
    // Read ahead of a file that has not changed since: that is the drawing.
    if (!ahead || ahead->stamp != current)
        ahead = read(m_clock.now());
    const std::lock_guard lock(m_mutex);
    m_lastAccess = ahead->stamp;
    return std::move(ahead->elements);
}

bool AnnotationFile::changedSinceLastAccess()
{
    flush();
    const std::optional<Stamp> stamp = stampNow();
    const std::lock_guard lock(m_mutex);
    return !m_lastAccess || *m_lastAccess != stamp;
}

std::optional<AnnotationFile::Stamp> AnnotationFile::stampNow() const
{
    const std::filesystem::path path(QFile::encodeName(m_path).toStdString());
    std::error_code error;
    Stamp stamp;
    stamp.size = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    stamp.modified = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    return stamp;
}

QByteArray AnnotationFile::encode(const QList<DrawingElement>& elements)
{
    qsizetype points = 0;
    for (const DrawingElement& e : elements)
        points += e->points.size();
    QByteArray out;
    out.reserve(2 + elements.size() * 120 + points * 24);
    out.append('[');
    bool first = true;
    for (const DrawingElement& e : elements) {
        if (!isSavedTool(e->tool))
            continue;
        if (!first)
            out.append(',');
        first = false;
        appendRecord(out, e.fields());
    }
    out.append(']');
    return out;
}

std::optional<QList<DrawingElement>> AnnotationFile::decode(const QByteArray& content, const QDateTime& now)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    QList<Record> records;
    records.reserve(array.size());
    for (const QJsonValue& value : array) {
        auto record = readRecord(value);
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }

    QList<DrawingElement> elements;
    elements.reserve(records.size());
    for (Record& r : records) {
        const auto tool = drawingToolFromRawValue(r.tool);
        if (!tool || r.points.isEmpty())
            continue;
        ElementFields f;
        f.id = QUuid::createUuid();
        f.tool = *tool;
        f.points = std::move(r.points);
        f.color = colorFromHex(r.colorHex).value_or(standardRed());
        f.thickness = r.thickness;
        f.opacity = defaultOpacity(*tool); // the record's opacity is not used
        f.timestamp = now;
        f.blurRadius = r.blurRadius;
        f.glowIntensity = r.glowIntensity;
        f.text = std::move(r.text);
        f.isFilled = r.isFilled;
        elements.append(DrawingElement(std::move(f)));
    }
    return elements;
}
