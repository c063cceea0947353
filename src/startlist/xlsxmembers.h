#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QXmlStreamReader;

// The small members of a workbook, each read from its XML: the relations, the sheet list, the shared
// strings and the cell styles. Nothing when the XML is broken.
class XlsxMembers
{
public:
    // The first worksheet's relation id in workbook.xml.
    static std::optional<QString> firstSheetId(const QByteArray& workbook);
    // The relation targets by id, from a .rels member.
    static std::optional<QHash<QString, QString>> relationTargets(const QByteArray& rels);
    // The texts of sharedStrings.xml, rich-text runs joined, phonetic hints left out.
    static std::optional<QStringList> sharedStrings(const QByteArray& strings);
    // For each entry of cellXfs in styles.xml: whether its number format shows a time.
    static std::optional<QList<bool>> timeStyles(const QByteArray& styles);
    // The text of a string element (<si> or <is>): its <t>, also inside runs <r>; phonetic hints left out.
    static QString richText(QXmlStreamReader& reader);
    // A number format's code shows a time: hours, minutes or seconds, not only a date.
    static bool isTimeFormat(QString code);
};
