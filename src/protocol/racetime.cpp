/*
 * Converts between RaceTime milliseconds and the protocol's two kinds of time text. Run times use
 * the fixed layout of TimePattern, minutes.seconds,hundredths. Formatting drops hours and leading
 * zeros, and parsing right-aligns the text over the pattern and reads three two-character fields.
 * Handicaps and differences are seconds with the locale's decimal separator. Parsing reads that
 * number exactly as digits and a power of ten, rounds it to milliseconds half to even and clamps
 * it to RaceTime's range; formatting rounds to hundredths half away from zero.
 */
#include "racetime.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

// Field positions: minutes at 0–1, seconds at 3–4 and hundredths at 6–7. The pattern also fills
// the front of short texts.
const QString TimePattern = QStringLiteral("00.00,00");

// Writes a number in decimal, a one-digit number with a leading zero.
char* writeField(char* out, int value)
{
    // Only 0 to 9 get the zero: 7 writes 07, 42 writes 42, and -3 writes -3.
    if (value >= 0 && value < 10)
        *out++ = '0';
    char digits[12];
    int count = 0;
    // Negated in long long so the smallest int has a magnitude; twelve characters hold its ten
    // digits.
    unsigned magnitude = static_cast<unsigned>(value < 0 ? -static_cast<long long>(value) : value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *out++ = '-';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// An optional sign and decimal digits, nothing else.
std::optional<int> readSignedInteger(QStringView text)
{
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+'))
        negative = text[pos++] == u'-';
    // A lone sign or an empty text is not a number.
    if (pos == text.size())
        return std::nullopt;
    int value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = qMin(value * 10 + (c - u'0'), 100000); // far beyond any readable time
    }
    return negative ? -value : value;
}

// A two-character field of a time text; blanks in front are allowed, anything unreadable counts as 0.
int readField(QChar first, QChar second)
{
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1; };
    // Examples: "07", " 7" and "+7" give 7, "-7" gives -7, and "x7" and "7x" give 0.
    if (digit(first) >= 0 && digit(second) >= 0)
        return digit(first) * 10 + digit(second);
    if (digit(second) < 0)
        return 0;
    if (first == u' ' || first == u'+')
        return digit(second);
    return first == u'-' ? -digit(second) : 0;
}

QChar decimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    // An empty decimal point falls back to a comma.
    return point.isEmpty() ? QChar(u',') : point.front();
}

// An exactly read decimal number: value = digits × 10^exponent.
struct DecimalNumber
{
    bool negative = false;
    QString digits;
    qint64 exponent = 0;
};

std::optional<DecimalNumber> readDecimal(QStringView text, QChar separator)
{
    // Example with a comma separator: "12,345" reads as digits 12345 with exponent -3, and "1,5e2"
    // as 15 with exponent 1, that is 150.
    text = text.trimmed();
    DecimalNumber number;
    qsizetype pos = 0;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+'))
        number.negative = text[pos++] == u'-';
    bool anyDigit = false;
    bool afterSeparator = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        // Only ASCII digits count, since toMilliseconds turns each digit into its value by
        // subtracting '0'.
        if (c.isDigit() && c.unicode() < 128) {
            anyDigit = true;
            number.digits.append(c);
            if (afterSeparator)
                --number.exponent;
        } else if (c == separator && !afterSeparator) {
            afterSeparator = true;
        } else {
            // The first character that is neither a digit nor the first separator ends the number;
            // a second separator ends it too.
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (pos < text.size()) {
        // Only an exponent may follow the number, so "5s" and "1,5,2" are unreadable.
        if (text[pos] != u'e' && text[pos] != u'E')
            return std::nullopt;
        const auto power = readSignedInteger(text.mid(pos + 1));
        if (!power)
            return std::nullopt;
        number.exponent += *power;
    }
    return number;
}

// Whole milliseconds of a decimal number of seconds, an exact half to the even neighbour; a number
// beyond the range of RaceTime gives its nearest end.
RaceTime toMilliseconds(const DecimalNumber& number)
{
    QStringView digits(number.digits);
    // Leading zeros are dropped so that the digit count measures the value. "0,000" leaves "0" and
    // gives 0, whatever the sign.
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    if (digits == u"0")
        return 0;
    const RaceTime nearestEnd =
        number.negative ? std::numeric_limits<RaceTime>::min() : std::numeric_limits<RaceTime>::max();
    // Example: "1,2355" is digits 12355 with exponent -4, so 12355 × 10^-1 ms and wholeLength 4.
    const qint64 wholeLength = digits.size() + number.exponent + 3; // ms = digits × 10^(exponent + 3)
    // Eleven digits exceed every RaceTime value; ten digits can still exceed some, and the clamp
    // below handles those.
    if (wholeLength > 10)
        return nearestEnd;
    long long whole = 0;
    for (qsizetype i = 0; i < wholeLength; ++i)
        whole = whole * 10 + (i < digits.size() ? digits[i].unicode() - u'0' : 0);
    // Rounding in the example: whole is 1235 and the dropped 5 is an exact half with an odd whole,
    // so the result is 1236 ms. "0,0015" gives whole 1 and rounds to 2, while "0,0005" has
    // wholeLength 0 and whole 0 and stays 0.
    if (wholeLength < digits.size()) {
        // The dropped digits decide the rounding; dropped zeros in front make them smaller than a half.
        const QStringView dropped = digits.mid(qMax<qsizetype>(wholeLength, 0));
        const bool zerosInFront = wholeLength < 0;
        const char16_t first = dropped.front().unicode();
        const QStringView rest = dropped.mid(1);
        const bool restNonZero = std::any_of(rest.begin(), rest.end(), [](QChar c) { return c != u'0'; });
        bool roundUp = false;
        if (!zerosInFront)
            roundUp = first > u'5' || (first == u'5' && (restNonZero || whole % 2 == 1));
        whole += roundUp ? 1 : 0;
    }
    const long long value = number.negative ? -whole : whole;
    // whole has at most ten digits, so it fits in long long before being held to RaceTime's range.
    return static_cast<RaceTime>(std::clamp<long long>(value, std::numeric_limits<RaceTime>::min(),
                                                       std::numeric_limits<RaceTime>::max()));
}

} // namespace

QString FormatRaceTime(std::int64_t time)
{
    // Each field is cut to its range, so hours are lost: 3,725,430 ms writes as 2.05,43.
    const auto hundredths = static_cast<int>((time / 10) % 100);
    const auto seconds = static_cast<int>((time / 1000) % 60);
    const auto minutes = static_cast<int>((time / 60000) % 60);
    std::array<char, 40> text{};
    char* end = writeField(text.data(), minutes);
    *end++ = '.';
    end = writeField(end, seconds);
    *end++ = ',';
    end = writeField(end, hundredths);
    const auto length = static_cast<int>(end - text.data());
    int cut = 0;
    // At most four characters of zeros and the point are cut, so the units of seconds always stay.
    // 5,430 ms builds 00.05,43 and shows 5,43, and 0 shows 0,00.
    while (cut < 4 && cut < length && (text[cut] < '1' || text[cut] > '9'))
        ++cut;
    return QString::fromLatin1(text.data() + cut, length - cut);
}

RaceTime ParseRaceTime(const QString& text)
{
    // The text right-aligned over the pattern, in place: a ranking reads every row's times.
    std::array<QChar, 8> aligned;
    const QStringView pattern(TimePattern);
    Q_ASSERT(pattern.size() == qsizetype(aligned.size()));
    // A text longer than the pattern reads the pattern itself, 0 ms; an empty text reads 0 too.
    const QStringView source = text.size() <= pattern.size() ? QStringView(text) : pattern;
    const qsizetype lead = pattern.size() - source.size();
    std::copy(pattern.begin(), pattern.begin() + lead, aligned.begin());
    std::copy(source.begin(), source.end(), aligned.begin() + lead);
    // Example: "1.05,43" aligns to "01.05,43" and reads 1 × 60000 + 5 × 1000 + 43 × 10 = 65430 ms.
    return readField(aligned[0], aligned[1]) * 60000 + readField(aligned[3], aligned[4]) * 1000 +
           readField(aligned[6], aligned[7]) * 10;
}

QString FormatSeconds(std::int64_t time)
{
    // Divided first, so even the smallest value has a magnitude.
    std::int64_t hundredths = time / 10;
    const auto remainder = static_cast<int>(time % 10);
    // Example: 1005 ms gives 100 hundredths with remainder 5, so 101 and "1,01". -1005 gives -100
    // with remainder -5, so -101 and "-1,01".
    if (remainder >= 5)
        ++hundredths;
    else if (remainder <= -5)
        --hundredths;
    const bool negative = hundredths < 0;
    const std::int64_t magnitude = negative ? -hundredths : hundredths;
    const QString fraction = QString::number(magnitude % 100).rightJustified(2, u'0');
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
           decimalSeparator() + fraction;
}

RaceTime ParseSeconds(const QString& text)
{
    const auto number = readDecimal(text, decimalSeparator());
    if (!number)
        return 0;
    return toMilliseconds(*number);
}

QString NormaliseHandicap(const QString& text)
{
    return FormatSeconds(ParseSeconds(text));
}
