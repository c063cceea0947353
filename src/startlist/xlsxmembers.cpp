/*
 * Parses the small XML members of a workbook with QXmlStreamReader, each in one forward pass over
 * its bytes. firstSheetId uses a generic first-attribute search, while relationTargets and
 * sharedStrings collect one entry per matching element. timeStyles first gathers the custom number
 * formats and then maps each cellXfs entry to a time flag. richText is recursive and is also used
 * by the sheet reader for inline strings. The functions that check hasError return std::nullopt
 * for broken XML.
 */
#include "xlsxmembers.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Names compare by local name, so any namespace prefix matches. An element with the wanted name
// but without the attribute is passed over, and the search goes on to the next one.
std::optional<QString> firstAttributeWhere(const QByteArray& xml, QStringView element, QStringView name)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != element)
            continue;
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            if (attribute.name() == name)
                return attribute.value().toString();
        }
    }
    return std::nullopt;
}

// An id in either range counts as a time only when styles.xml defines no numFmt of its own under
// that id; timeStyles uses this as the fallback value.
bool isBuiltInTimeFormat(int id)
{
    return (id >= 18 && id <= 22) || (id >= 45 && id <= 47);
}

} // namespace

std::optional<QString> XlsxMembers::firstSheetId(const QByteArray& workbook)
{
    // The relation id is the attribute "id" in the relationships namespace, whatever its prefix.
    return firstAttributeWhere(workbook, u"sheet", u"id");
}

// An element without Id or Target is stored with an empty string there, and a repeated Id keeps
// the last Target because QHash::insert replaces.
std::optional<QHash<QString, QString>> XlsxMembers::relationTargets(const QByteArray& rels)
{
    QHash<QString, QString> targets;
    QXmlStreamReader reader(rels);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Relationship")
            targets.insert(reader.attributes().value(QLatin1StringView("Id")).toString(),
                           reader.attributes().value(QLatin1StringView("Target")).toString());
    }
    if (reader.hasError())
        return std::nullopt;
    return targets;
}

// Each <si> adds one entry, even an empty one, so a cell's shared-string index stays equal to its
// list position.
std::optional<QStringList> XlsxMembers::sharedStrings(const QByteArray& strings)
{
    QStringList texts;
    QXmlStreamReader reader(strings);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"si")
            texts.append(XlsxMembers::richText(reader));
    }
    if (reader.hasError())
        return std::nullopt;
    return texts;
}

std::optional<QList<bool>> XlsxMembers::timeStyles(const QByteArray& styles)
{
    // customTime only holds the numFmt entries read so far, so an xf takes a custom format into
    // account only when that format comes before it in the file.
    QHash<int, bool> customTime;
    QList<bool> timeStyles;
    bool inCellXfs = false;
    QXmlStreamReader reader(styles);
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // Clearing the flag at </cellXfs> keeps xf entries from later sections out of the list, so
        // list positions match the style index that cells give in s.
        if (token == QXmlStreamReader::EndElement && reader.name() == u"cellXfs")
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // A missing numFmtId reads as 0, which lies outside both built-in ranges.
        const int id = attributes.value(QLatin1StringView("numFmtId")).toInt();
        if (reader.name() == u"numFmt")
            customTime.insert(id, isTimeFormat(attributes.value(QLatin1StringView("formatCode")).toString()));
        else if (reader.name() == u"cellXfs")
            inCellXfs = true;
        else if (inCellXfs && reader.name() == u"xf")
            timeStyles.append(customTime.value(id, isBuiltInTimeFormat(id)));
    }
    if (reader.hasError())
        return std::nullopt;
    return timeStyles;
}

bool XlsxMembers::isTimeFormat(QString code)
{
    // Literal texts, escaped characters and colours or conditions say nothing about the unit; elapsed
    // time in brackets ([h], [mm], [ss]) does.
    static const QRegularExpression literals(QStringLiteral(R"("[^"]*"|\\.|_.|\*.|\[(?![hms]+\])[^\]]*\])"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Examples: "[Red]0.00" becomes "0.00", with no letters, so false; "[h]:mm" keeps its bracket
    // and contains h, so true; "dd/mm/yyyy" contains m but also d and y, so false.
    code = code.remove(literals).toLower();
    if (code.contains(u'h') || code.contains(u's'))
        return true;
    // An m counts as minutes only where no day or year appears: "mm" alone gives true, "mmm yyyy"
    // gives false.
    return code.contains(u'm') && !code.contains(u'd') && !code.contains(u'y');
}

QString XlsxMembers::richText(QXmlStreamReader& reader)
{
    QString text;
    // The reader must stand on the string element's start tag. readNextStartElement returns false
    // at that element's end tag, so on return the reader stands on it. Runs go through the same
    // loop recursively, and any other child is skipped whole.
    while (reader.readNextStartElement()) {
        if (reader.name() == u"t")
            text += reader.readElementText();
        else if (reader.name() == u"r")
            text += richText(reader);
        else
            reader.skipCurrentElement();
    }
    return text;
}
