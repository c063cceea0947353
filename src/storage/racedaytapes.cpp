#include "racedaytapes.h"

#include "mappedfile.h"
#include "timing/ticksource.h"
#include "timingtape.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

constexpr int LinesLookedAt = 64;

// A tape's last line and the boot its last program run started on.
struct TapeEnd
{
    QString path;
    QString bootId;
    std::uint32_t tick = 0;
    QDateTime written;
};

std::optional<TapeEnd> endOf(const QString& path)
{
    const MappedFile file(path);
    const QByteArrayView bytes = file.bytes();
    // The last whole line that reads as one; a tape's last lines are its own (a torn one aside), so a
    // file of junk is given up soon.
    qsizetype end = bytes.lastIndexOf('\n');
    std::optional<TapeRecord> last;
    for (int looked = 0; end > 0 && !last && looked < LinesLookedAt; ++looked) {
        const qsizetype start = bytes.first(end).lastIndexOf('\n') + 1;
        last = TimingTape::lineAt(bytes, start);
        end = start - 1;
    }
    if (!last)
        return std::nullopt;
    TapeEnd tapeEnd{path, {}, last->line.tick, last->written};
    // A program start, or a starting point of a tape that moved, names the boot.
    const QStringList namingTheBoot{QStringLiteral("PROGRAMMSTART"), QStringLiteral("STAND")};
    if (const qsizetype at = TimingTape::lastLineOf(bytes, namingTheBoot, bytes.size()); at >= 0)
        tapeEnd.bootId = TimingTape::lineAt(bytes, at)->line.data.value(0);
    return tapeEnd;
}

bool isLater(const TapeEnd& a, const TapeEnd& b, const QString& bootId)
{
    if (!a.bootId.isEmpty() && a.bootId == b.bootId)
        return tickDifference(a.tick, b.tick) > 0;
    const bool aOnThisBoot = !bootId.isEmpty() && a.bootId == bootId;
    const bool bOnThisBoot = !bootId.isEmpty() && b.bootId == bootId;
    if (aOnThisBoot != bOnThisBoot)
        return aOnThisBoot;
    return a.written > b.written;
}

// The tapes that may hold the latest run: the newest two by the day in their names and the two
// written last.
QStringList candidates(const QString& folder)
{
    QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("Quendrel-Zeitband-*.txt")}, QDir::Files, QDir::Name);
    names.removeIf([](const QString& name) { return !TimingTape::isTapeName(name); });
    QStringList byTime = names;
    std::sort(byTime.begin(), byTime.end(), [&dir](const QString& a, const QString& b) {
        return QFileInfo(dir.filePath(a)).lastModified() > QFileInfo(dir.filePath(b)).lastModified();
    });
    QStringList chosen = names.mid(std::max<qsizetype>(0, names.size() - 2)) +
                         byTime.first(std::min<qsizetype>(2, byTime.size()));
    chosen.removeDuplicates();
    for (QString& name : chosen)
        name = dir.filePath(name);
    return chosen;
}

} // namespace

QString RaceDayTapes::latest(const QStringList& folders, const QString& bootId)
{
    QStringList paths;
    for (const QString& folder : folders) {
        for (const QString& path : candidates(folder)) {
            if (!std::any_of(paths.begin(), paths.end(),
                             [&](const QString& seen) { return QFileInfo(seen) == QFileInfo(path); }))
                paths.append(path);
        }
    }
    std::optional<TapeEnd> latest;
    for (const QString& path : paths) {
        const std::optional<TapeEnd> end = endOf(path);
        if (end && (!latest || isLater(*end, *latest, bootId)))
            latest = end;
    }
    return latest ? latest->path : QString();
}
