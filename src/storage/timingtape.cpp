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
    QByteArray bytes;
    for (const TapeLine& line : lines)
        bytes += format(written, line);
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
    QStringList fields{written.toString(WrittenFormat), QString::number(line.tick), escaped(line.event),
                       escaped(line.source)};
    for (const QString& field : line.data)
        fields += escaped(field);
    return fields.join(u'\t').toUtf8() + '\n';
}

std::optional<TapeRecord> TimingTape::parse(const QByteArray& line)
{
    const QStringList fields = QString::fromUtf8(line).split(u'\t');
    if (fields.size() < FixedFields)
        return std::nullopt;
    TapeRecord record;
    record.written = QDateTime::fromString(fields[0], WrittenFormat);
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

QList<TapeRecord> TimingTape::read(const QString& path, int* unreadable)
{
    QList<TapeRecord> records;
    int left = 0;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QList<QByteArray> lines = file.readAll().split('\n');
        // What follows the last line end is a line cut off, or nothing.
        left += !lines.takeLast().isEmpty();
        for (const QByteArray& line : std::as_const(lines)) {
            if (auto record = parse(line))
                records += *record;
            else
                left += !line.isEmpty();
        }
    }
    if (unreadable)
        *unreadable = left;
    return records;
}
