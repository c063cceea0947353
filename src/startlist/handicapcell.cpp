/*
 * Turns a handicap from a sheet cell or typed text into milliseconds rounded to hundredths, or
 * into a named problem. Text goes through read, which strips a sign; readClockText then splits the
 * colon fields and readSeconds reads the last of them. Number and time cells go through
 * fromSeconds. Both paths end in checked, which rounds and tests the range, while failed builds a
 * cell that holds only a problem.
 */
#include "handicapcell.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Far beyond a day, small enough that no sum of the parts overflows.
constexpr qint64 Beyond = qint64(1) << 40;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Decimal digits only, held to Beyond.
std::optional<qint64> readWhole(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        // The clamp keeps a long run of digits at Beyond instead of overflowing, so such a value
        // later fails as over a day.
        value = qMin(value * 10 + (c.unicode() - u'0'), Beyond);
    }
    return value;
}

// Seconds with a point or a comma as decimal separator, in ms rounded half up.
std::optional<qint64> readSeconds(QStringView text)
{
    // The comma is looked for first, so "1.234,5" takes "1.234" as the whole seconds, which
    // readWhole refuses.
    qsizetype separator = text.indexOf(u',');
    if (separator < 0)
        separator = text.indexOf(u'.');
    if (separator < 0) {
        const auto seconds = readWhole(text);
        return seconds ? std::optional<qint64>(*seconds * 1000) : std::nullopt;
    }
    const QStringView whole = text.left(separator);
    const QStringView fraction = text.mid(separator + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // An empty side counts as 0, so ",5" is 500 ms and "45," is 45000 ms; only a lone separator
    // fails.
    const auto wholeSeconds = whole.isEmpty() ? std::optional<qint64>(0) : readWhole(whole);
    const auto fractionDigits = fraction.isEmpty() ? std::optional<qint64>(0) : readWhole(fraction);
    if (!wholeSeconds || !fractionDigits)
        return std::nullopt;
    qint64 milliseconds = 0;
    // The first three fraction digits make the milliseconds, padded with zeros: "45,5" gives 5, 0,
    // 0, so 45000 + 500 = 45500.
    for (qsizetype i = 0; i < 3; ++i)
        milliseconds = milliseconds * 10 + (i < fraction.size() ? fraction[i].unicode() - u'0' : 0);
    // The fourth digit rounds half up: "0,1235" gives 123 + 1 = 124 ms.
    if (fraction.size() > 3 && fraction[3] >= u'5')
        ++milliseconds;
    return *wholeSeconds * 1000 + milliseconds;
}

// "s", "m:ss" or "h:mm:ss", seconds with decimals; below an hour or minute part no field reaches 60.
std::optional<qint64> readClockText(QStringView text)
{
    const QList<QStringView> parts = text.split(u':');
    if (parts.size() > 3)
        return std::nullopt;
    auto milliseconds = readSeconds(parts.back());
    if (!milliseconds)
        return std::nullopt;
    if (parts.size() > 1 && *milliseconds >= 60000)
        return std::nullopt;
    qint64 unit = 60000;
    // Fields are read from right to left, minutes weighing 60000 ms and hours 3600000: "1:02,3"
    // gives 2300 + 1 × 60000 = 62300 ms. The leftmost field has no limit of 60, so "90:00" is 90
    // minutes.
    for (qsizetype i = parts.size() - 2; i >= 0; --i, unit *= 60) {
        const auto field = readWhole(parts[i]);
        if (!field || (i > 0 && *field >= 60))
            return std::nullopt;
        *milliseconds += qMin(*field, Beyond) * unit;
    }
    return milliseconds;
}

} // namespace

HandicapCell HandicapCell::read(const SheetCell& cell)
{
    if (cell.kind == SheetCell::Kind::Text)
        return read(cell.text);
    return fromSeconds(cell.value);
}

HandicapCell HandicapCell::read(const QString& text)
{
    QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return failed(Problem::Missing);
    // The sign may stand apart from the number, as in "- 0:45". A minus goes on to checked, which
    // names it negative unless it rounds to zero.
    const bool negative = trimmed.front() == u'-';
    if (negative || trimmed.front() == u'+')
        trimmed = trimmed.mid(1).trimmed();
    const auto milliseconds = readClockText(trimmed);
    if (!milliseconds)
        return failed(Problem::Unreadable);
    return checked(negative ? -*milliseconds : *milliseconds);
}

HandicapCell HandicapCell::fromSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return failed(Problem::Unreadable);
    // The clamp to ±Beyond keeps the cast in range; a value that large then fails as over a day or
    // as negative.
    const double milliseconds = std::round(seconds * 1000);
    return checked(static_cast<qint64>(std::clamp(milliseconds, -double(Beyond), double(Beyond))));
}

QString HandicapCell::text() const
{
    return isValid() ? FormatSeconds(m_time) : QString();
}

QString HandicapCell::problemText() const
{
    switch (m_problem) {
    case Problem::None:
        return {};
    case Problem::Missing:
        return QStringLiteral("Vorgabe fehlt");
    case Problem::Unreadable:
        return QStringLiteral("Vorgabe nicht lesbar");
    case Problem::Negative:
        return QStringLiteral("Vorgabe negativ");
    case Problem::OverADay:
        return QStringLiteral("Vorgabe über 24 Stunden");
    }
    return {};
}

HandicapCell HandicapCell::checked(qint64 milliseconds)
{
    // Rounded to hundredths first, so a value that shows as 0,00 is no negative one.
    const qint64 hundredths = (milliseconds + (milliseconds < 0 ? -5 : 5)) / 10;
    if (hundredths < 0)
        return failed(Problem::Negative);
    if (hundredths * 10 > MaxTime)
        return failed(Problem::OverADay);
    HandicapCell cell;
    cell.m_time = static_cast<RaceTime>(hundredths * 10);
    return cell;
}

HandicapCell HandicapCell::failed(Problem problem)
{
    HandicapCell cell;
    cell.m_problem = problem;
    return cell;
}
