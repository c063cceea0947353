#pragma once

#include "racesettings.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// The per-user settings file. Reading stops at the first integer value that is missing or does not
// read as an integer; the values after it keep their defaults. A missing title does not stop it.
// Every value read is brought into its range, so no stored number can upset the program. The live page's
// values stand in a group of their own, [Live], read apart from that rule.
class SettingsStore
{
public:
    explicit SettingsStore(QString filePath);

    QString filePath() const { return m_filePath; }
    RaceSettings read() const;
    // Writes all values in their shutdown order; false when the file can't be written.
    bool write(const RaceSettings& settings) const;

    // The values as written at shutdown, in that order.
    static QList<QPair<QString, QVariant>> valuesInWriteOrder(const RaceSettings& settings);
    // The per-user file of this program, named after it.
    static QString defaultFilePath();

private:
    QString m_filePath;
};
