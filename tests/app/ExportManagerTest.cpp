/*
 * Tests for the export manager: default file names, preference reading, per-tool pixel output in
 * PNG and JPEG, PDF page structure, file replacement on success and on failure, and the
 * asynchronous export flow. Static helpers such as pixelSize, renderExport and createExportFile
 * are called directly. The flow tests build one manager from in-memory preferences, a manual
 * clock, recording notifier and revealer doubles and an alert callback. They then wait in an event
 * loop for its exportFinished signal, and the doubles show which side effects the manager
 * triggered.
 */
#include "app/ExportManager.h"

#include "platform/DesktopNotifier.h"
#include "platform/FileRevealer.h"
#include "platform/InMemoryPreferences.h"
#include "platform/ManualScheduler.h"
#include "state/DrawingState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

using Format = ExportManager::ExportFormat;

// Joins title and message with '|' so one string comparison checks both.
struct RecordingNotifier final : DesktopNotifier {
    QStringList posts;
    void post(const QString& title, const QString& message) override { posts << title + QLatin1Char('|') + message; }
};

// Keeps every path the manager asked to reveal, in order.
struct RecordingRevealer final : FileRevealer {
    QStringList revealed;
    void reveal(const QString& path) override { revealed << path; }
};

// Builds an element with a fresh id. By default it is red, 6 thick, fully opaque, unfilled and
// without text.
DrawingElement element(DrawingTool tool, QList<QPointF> points, QColor color = Qt::red, double thickness = 6,
    double opacity = 1.0, bool filled = false, std::optional<QString> text = std::nullopt)
{
    ElementFields f;
    f.id = QUuid::createUuid();
    f.tool = tool;
    f.points = std::move(points);
    f.color = color;
    f.thickness = thickness;
    f.opacity = opacity;
    f.isFilled = filled;
    f.text = std::move(text);
    return DrawingElement(f);
}

// Counts hidden entries too, so a leftover dot-named temporary file makes listings differ.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// ---- names and preferences -------------------------------------------------------------

struct NameCase {
    const char* label;
    // When empty, nothing is stored under the timestamp key.
    std::optional<PreferenceValue> stored;
    // Whether names must carry the clock's time.
    bool stamped;
};

class DefaultFilename : public ::testing::TestWithParam<NameCase> { };

// Only a stored boolean false gives the plain name. Text "false" and the number 0 still stamp.
TEST_P(DefaultFilename, StampsUnlessABooleanFalseIsStored)
{
    const NameCase& c = GetParam();
    InMemoryPreferences prefs;
    if (c.stored)
        prefs.setValue(QStringLiteral("includeTimestampInFilename"), *c.stored);
    // The stamp reads from this clock: 2025-03-07 14:05:09 becomes "2025-03-07 14-05-09" in the
    // name.
    ManualScheduler clock(QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)));
    RecordingNotifier notifier;
    RecordingRevealer revealer;
    // The last argument is the alert callback, which this test ignores.
    ExportManager manager(prefs, clock, notifier, revealer, [](const QString&) {});
    const struct {
        Format format;
        const char* stampedName;
        const char* plainName;
    } expected[] = {
        {Format::png, "Markora 2025-03-07 14-05-09.png", "Markora Annotations.png"},
        {Format::pdf, "Markora 2025-03-07 14-05-09.pdf", "Markora Annotations.pdf"},
        {Format::jpeg, "Markora 2025-03-07 14-05-09.jpeg", "Markora Annotations.jpeg"},
    };
    // Only the extension differs between formats.
    for (const auto& e : expected)
        EXPECT_EQ(manager.defaultFilename(e.format), QString::fromUtf8(c.stamped ? e.stampedName : e.plainName))
            << c.label;
}

INSTANTIATE_TEST_SUITE_P(Stored, DefaultFilename,
    ::testing::Values(NameCase{"absent", std::nullopt, true}, NameCase{"true", PreferenceValue(true), true},
        NameCase{"false", PreferenceValue(false), false},
        NameCase{"text false", PreferenceValue(QStringLiteral("false")), true},
        NameCase{"number 0", PreferenceValue(0.0), true}));

// A stored value overrides a registered default. Only a boolean false, stored or registered, turns
// the preference off; text "NO", the number 0 and empty bytes still count as on.
TEST(ExportPreferences, BooleanIsOffOnlyForAStoredOrRegisteredFalse)
{
    const QString key = QStringLiteral("autoOpenExport");
    const struct {
        const char* label;
        std::optional<PreferenceValue> registered;
        std::optional<PreferenceValue> stored;
        bool on;
    } cases[] = {
        {"nothing", std::nullopt, std::nullopt, true},
        {"stored true", std::nullopt, PreferenceValue(true), true},
        {"stored false", std::nullopt, PreferenceValue(false), false},
        {"stored text", std::nullopt, PreferenceValue(QStringLiteral("NO")), true},
        {"stored 0", std::nullopt, PreferenceValue(0.0), true},
        {"stored bytes", std::nullopt, PreferenceValue(QByteArray()), true},
        {"registered false", PreferenceValue(false), std::nullopt, false},
        {"stored true over registered false", PreferenceValue(false), PreferenceValue(true), true},
        {"stored false over registered true", PreferenceValue(true), PreferenceValue(false), false},
    };
    for (const auto& c : cases) {
        InMemoryPreferences prefs;
        if (c.registered)
            prefs.registerDefaults({{key, *c.registered}});
        if (c.stored)
            prefs.setValue(key, *c.stored);
        EXPECT_EQ(ExportManager::isPreferenceOn(prefs, key), c.on) << c.label;
    }
}

// Accepted qualities lie between 0.1 and 1, both ends included. Anything outside, plus NaN and
// text, falls back to 0.9. For example, 0.05 reads as 0.9 while 0.1 stays 0.1.
TEST(ExportPreferences, JpegQualityFallsBackToNineTenths)
{
    const struct {
        const char* label;
        std::optional<PreferenceValue> stored;
        double quality;
    } cases[] = {
        {"absent", std::nullopt, 0.9},
        {"zero", PreferenceValue(0.0), 0.9},
        {"negative", PreferenceValue(-0.3), 0.9},
        {"half", PreferenceValue(0.5), 0.5},
        {"one", PreferenceValue(1.0), 1.0},
        {"lowest the slider offers", PreferenceValue(0.1), 0.1},
        {"below the slider", PreferenceValue(0.05), 0.9},
        {"above one", PreferenceValue(7.0), 0.9},
        {"hand-edited huge", PreferenceValue(1e308), 0.9},
        {"not a number", PreferenceValue(std::nan("")), 0.9},
        {"text", PreferenceValue(QStringLiteral("0.5")), 0.9},
    };
    for (const auto& c : cases) {
        InMemoryPreferences prefs;
        if (c.stored)
            prefs.setValue(QStringLiteral("exportQuality"), *c.stored);
        ManualScheduler clock;
        RecordingNotifier notifier;
        RecordingRevealer revealer;
        ExportManager manager(prefs, clock, notifier, revealer, [](const QString&) {});
        EXPECT_DOUBLE_EQ(manager.jpegQuality(), c.quality) << c.label;
    }
}

// Forty crossing lines in different hues give the encoder detail to drop. Quality 0.1 must then
// yield under half the bytes of quality 1.0.
TEST(ExportFile, QualityReachesTheJpegEncoder)
{
    QList<DrawingElement> noisy;
    for (int i = 0; i < 40; ++i)
        noisy << element(
            DrawingTool::pen, {QPointF(i * 5, 0), QPointF(200 - i * 3, 200)}, QColor::fromHsv(i * 9, 255, 255), 3);
    // Called statically, without a manager, with quality as the last argument.
    const auto low = ExportManager::renderExport(noisy, Format::jpeg, {200, 200}, 0.1);
    const auto high = ExportManager::renderExport(noisy, Format::jpeg, {200, 200}, 1.0);
    ASSERT_TRUE(low.result.succeeded());
    ASSERT_TRUE(high.result.succeeded());
    EXPECT_LT(low.data.size() * 2, high.data.size());
}

TEST(ExportFile, SidesAreTruncatedToWholePixels)
{
    // Each side is truncated, so 1512.5 becomes 1512 and 982.99 becomes 982.
    EXPECT_EQ(ExportManager::pixelSize({1512.5, 982.99}), QSize(1512, 982));
    // A negative width and a height far beyond int both come out as zero.
    EXPECT_EQ(ExportManager::pixelSize({-4, 1e300}), QSize(0, 0));
    const auto rendered = ExportManager::renderExport({}, Format::png, {1512.5, 10.9}, 0.9);
    ASSERT_TRUE(rendered.result.succeeded());
    // The encoded image carries the truncated size.
    EXPECT_EQ(QImage::fromData(rendered.data).size(), QSize(1512, 10));
}

// ---- pixels per tool family ------------------------------------------------------------

struct PixelCase {
    const char* label;
    // Drawn alone on a 100 × 100 canvas.
    DrawingElement element;
    // The pixel read back from the exported file.
    QPoint probe;
    QColor colour; // expected colour at the probe, alpha included (before any background)
};

// Every case draws on a 100 × 100 canvas.
std::vector<PixelCase> pixelCases()
{
    // In the cases below, filled shapes expect alpha 0.3 at opacity 1.0. Marker expects 0.811 at
    // opacity 0.8 and blur brush expects 0.496 at 0.6, not the bare opacity.
    const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 160, 0);
    // Returns a copy of the colour with the given alpha.
    auto alpha = [](QColor c, double a) {
        c.setAlphaF(float(a));
        return c;
    };
    // Fully transparent, the value expected where nothing is drawn.
    const QColor none(0, 0, 0, 0);
    // Pen dot at thickness 10 has radius 10: probe x 58 is 8 from the centre, inside, and 63 is 13
    // away, outside. Dot pen at thickness 8 spaces dots max(32, 10) = 32 apart from x 10, so at
    // 10, 42 and 74. Probe 42 hits a dot and 26 falls midway between two.
    return {
        {"pen stroke", element(DrawingTool::pen, {{10, 20}, {90, 20}}, red, 6), {50, 20}, red},
        {"pen beside the stroke", element(DrawingTool::pen, {{10, 20}, {90, 20}}, red, 6), {50, 30}, none},
        {"pen at half opacity", element(DrawingTool::pen, {{10, 20}, {90, 20}}, red, 6, 0.5), {50, 20},
            alpha(red, 0.5)},
        {"highlighter", element(DrawingTool::highlighter, {{10, 50}, {90, 50}}, green, 10, 0.4), {50, 50},
            alpha(green, 0.4)},
        // One point: a circle of diameter t stroked t wide, so a dot of diameter 2t.
        {"pen dot reaches 2t", element(DrawingTool::pen, {{50, 50}}, red, 10), {58, 50}, red},
        {"pen dot ends at 2t", element(DrawingTool::pen, {{50, 50}}, red, 10), {63, 50}, none},
        {"marker passes", element(DrawingTool::marker, {{10, 50}, {90, 50}}, red, 10, 0.8), {50, 50},
            alpha(red, 0.811)},
        {"marker of one point", element(DrawingTool::marker, {{50, 50}}, red, 10), {50, 50}, none},
        {"blur brush layers", element(DrawingTool::blurBrush, {{50, 50}}, blue, 10, 0.6), {50, 50}, alpha(blue, 0.496)},
        {"rectangle outline", element(DrawingTool::rectangle, {{20, 20}, {80, 60}}, blue, 4), {20, 40}, blue},
        {"rectangle unfilled inside", element(DrawingTool::rectangle, {{20, 20}, {80, 60}}, blue, 4), {50, 40}, none},
        {"rectangle fill at 0.3", element(DrawingTool::rectangle, {{80, 60}, {20, 20}}, blue, 4, 1.0, true), {50, 40},
            alpha(blue, 0.3)},
        {"ellipse fill at 0.3", element(DrawingTool::ellipse, {{20, 20}, {80, 80}}, blue, 2, 1.0, true), {50, 50},
            alpha(blue, 0.3)},
        {"ellipse leaves the box corner", element(DrawingTool::ellipse, {{20, 20}, {80, 80}}, blue, 2, 1.0, true),
            {24, 24}, none},
        {"shape of one point", element(DrawingTool::rectangle, {{50, 50}}, blue, 10, 1.0, true), {50, 50}, none},
        {"triangle fill", element(DrawingTool::triangle, {{20, 20}, {80, 80}}, blue, 2, 1.0, true), {50, 60},
            alpha(blue, 0.3)},
        {"triangle leaves the top corner", element(DrawingTool::triangle, {{20, 20}, {80, 80}}, blue, 2, 1.0, true),
            {24, 30}, none},
        {"diamond fill", element(DrawingTool::diamond, {{20, 20}, {80, 80}}, blue, 2, 1.0, true), {50, 50},
            alpha(blue, 0.3)},
        {"arrow shaft", element(DrawingTool::arrow, {{10, 50}, {90, 50}}, red, 4), {50, 50}, red},
        // The upper barb runs from the tip 12 points back at 30°: through (80, 44).
        {"arrow barb", element(DrawingTool::arrow, {{10, 50}, {90, 50}}, red, 4), {80, 44}, red},
        {"line from first to last", element(DrawingTool::line, {{10, 10}, {50, 90}, {90, 10}}, red, 4), {50, 10}, red},
        {"line ignores inner points", element(DrawingTool::line, {{10, 10}, {50, 90}, {90, 10}}, red, 4), {50, 70},
            none},
        // Dots of diameter t, max(4t, 10) apart.
        {"dot pen dot", element(DrawingTool::dotPen, {{10, 50}, {90, 50}}, red, 8), {42, 50}, red},
        {"dot pen gap", element(DrawingTool::dotPen, {{10, 50}, {90, 50}}, red, 8), {26, 50}, none},
        {"laser not exported", element(DrawingTool::laserPointer, {{10, 50}, {90, 50}}, red, 10), {50, 50}, none},
        {"spotlight not exported", element(DrawingTool::spotlight, {{10, 50}, {90, 50}}, red, 10), {50, 50}, none},
        {"eraser not exported", element(DrawingTool::eraser, {{10, 50}, {90, 50}}, red, 10), {50, 50}, none},
    };
}

struct FormatCase {
    // The format under test.
    Format format;
    // Becomes the suffix of the instantiated test's name.
    const char* name;
};

class ExportPixels : public ::testing::TestWithParam<FormatCase> { };

// The colour a pixel of `c` shows once the format's background is under it.
QColor onBackground(Format format, const QColor& c)
{
    // PNG keeps alpha, so the colour stands as drawn.
    if (format != Format::jpeg)
        return c;
    const double a = c.alphaF();
    // Blends each channel over white. For red at alpha 0.5, green and blue become lround(0 × 0.5 +
    // 255 × 0.5) = 128, giving (255, 128, 128) fully opaque.
    auto mix = [a](int channel) { return int(std::lround(channel * a + 255 * (1 - a))); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

TEST_P(ExportPixels, EachToolFamilyDrawsAsOnCanvas)
{
    const Format format = GetParam().format;
    QTemporaryDir dir;
    // JPEG gets a wider tolerance for compression error. PNG only needs to allow for antialiasing.
    const int tolerance = format == Format::jpeg ? 24 : 6;
    for (const PixelCase& c : pixelCases()) {
        // The same path is reused for every case, so each export replaces the previous file.
        const QString path = dir.filePath(QStringLiteral("case.") + ExportManager::fileExtension(format));
        ASSERT_TRUE(ExportManager::createExportFile({c.element}, format, {100, 100}, path, 1.0).succeeded()) << c.label;
        const QImage image(path);
        ASSERT_EQ(image.size(), QSize(100, 100)) << c.label;
        const QColor got = image.pixelColor(c.probe);
        const QColor want = onBackground(format, c.colour);
        EXPECT_NEAR(got.alpha(), want.alpha(), tolerance) << c.label;
        // Colour channels are compared only where the expected pixel is clearly visible. JPEG
        // expectations are always opaque, so for JPEG they are always compared.
        if (want.alpha() > 60) {
            EXPECT_NEAR(got.red(), want.red(), tolerance) << c.label;
            EXPECT_NEAR(got.green(), want.green(), tolerance) << c.label;
            EXPECT_NEAR(got.blue(), want.blue(), tolerance) << c.label;
        }
    }
}

TEST_P(ExportPixels, EmptyDrawingIsClearOrWhite)
{
    const Format format = GetParam().format;
    const auto rendered = ExportManager::renderExport({}, format, {64, 48}, 0.9);
    ASSERT_TRUE(rendered.result.succeeded());
    const QImage image = QImage::fromData(rendered.data).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(64, 48));
    // JPEG must be white and opaque; PNG must be fully transparent black.
    const QRgb want = format == Format::jpeg ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 0);
    int wrong = 0;
    // JPEG tolerates grey at 250 or above. PNG must match exactly at every pixel.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (format == Format::jpeg ? qGray(image.pixel(x, y)) < 250 || qAlpha(image.pixel(x, y)) != 255
                                       : image.pixel(x, y) != want)
                ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST_P(ExportPixels, TextStandsBelowAndRightOfItsPoint)
{
    const Format format = GetParam().format;
    // A text element at (20, 30) with thickness 5, which the comment below gives as size 20.
    const auto text = element(DrawingTool::text, {{20, 30}}, Qt::black, 5, 1.0, false, QStringLiteral("Hello"));
    const auto rendered = ExportManager::renderExport({text}, format, {200, 100}, 1.0);
    ASSERT_TRUE(rendered.result.succeeded());
    const QImage image = QImage::fromData(rendered.data).convertToFormat(QImage::Format_ARGB32);
    // Ink is dark on white (JPEG) or opaque on clear (PNG).
    auto inked = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return format == Format::jpeg ? qGray(p) < 128 : qAlpha(p) > 128;
    };
    // Ink counts as inside when x is at least 18 and y lies in [28, 60). That leaves a two-pixel
    // margin left and above the point and 30 pixels of height below it.
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(x, y))
                ++(x >= 18 && y >= 28 && y < 30 + 30 ? inside : outside);
    // Size 20 (4 × thickness) text fills a good part of its box and nothing above or left of it.
    EXPECT_GT(inside, 60);
    EXPECT_EQ(outside, 0);
    // Empty text draws nothing.
    const auto empty = element(DrawingTool::text, {{20, 30}}, Qt::black, 5, 1.0, false, QString());
    // Empty text must give byte-for-byte the same file as an empty drawing.
    EXPECT_EQ(ExportManager::renderExport({empty}, format, {200, 100}, 1.0).data,
        ExportManager::renderExport({}, format, {200, 100}, 1.0).data);
}

// Uses a PNG-only check outside the format parameter.
TEST(ExportPixels, PngKeepsTransparencyAroundStrokes)
{
    const auto rendered = ExportManager::renderExport(
        {element(DrawingTool::pen, {{10, 10}, {20, 10}}, Qt::red, 2)}, Format::png, {50, 50}, 0.9);
    const QImage image = QImage::fromData(rendered.data);
    // The PNG keeps an alpha channel.
    EXPECT_TRUE(image.hasAlphaChannel());
    // A pixel well away from the stroke stays fully clear.
    EXPECT_EQ(qAlpha(image.pixel(40, 40)), 0);
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, ExportPixels,
    ::testing::Values(FormatCase{Format::png, "png"}, FormatCase{Format::jpeg, "jpeg"}),
    [](const ::testing::TestParamInfo<FormatCase>& param) { return std::string(param.param.name); });

// ---- PDF -------------------------------------------------------------------------------

TEST(ExportPdf, OnePageOfTheCanvasSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drawing.pdf"));
    const QList<DrawingElement> drawing{element(DrawingTool::pen, {{10, 10}, {400, 300}}, Qt::red, 8),
        element(DrawingTool::rectangle, {{100, 100}, {700, 500}}, Qt::blue, 4, 1.0, true),
        element(DrawingTool::text, {{50, 600}, {}}, Qt::black, 6, 1.0, false, QStringLiteral("Slide 3"))};
    // A PDF is written to disk from three elements on a 1440 × 900 canvas.
    ASSERT_TRUE(ExportManager::createExportFile(drawing, Format::pdf, {1440, 900}, path, 0.9).succeeded());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    // Our own count, in case poppler is absent: one page object with the canvas's media box.
    static const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
    // Every MediaBox found must be 1440 by 900, one canvas unit per point, and there must be
    // exactly one.
    const auto boxes = mediaBox.globalMatch(QString::fromLatin1(bytes));
    int pages = 0;
    for (auto it = boxes; it.hasNext();) {
        const auto m = it.next();
        EXPECT_DOUBLE_EQ(m.captured(1).toDouble(), 1440);
        EXPECT_DOUBLE_EQ(m.captured(2).toDouble(), 900);
        ++pages;
    }
    EXPECT_EQ(pages, 1);
    // Counts "/Type /Page" followed by a newline, carriage return or space, so "/Type /Pages" is
    // not counted.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);

    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // Without pdfinfo the test ends as skipped after the checks on the file's own structure.
    if (pdfinfo.isEmpty())
        GTEST_SKIP() << "pdfinfo not installed; checked the file's own structure only";
    QProcess info;
    info.start(pdfinfo, {path});
    // Waits up to 20 seconds for pdfinfo to exit.
    ASSERT_TRUE(info.waitForFinished(20000));
    ASSERT_EQ(info.exitCode(), 0) << info.readAllStandardError().constData();
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral(R"(Pages:\s+1\n)")))) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral(R"(Page size:\s+1440 x 900 pts)"))))
        << out.toStdString();
}

// ---- writing ---------------------------------------------------------------------------

const QList<DrawingElement>& sampleDrawing()
{
    // Built once and shared by the write and flow tests.
    static const QList<DrawingElement> drawing{element(DrawingTool::pen, {{10, 10}, {390, 290}}, Qt::red, 8),
        element(DrawingTool::ellipse, {{50, 50}, {350, 250}}, Qt::blue, 4, 1.0, true)};
    return drawing;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // A failed ASSERT here only returns from this helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

TEST(ExportWrite, ReplacesAnExistingFileWholeAndLeavesNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Markora Annotations.png"));
    writeFile(path, "the old export");
    // The old bytes are not an image, so a correct size proves the whole file was replaced.
    ASSERT_TRUE(ExportManager::createExportFile(sampleDrawing(), Format::png, {400, 300}, path, 0.9).succeeded());
    EXPECT_EQ(QImage(path).size(), QSize(400, 300));
    // The single entry shows no temporary file was left beside the export.
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Markora Annotations.png")});
}

// Root writes anywhere, so the failures are made by what permissions cannot stop.
TEST(ExportWrite, FailuresKeepTheOldFileAndLeaveNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString existing = dir.filePath(QStringLiteral("old.png"));
    const QString aFile = dir.filePath(QStringLiteral("plain-file"));
    writeFile(existing, "the old export");
    writeFile(aFile, "x");
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("a-folder")));
    // The listing every failure must leave unchanged.
    const QStringList before = entries(folder);

    // Cases: the folder does not exist, the parent is a plain file, and the destination is a
    // folder. Each must fail with fileSystemFailed and a description, change nothing in the
    // temporary folder, and put nothing in a-folder.
    const struct {
        const char* label;
        QString path;
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("missing/out.png"))},
        {"parent is a file", aFile + QStringLiteral("/out.png")},
        {"destination is a folder", dir.filePath(QStringLiteral("a-folder"))},
    };
    for (const auto& c : cases) {
        const ExportResult result
            = ExportManager::createExportFile(sampleDrawing(), Format::png, {400, 300}, c.path, 0.9);
        ASSERT_FALSE(result.succeeded()) << c.label;
        EXPECT_EQ(result.error, ExportError::fileSystemFailed) << c.label;
        EXPECT_FALSE(result.localizedDescription().isEmpty()) << c.label;
        EXPECT_EQ(entries(folder), before) << c.label;
        EXPECT_TRUE(entries(dir.filePath(QStringLiteral("a-folder"))).isEmpty()) << c.label;
    }

    // A full disk, played by a file size limit that binds root too: the write stops part way.
    rlimit saved{};
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the process. The signal is ignored
    // so the write fails with an error instead.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // 64 bytes is far less than a 400 × 300 PNG needs.
    tiny.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const ExportResult full = ExportManager::createExportFile(sampleDrawing(), Format::png, {400, 300}, existing, 0.9);
    // The limit and signal are restored before any assertion, so a failed ASSERT cannot leave them
    // in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_FALSE(full.succeeded());
    EXPECT_EQ(full.error, ExportError::fileSystemFailed);
    EXPECT_FALSE(full.systemDescription.isEmpty());
    // The description must carry the system's own error text, not Qt's generic "Unknown error".
    EXPECT_NE(full.systemDescription, QStringLiteral("Unknown error"));
    // The file the export aimed at keeps its old bytes.
    EXPECT_EQ(readAll(existing), QByteArray("the old export"));
    EXPECT_EQ(entries(folder), before);
}

// ---- the whole export on the main thread ------------------------------------------------

class ExportFlow : public ::testing::Test {
protected:
    // Built on first use from the fixture's doubles. Its alert callback appends to alerts.
    ExportManager& manager()
    {
        if (!m_manager)
            m_manager = std::make_unique<ExportManager>(
                prefs, clock, notifier, revealer, [this](const QString& message) { alerts << message; });
        return *m_manager;
    }

    // Runs one export and waits for its finish on the main thread.
    bool exportAndWait(const QList<DrawingElement>& drawing, Format format, QSizeF size, const QString& path)
    {
        std::optional<bool> succeeded;
        QEventLoop loop;
        // The loop is the connection's context, so the connection ends with this call.
        QObject::connect(&manager(), &ExportManager::exportFinished, &loop, [&](const QString&, bool ok) {
            succeeded = ok;
            loop.quit();
        });
        // A guard against a hang, not a wait for time to pass.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        // The export returns at once. Its result arrives later through exportFinished.
        manager().exportElements(drawing, format, size, path);
        loop.exec();
        // Idle workers before the next export: a worker still finishing would take it from the
        // pool's queue under Qt's own lock, which ThreadSanitizer cannot see.
        QThreadPool::globalInstance()->waitForDone();
        // The alert is shown on the next turn of the loop.
        QCoreApplication::processEvents();
        // False also when the guard timer ended the loop without a finish.
        return succeeded.value_or(false);
    }

    // These members are declared before m_manager, so they are destroyed after the manager that
    // holds references to them.
    InMemoryPreferences prefs;
    ManualScheduler clock;
    RecordingNotifier notifier;
    RecordingRevealer revealer;
    QStringList alerts;
    QTemporaryDir dir;
    std::unique_ptr<ExportManager> m_manager;
};

// With nothing stored, both the notification and the reveal happen. The notice names only the
// file, while the reveal gets the full path.
TEST_F(ExportFlow, SuccessNotifiesAndRevealsUnlessTurnedOff)
{
    const struct {
        const char* label;
        std::optional<bool> notify, reveal;
    } cases[] = {
        {"defaults", std::nullopt, std::nullopt},
        {"both on", true, true},
        {"no notice", false, std::nullopt},
        {"no reveal", std::nullopt, false},
        {"neither", false, false},
    };
    for (const auto& c : cases) {
        notifier.posts.clear();
        revealer.revealed.clear();
        // Both keys are cleared each round so the previous case's settings do not carry over.
        prefs.removeValue(QStringLiteral("showExportNotification"));
        prefs.removeValue(QStringLiteral("autoOpenExport"));
        if (c.notify)
            prefs.setBool(QStringLiteral("showExportNotification"), *c.notify);
        if (c.reveal)
            prefs.setBool(QStringLiteral("autoOpenExport"), *c.reveal);
        const QString path = dir.filePath(QStringLiteral("Markora 2025.jpeg"));
        ASSERT_TRUE(exportAndWait(sampleDrawing(), Format::jpeg, {400, 300}, path)) << c.label;
        EXPECT_EQ(QImage(path).size(), QSize(400, 300)) << c.label;
        EXPECT_EQ(notifier.posts,
            c.notify.value_or(true) ? QStringList{QStringLiteral("Export Successful|Saved to Markora 2025.jpeg")}
                                    : QStringList{})
            << c.label;
        EXPECT_EQ(revealer.revealed, c.reveal.value_or(true) ? QStringList{path} : QStringList{}) << c.label;
    }
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(ExportFlow, FailureShowsTheAlertAndNothingElse)
{
    const struct {
        const char* label;
        Format format;
        QSizeF size;
        QString path;
        QString alert;
    } cases[] = {
        {"no pixels", Format::png, {0, 300}, dir.filePath(QStringLiteral("a.png")),
            QStringLiteral("Export failed: Failed to create image representation")},
        {"no page", Format::pdf, {400, 0}, dir.filePath(QStringLiteral("a.pdf")),
            QStringLiteral("Export failed: Failed to create PDF document")},
        {"no folder", Format::png, {400, 300}, dir.filePath(QStringLiteral("gone/a.png")), QString()},
    };
    for (const auto& c : cases) {
        alerts.clear();
        EXPECT_FALSE(exportAndWait(sampleDrawing(), c.format, c.size, c.path)) << c.label;
        ASSERT_EQ(alerts.size(), 1) << c.label;
        if (c.alert.isEmpty())
            EXPECT_TRUE(alerts.first().startsWith(QStringLiteral("Export failed: "))) << c.label;
        else
            EXPECT_EQ(alerts.first(), c.alert) << c.label;
        // No file is left at the target, and the empty folder listing at the end shows no
        // temporary file either.
        EXPECT_FALSE(QFile::exists(c.path)) << c.label;
    }
    EXPECT_TRUE(notifier.posts.isEmpty());
    EXPECT_TRUE(revealer.revealed.isEmpty());
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST_F(ExportFlow, SaveDialogSuggestsTheNameAndExportsTheChosenFile)
{
    // Turns off the timestamp so the suggested name is the plain one.
    prefs.setBool(QStringLiteral("includeTimestampInFilename"), false);
    DrawingState drawing(prefs, clock);
    // One stroke from (10, 10) to (200, 120). Its midpoint (105, 65) is probed later in the file.
    drawing.startDrawing({10, 10});
    drawing.continueDrawing({200, 120});
    drawing.finishStroke();
    ASSERT_EQ(drawing.elements().size(), 1);

    // Returns with the dialog still open, so it is found among the visible top-level widgets.
    manager().showExportPanel(drawing, Format::png, {320, 240});
    QFileDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export Annotations"));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "it would open under the canvases";
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("png"));
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(QStringLiteral("/Markora Annotations.png")))
        << dialog->selectedFiles().value(0).toStdString();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The dialog opens in Pictures when that folder exists, else in the home folder.
    EXPECT_EQ(
        dialog->directory().absolutePath(), QDir(QDir(pictures).exists() ? pictures : QDir::homePath()).absolutePath())
        << "not the working folder";

    const QString path = dir.filePath(QStringLiteral("Markora Annotations.png"));
    std::optional<bool> succeeded;
    QEventLoop loop;
    QObject::connect(&manager(), &ExportManager::exportFinished, &loop, [&](const QString& finished, bool ok) {
        EXPECT_EQ(finished, path);
        succeeded = ok;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    // Choosing the file and accepting it starts the export, which finishes through exportFinished
    // like a direct call.
    dialog->setDirectory(dir.path());
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
    loop.exec();
    ASSERT_EQ(succeeded, true);
    const QImage image(path);
    EXPECT_EQ(image.size(), QSize(320, 240));
    EXPECT_GT(qAlpha(image.pixel(105, 65)), 200) << "the stroke from the drawing is in the file";

    // The next export opens where this one went.
    manager().showExportPanel(drawing, Format::jpeg, {320, 240});
    // The second dialog must open in the folder of the last export.
    QFileDialog* next = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            next = d;
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->directory().absolutePath(), QDir(dir.path()).absolutePath());
    // Rejecting closes the dialog without exporting.
    next->reject();
}

// Destroys the manager while its worker may still run. When the worker finishes, neither the
// doubles nor the alert callback may be reached.
TEST_F(ExportFlow, ManagerGoneBeforeTheFinishDropsItSilently)
{
    const QString path = dir.filePath(QStringLiteral("late.png"));
    manager().exportElements(sampleDrawing(), Format::png, {400, 300}, path);
    m_manager.reset();
    // Waits for the worker, then delivers any queued events, so a late finish would have had its
    // chance to arrive.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(notifier.posts.isEmpty());
    EXPECT_TRUE(revealer.revealed.isEmpty());
    EXPECT_TRUE(alerts.isEmpty());
}

} // namespace
