#include "timingtape.h"

#include "plainascii.h"
#include "protocol/packedtexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <limits>

namespace {

const QString TapePrefix = QStringLiteral("Quendrel-Zeitband-");

const QString WrittenFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
constexpr int FixedFields = 4; // written, tick, event, source

QString escaped(QStringView field)
{
    QString text;
    text.reserve(field.size());
    for (const QChar character : field) {
        switch (character.unicode()) {
        case u'\\':
            text += QStringLiteral("\\\\");
            break;
        case u'\t':
            text += QStringLiteral("\\t");
            break;
        case u'\n':
            text += QStringLiteral("\\n");
            break;
        case u'\r':
            text += QStringLiteral("\\r");
            break;
        default:
            text += character;
        }
    }
    return text;
}

QString unescaped(QStringView field)
{
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const QChar next = field[++i];
        text += next == u't'   ? QChar(u'\t')
                : next == u'n' ? QChar(u'\n')
                : next == u'r' ? QChar(u'\r')
                               : next;
    }
    return text;
}

// "yyyy-MM-dd HH:mm:ss.zzz" read by hand: the local time zone is looked up once per hour of the tape, not
// once per line (which costs a file lookup each time and made long tapes slow to read).
class WrittenTimes
{
public:
    QDateTime read(QStringView text)
    {
        // The lines of one command share their time: a start's tape holds a line per row.
        if (text == m_lastText)
            return m_last;
        m_lastText = text.toString();
        m_last = parse(text);
        return m_last;
    }

private:
    QDateTime parse(QStringView text)
    {
        if (text.size() != 23 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':' ||
            text[16] != u':' || text[19] != u'.')
            return {};
        const QDate day(number(text, 0, 4), number(text, 5, 2), number(text, 8, 2));
        const QTime time(number(text, 11, 2), number(text, 14, 2), number(text, 17, 2), number(text, 20, 3));
        if (!day.isValid() || !time.isValid())
            return {};
        if (day != m_day || time.hour() != m_hour) {
            m_day = day;
            m_hour = time.hour();
            m_offset = QDateTime(day, QTime(m_hour, 0)).offsetFromUtc();
        }
        return QDateTime(day, time, Qt::OffsetFromUTC, m_offset);
    }

    // A field of digits; -1 when it holds anything else.
    static int number(QStringView text, qsizetype from, qsizetype length)
    {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            if (!text[i].isDigit())
                return -1;
            value = value * 10 + text[i].digitValue();
        }
        return value;
    }

    QString m_lastText;
    QDateTime m_last;

    QDate m_day;
    int m_hour = -1;
    int m_offset = 0;
};

bool needsEscape(QChar character)
{
    return character == u'\\' || character == u'\t' || character == u'\n' || character == u'\r';
}

// Texts go into the lines in UTF-8 straight from the strings: a start may put a whole protocol on the
// tape. The bytes grow by doubling, not line by line, and are cut to what was written at the end.
class LineWriter
{
public:
    explicit LineWriter(QByteArray& bytes)
        : m_bytes(bytes)
        , m_used(bytes.size())
    {
    }

    // writtenText: the time the line was written, in UTF-8, as all lines of one write share it.
    void append(QByteArrayView writtenText, const TapeLineView& line)
    {
        // A TAB after the time and before every field, and the line's end.
        qsizetype length = writtenText.size() + TickDigits + 3 + line.data.size() + 1;
        length += spaceFor(line.event) + spaceFor(line.source);
        for (const QString& field : line.data)
            length += spaceFor(field);
        if (m_bytes.size() - m_used < length)
            m_bytes.resize(std::max(m_used + length, 2 * m_bytes.size()));
        m_out = std::copy(writtenText.begin(), writtenText.end(), m_bytes.data() + m_used);
        *m_out++ = '\t';
        m_out = std::to_chars(m_out, m_out + TickDigits, line.tick).ptr;
        appendField(line.event);
        appendField(line.source);
        for (const QString& field : line.data)
            appendField(field);
        *m_out++ = '\n';
        m_used = m_out - m_bytes.constData();
    }

    // The bytes as written.
    void finish() { m_bytes.truncate(m_used); }

private:
    static constexpr qsizetype TickDigits = std::numeric_limits<decltype(TapeLine::tick)>::digits10 + 1;

    // UTF-8 takes at most three bytes for one UTF-16 unit; an escape takes two for one.
    static qsizetype spaceFor(QStringView text) { return 3 * text.size(); }

    // Printable ASCII, as nearly every field is, is copied as it stands; any other field goes through
    // the encoder, escaped where it must be.
    void appendField(QStringView field)
    {
        *m_out++ = '\t';
        const qsizetype plain = CopyPlainAscii(field, m_out);
        if (plain == field.size()) {
            m_out += plain;
            return;
        }
        if (std::any_of(field.begin(), field.end(), needsEscape))
            m_out = m_toUtf8.appendToBuffer(m_out, escaped(field));
        else
            m_out = m_toUtf8.appendToBuffer(m_out, field);
    }

    QByteArray& m_bytes;
    qsizetype m_used;
    QStringEncoder m_toUtf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    char* m_out = nullptr;
};

QByteArray formatLine(const QString& writtenText, const TapeLine& line)
{
    QByteArray bytes;
    LineWriter writer(bytes);
    writer.append(writtenText.toUtf8(), line);
    writer.finish();
    return bytes;
}

std::optional<TapeRecord> parseLine(QByteArrayView line, WrittenTimes& times)
{
    // A copy made on another system may end its lines with CR LF; a CR of the data is written escaped.
    if (line.endsWith('\r'))
        line.chop(1);
    const QString text = QString::fromUtf8(line);
    QVarLengthArray<QStringView, 16> fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\t') {
            fields.append(QStringView(text).sliced(start, i - start));
            start = i + 1;
        }
    }
    if (fields.size() < FixedFields)
        return std::nullopt;
    TapeRecord record;
    record.written = times.read(fields[0]);
    bool isNumber = false;
    record.line.tick = fields[1].toUInt(&isNumber);
    if (!record.written.isValid() || !isNumber)
        return std::nullopt;
    // The event, the source and the data in one block of memory: a start's tape holds a line per row.
    QList<QString> unescapedFields;
    QVarLengthArray<QStringView, 16> texts;
    for (qsizetype i = 2; i < fields.size(); ++i) {
        if (std::find(fields[i].begin(), fields[i].end(), u'\\') != fields[i].end())
            texts.append(unescapedFields.emplaceBack(unescaped(fields[i])));
        else
            texts.append(fields[i]);
    }
    QStringList packed(texts.size());
    PackTexts(texts, std::span<QString>(packed.data(), packed.size()));
    record.line.event = packed.takeFirst();
    record.line.source = packed.takeFirst();
    record.line.data = std::move(packed);
    return record;
}

} // namespace

TimingTape::TimingTape(Folder folder, Now now)
    : m_folder(std::move(folder))
    , m_now(std::move(now))
{
}

QString TimingTape::fileName(QDate day)
{
    return TapePrefix + day.toString(u"yyyy-MM-dd") + QStringLiteral(".txt");
}

bool TimingTape::isTapeName(const QString& name)
{
    static const QRegularExpression tapeName(u'^' + QRegularExpression::escape(TapePrefix) +
                                                 QStringLiteral("\\d{4}-\\d{2}-\\d{2}\\.txt$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return tapeName.match(name).hasMatch();
}

QString TimingTape::path() const
{
    return m_path.isEmpty() ? QDir(m_folder()).filePath(fileName(m_now().date())) : m_path;
}

bool TimingTape::write(const QList<TapeLine>& lines)
{
    return write(lines.size(), [&](qsizetype at) -> TapeLineView { return lines[at]; });
}

bool TimingTape::write(qsizetype count, const LineAt& lineAt)
{
    const QDateTime written = m_now();
    const QByteArray writtenText = written.toString(WrittenFormat).toUtf8();
    QByteArray bytes;
    bytes.reserve(count * 96);
    LineWriter writer(bytes);
    for (qsizetype at = 0; at < count; ++at)
        writer.append(writtenText, lineAt(at));
    writer.finish();
    // The race day is the day of the program run's first line.
    if (m_path.isEmpty())
        m_path = path();
    const bool gap = std::exchange(m_gap, false);
    const std::uint32_t tick = count > 0 ? lineAt(0).tick : 0;
    if (append(m_path, gap ? checkpointBytes(writtenText) + bytes : bytes) ||
        moveToFallback(written, tick, bytes)) {
        m_written = true;
        return true;
    }
    m_gap = true;
    return false;
}

bool TimingTape::moveToFallback(const QDateTime& written, std::uint32_t tick, const QByteArray& bytes)
{
    const QString from = m_path;
    const QString to = QDir(m_fallbackFolder).filePath(QFileInfo(from).fileName());
    if (m_inFallback || m_fallbackFolder.isEmpty() ||
        QFileInfo(to).absoluteFilePath() == QFileInfo(from).absoluteFilePath() ||
        !QDir().mkpath(m_fallbackFolder))
        return false;
    // Once lines went to the first file, each file names the other, and the new one starts from the
    // whole protocol.
    const auto naming = [&](const QString& event, const QString& other) {
        return format(written, {event, QStringLiteral("Programm"), tick, {other}});
    };
    const QByteArray bridge = m_written ? naming(QStringLiteral("ZEITBAND-FORTSETZUNG-VON"), from) +
                                              checkpointBytes(written.toString(WrittenFormat).toUtf8())
                                        : QByteArray();
    if (!append(to, bridge + bytes))
        return false;
    AppendFile old;
    if (m_written && old.open(from))
        old.append(naming(QStringLiteral("ZEITBAND-FORTGESETZT-IN"), to));
    m_path = to;
    m_inFallback = true;
    return true;
}

QByteArray TimingTape::checkpointBytes(QByteArrayView writtenText) const
{
    QByteArray bytes;
    if (!m_checkpoint)
        return bytes;
    const QList<TapeLine> lines = m_checkpoint();
    LineWriter writer(bytes);
    for (const TapeLine& line : lines)
        writer.append(writtenText, line);
    writer.finish();
    return bytes;
}

bool TimingTape::append(const QString& target, const QByteArray& bytes)
{
    if (m_file.path() != target) {
        // A line a killed program left unfinished gets its end, so the first new line stays whole.
        QFile existing(target);
        const bool tornTail = existing.open(QIODevice::ReadOnly) && existing.size() > 0 &&
                              existing.seek(existing.size() - 1) && existing.read(1) != "\n";
        if (!m_file.open(target) || (tornTail && !m_file.append("\n")))
            return false;
    }
    return m_file.append(bytes);
}

QByteArray TimingTape::format(const QDateTime& written, const TapeLine& line)
{
    return formatLine(written.toString(WrittenFormat), line);
}

std::optional<TapeRecord> TimingTape::parse(const QByteArray& line)
{
    WrittenTimes times;
    return parseLine(line, times);
}

QList<TapeRecord> TimingTape::read(const QString& path, int* unreadable)
{
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return read(bytes, 0, unreadable);
}

QList<TapeRecord> TimingTape::read(QByteArrayView bytes, qsizetype from, int* unreadable)
{
    QList<TapeRecord> records;
    int left = 0;
    WrittenTimes times;
    records.reserve(std::count(bytes.cbegin() + from, bytes.cend(), '\n'));
    qsizetype start = from;
    for (qsizetype end = bytes.indexOf('\n', start); end >= 0;
         start = end + 1, end = bytes.indexOf('\n', start)) {
        const QByteArrayView line = bytes.sliced(start, end - start);
        if (auto record = parseLine(line, times))
            records += std::move(*record);
        else
            left += !line.isEmpty();
    }
    // What follows the last line end is a line cut off, or nothing.
    left += start < bytes.size();
    if (unreadable)
        *unreadable = left;
    return records;
}

qsizetype TimingTape::lastLineOf(QByteArrayView bytes, const QStringList& events, qsizetype before)
{
    while (before > 0) {
        // The event is the third field: a TAB before and after it.
        qsizetype found = -1;
        for (const QString& event : events)
            found =
                std::max(found, bytes.first(before).lastIndexOf(QByteArray('\t' + event.toUtf8() + '\t')));
        if (found < 0)
            return -1;
        const qsizetype start = bytes.first(found).lastIndexOf('\n') + 1;
        const auto record = lineAt(bytes, start);
        if (record && events.contains(record->line.event))
            return start;
        before = start;
    }
    return -1;
}

std::optional<TapeRecord> TimingTape::lineAt(QByteArrayView bytes, qsizetype start)
{
    const qsizetype end = bytes.indexOf('\n', start);
    if (end < 0)
        return std::nullopt;
    return parse(bytes.sliced(start, end - start).toByteArray());
}
