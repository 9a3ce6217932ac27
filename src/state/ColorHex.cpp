/*
 * Converts colours to and from hex text. colorFromHex trims non-alphanumeric characters from both
 * ends, scans what is left as one hex integer, and splits that integer into channels according to
 * how many graphemes the trimmed text has. toHex rounds each float channel to a byte. standardRed
 * parses the fallback constant through the same path as any user text.
 */
#include "state/ColorHex.h"

#include "state/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Accepts digits of either case; -1 ends the scan in scanHex.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Scans like a hex integer scanner: leading white space, optional 0x, stops at the first non-digit.
std::uint64_t scanHex(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // "0x" is skipped only when a hex digit follows it, so "0x" alone scans as 0: the '0' is read
    // as a digit and the 'x' stops the scan.
    if (i + 1 < text.size() && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')
        && i + 2 < text.size() && hexDigit(text.at(i + 2)) >= 0)
        i += 2;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0)
            break;
        // Once saturated, the value stays at UINT64_MAX for every later digit, because it is still
        // above the limit.
        if (value > (UINT64_MAX >> 4))
            value = UINT64_MAX; // saturates like the platform scanner on overflow
        else
            value = (value << 4) | std::uint64_t(digit);
    }
    return value;
}

int channel(float component)
{
    // For example, 0.5 gives 127.5, which rounds to 128. NaN or infinity give 0, and anything out
    // of range is clamped.
    const float scaled = std::round(component * 255.0f);
    if (!std::isfinite(scaled))
        return 0;
    return int(std::clamp(scaled, 0.0f, 255.0f));
}

} // namespace

std::optional<QColor> colorFromHex(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // This strips a leading '#' or any other punctuation, so "#fff" becomes "fff".
    while (begin < end && !text.at(begin).isLetterOrNumber())
        ++begin;
    while (end > begin && !text.at(end - 1).isLetterOrNumber())
        --end;
    const QString trimmed = text.mid(begin, end - begin);
    const std::uint64_t v = scanHex(trimmed);

    std::uint64_t a = 255, r = 0, g = 0, b = 0;
    // The length counts every grapheme, but only the leading hex digits add to v. So "12zz34"
    // counts as 6 and gives r=0, g=0, b=0x12.
    switch (graphemeCount(trimmed)) {
    case 8:
        // Alpha comes first: "80FF0000" gives a=0x80, r=0xFF, g=0, b=0.
        a = (v >> 24) & 0xFF;
        r = (v >> 16) & 0xFF;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
        break;
    case 6:
        r = (v >> 16) & 0xFF;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
        break;
    case 3:
        // Each nibble is widened by multiplying by 17: F becomes 255 and 8 becomes 136.
        r = ((v >> 8) & 0xF) * 17;
        g = ((v >> 4) & 0xF) * 17;
        b = (v & 0xF) * 17;
        break;
    default:
        return std::nullopt;
    }
    return QColor::fromRgbF(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f);
}

QString toHex(const QColor& color)
{
    // An invalid colour falls back to the standard red's text.
    if (!color.isValid())
        return QString::fromLatin1(kStandardRedHex);
    // HSV, CMYK and the other specs are converted to RGB before the float channels are read.
    const QColor rgb = color.spec() == QColor::Rgb || color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    return QString::asprintf("#%02X%02X%02X", channel(rgb.redF()), channel(rgb.greenF()), channel(rgb.blueF()));
}

QColor standardRed()
{
    // The dereference depends on the constant trimming to exactly six hex digits, which puts it in
    // case 6.
    return *colorFromHex(QString::fromLatin1(kStandardRedHex));
}
