#include "timingtape.h"

#include <QDir>
#include <QFile>

namespace {

const QString WrittenFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
constexpr int FixedFields = 4; // written, tick, event, source

QString escaped(const QString& field)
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

QString unescaped(const QString& field)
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
    QDateTime read(const QString& text)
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

private:
    // A field of digits; -1 when it holds anything else.
    static int number(const QString& text, qsizetype from, qsizetype length)
    {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            if (!text[i].isDigit())
                return -1;
            value = value * 10 + text[i].digitValue();
        }
        return value;
    }

    QDate m_day;
    int m_hour = -1;
    int m_offset = 0;
};

QByteArray formatLine(const QString& writtenText, const TapeLine& line)
{
    QStringList fields{writtenText, QString::number(line.tick), escaped(line.event), escaped(line.source)};
    for (const QString& field : line.data)
        fields += escaped(field);
    return fields.join(u'\t').toUtf8() + '\n';
}

std::optional<TapeRecord> parseLine(const QByteArray& line, WrittenTimes& times)
{
    const QStringList fields = QString::fromUtf8(line).split(u'\t');
    if (fields.size() < FixedFields)
        return std::nullopt;
    TapeRecord record;
    record.written = times.read(fields[0]);
    bool isNumber = false;
    record.line.tick = fields[1].toUInt(&isNumber);
    if (!record.written.isValid() || !isNumber)
        return std::nullopt;
    record.line.event = unescaped(fields[2]);
    record.line.source = unescaped(fields[3]);
    for (qsizetype i = FixedFields; i < fields.size(); ++i)
        record.line.data += unescaped(fields[i]);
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
    return QStringLiteral("Quendrel-Zeitband-") + day.toString(u"yyyy-MM-dd") + QStringLiteral(".txt");
}

QString TimingTape::path() const
{
    return QDir(folder()).filePath(fileName(m_now().date()));
}

bool TimingTape::write(const QList<TapeLine>& lines)
{
    const QDateTime written = m_now();
    const QString writtenText = written.toString(WrittenFormat);
    QByteArray bytes;
    for (const TapeLine& line : lines)
        bytes += formatLine(writtenText, line);
    if (append(folder(), written.date(), bytes))
        return true;
    if (m_inFallback || m_fallbackFolder.isEmpty() || !QDir().mkpath(m_fallbackFolder) ||
        !append(m_fallbackFolder, written.date(), bytes))
        return false;
    m_inFallback = true;
    return true;
}

bool TimingTape::append(const QString& folder, const QDate& day, const QByteArray& bytes)
{
    const QString target = QDir(folder).filePath(fileName(day));
    // A new day or a backup that moved starts the tape in its new place.
    if (m_file.path() != target && !m_file.open(target))
        return false;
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
    QList<TapeRecord> records;
    int left = 0;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        WrittenTimes times;
        QList<QByteArray> lines = file.readAll().split('\n');
        // What follows the last line end is a line cut off, or nothing.
        left += !lines.takeLast().isEmpty();
        for (const QByteArray& line : std::as_const(lines)) {
            if (auto record = parseLine(line, times))
                records += *record;
            else
                left += !line.isEmpty();
        }
    }
    if (unreadable)
        *unreadable = left;
    return records;
}
