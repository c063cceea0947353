/*
 * Keeps the path the backup is written to, chosen from two candidates: the program-side path when
 * its folder is writable at construction, else the user-data path. takeNewest may move it to
 * whichever existing backup is newer. save moves it to the user-data path once a write elsewhere
 * fails, so later saves go there directly. removeLeftovers clears the temporary copies beside both
 * candidates.
 */
#include "backupfile.h"

#include "protocolfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool folderIsWritable(const QString& filePath)
{
    return QFileInfo(QFileInfo(filePath).absolutePath()).isWritable();
}

// The temporary names the save file gives a backup while writing it: the name, a dot and six letters
// or digits.
void removeTemporaryCopies(const QString& backupPath)
{
    const QFileInfo backup(backupPath);
    // The pattern is anchored, so "p.txt.ab12cd" matches while "p.txt.old" and "p.txt.ab12cde" are
    // kept; the wildcard filter below only narrows the listing.
    const QRegularExpression temporaryName(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(backup.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    QDir folder = backup.absoluteDir();
    const QStringList files = folder.entryList({backup.fileName() + u".*"}, QDir::Files | QDir::Hidden);
    for (const QString& name : files) {
        if (temporaryName.match(name).hasMatch())
            folder.remove(name);
    }
}

} // namespace

BackupFile::BackupFile(QString besideProgram, QString inUserData)
    : m_besideProgram(std::move(besideProgram))
    , m_inUserData(std::move(inUserData))
    , m_path(folderIsWritable(m_besideProgram) ? m_besideProgram : m_inUserData)
{
}

QString BackupFile::newest() const
{
    const QFileInfo beside(m_besideProgram);
    const QFileInfo inUserData(m_inUserData);
    if (!beside.exists() && !inUserData.exists())
        return {};
    // When both modification times are equal, the program-side backup wins.
    const bool userDataIsNewer =
        inUserData.exists() && (!beside.exists() || inUserData.lastModified() > beside.lastModified());
    return userDataIsNewer ? m_inUserData : m_besideProgram;
}

QString BackupFile::takeNewest()
{
    const QString path = newest();
    if (!path.isEmpty())
        m_path = path;
    return path;
}

void BackupFile::removeLeftovers() const
{
    removeTemporaryCopies(m_besideProgram);
    removeTemporaryCopies(m_inUserData);
}

BackupFile::Saved BackupFile::save(const ProtocolTable& table)
{
    if (write(table, m_path))
        return Saved::Here;
    // When the failed path already was the user-data one, there is nowhere left to try; otherwise
    // the user-data write decides the outcome.
    if (m_path == m_inUserData || !write(table, m_inUserData))
        return Saved::Failed;
    m_path = m_inUserData;
    return Saved::MovedToUserData;
}

bool BackupFile::write(const ProtocolTable& table, const QString& path) const
{
    if (path == m_inUserData) // the user's data folder may not exist yet
        QDir().mkpath(QFileInfo(path).absolutePath());
    return SaveProtocolText(table, path);
}
