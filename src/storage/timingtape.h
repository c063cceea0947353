#pragma once

#include "platform/appendfile.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// One event on the timing tape.
struct TapeLine
{
    QString event;
    QString source;
    std::uint32_t tick = 0;
    QStringList data;
};

// A line to be written, seen in the texts that hold it: a protocol row's cells go on the tape as they
// stand.
struct TapeLineView
{
    QStringView event;
    QStringView source;
    std::uint32_t tick = 0;
    std::span<const QString> data;

    TapeLineView(QStringView event, QStringView source, std::uint32_t tick, std::span<const QString> data)
        : event(event)
        , source(source)
        , tick(tick)
        , data(data)
    {
    }
    TapeLineView(const TapeLine& line)
        : TapeLineView(line.event, line.source, line.tick, line.data)
    {
    }
};

// One line read back from a tape, with the local time it was written at.
struct TapeRecord
{
    QDateTime written;
    TapeLine line;
};

// The timing tape: every event of the race day, one TAB-separated line each, appended to
// "Quendrel-Zeitband-YYYY-MM-DD.txt". A line is on the disk before its event's result is shown; a crash
// leaves whole lines only. A program run writes all its lines to one file, named by the day of its
// first line (a run across midnight stays on it), unless that file can't be written.
class TimingTape
{
public:
    using Folder = std::function<QString()>;
    using Now = std::function<QDateTime()>;

    // folder: where a new tape is started.
    explicit TimingTape(Folder folder, Now now = &QDateTime::currentDateTime);

    // Where the tape goes from the first line its file can't take on (the user's data folder, as for
    // the backup).
    void setFallbackFolder(QString folder) { m_fallbackFolder = std::move(folder); }
    // Goes on with an existing tape (the race day of a program run that ended without its last line)
    // instead of starting today's.
    void continueOn(const QString& path) { m_path = path; }
    // The lines that make the whole protocol a fresh starting point for a replay. A tape writes them
    // before its next lines where it moved to another file, or where lines could not be written.
    using Checkpoint = std::function<QList<TapeLine>()>;
    void setCheckpoint(Checkpoint checkpoint) { m_checkpoint = std::move(checkpoint); }

    static QString fileName(QDate day);
    // Whether a file's name is a tape's, of any day.
    static bool isTapeName(const QString& name);
    // The file the next lines go to.
    QString path() const;

    // Appends the lines in one write; false when the tape can't be written.
    bool write(const QList<TapeLine>& lines);
    // The same for count lines made one at a time: a whole protocol need not stand as lines first. The
    // texts a line sees need only last until the next is asked for.
    using LineAt = std::function<TapeLineView(qsizetype)>;
    bool write(qsizetype count, const LineAt& lineAt);
    bool write(const TapeLine& line) { return write(QList<TapeLine>{line}); }

    // A line as written: TABs, line ends and backslashes inside a field are escaped.
    static QByteArray format(const QDateTime& written, const TapeLine& line);
    // A line read back; nullopt for one that is no tape line.
    static std::optional<TapeRecord> parse(const QByteArray& line);
    // Every tape line of a file, in order. A last line without its end was cut off while written and
    // is left out; unreadable counts the lines left out.
    static QList<TapeRecord> read(const QString& path, int* unreadable = nullptr);

    // The lines of a tape's bytes from byte offset `from` on.
    static QList<TapeRecord> read(QByteArrayView bytes, qsizetype from, int* unreadable = nullptr);
    // The whole line that begins at byte offset start, read; nullopt for none (no line end, no tape line).
    static std::optional<TapeRecord> lineAt(QByteArrayView bytes, qsizetype start);
    // Where the last whole line with one of these events begins before byte offset `before`; -1 for
    // none. A tape's starting points are found without reading the lines before them.
    static qsizetype lastLineOf(QByteArrayView bytes, const QStringList& events, qsizetype before);

private:
    bool append(const QString& target, const QByteArray& bytes);
    bool moveToFallback(const QDateTime& written, std::uint32_t tick, const QByteArray& bytes);
    QByteArray checkpointBytes(QByteArrayView writtenText) const;

    Folder m_folder;
    // The file chosen: continued, or fixed by the first line written; empty before.
    QString m_path;
    QString m_fallbackFolder;
    bool m_inFallback = false;
    // Lines were lost since the last write that reached the file.
    bool m_gap = false;
    bool m_written = false;
    Checkpoint m_checkpoint;
    Now m_now;
    AppendFile m_file;
};
