#pragma once

#include <QString>

class ProtocolTable;

// Where the backup is read and written. Its place is beside the program; where the program's folder
// can't be written it is the user's data folder. A write that fails where the backup lives goes to the
// user's data folder from then on.
class BackupFile
{
public:
    enum class Saved
    {
        Here,            // where it lived before
        MovedToUserData, // where it lived could not be written: the user's data folder holds it now
        Failed           // nowhere
    };

    BackupFile(QString besideProgram, QString inUserData);

    // Where the next write goes.
    const QString& path() const { return m_path; }

    // The newer (by modification time) of the two backups; empty when neither exists.
    QString newest() const;
    // At start-up: the newest backup becomes the one read and rewritten. Returns its path; empty when
    // neither exists.
    QString takeNewest();
    // Removes what a write that was killed left behind: the temporary copies beside both backups.
    void removeLeftovers() const;

    Saved save(const ProtocolTable& table);

private:
    bool write(const ProtocolTable& table, const QString& path) const;

    QString m_besideProgram;
    QString m_inUserData;
    QString m_path;
};
