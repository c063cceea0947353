/*
 * Unpacks single parts of an office file and parses their XML the way a reading program would, for
 * tests that check written workbooks and documents. zipEntry supplies the bytes of one part, which
 * readSheet and readDocument feed to a QXmlStreamReader. elementText gathers the text runs of the
 * element the reader stands on and leaves the reader on that element's end. readSheet reads the
 * shared strings before the sheet, because text cells point into them by number.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <zip.h>

// Reads the exports back as an office program would: unpacks a part and parses its XML.
namespace ExportReadBack {

// Opens the archive read-only and returns the named part whole. A missing archive or part, or a
// read that yields fewer bytes than the stored size, gives an empty array, and the readers below
// then find no elements in it.
inline QByteArray zipEntry(const QString& archivePath, const char* name)
{
    int error = 0;
    zip_t* archive = zip_open(archivePath.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray bytes;
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(archive, name, 0)) {
            bytes.resize(qsizetype(stat.size));
            if (zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
                bytes.clear();
            zip_fclose(file);
        }
    }
    // zip_discard closes the archive without writing anything back to it.
    zip_discard(archive);
    return bytes;
}

// The archive's part names in the archive's own order; an archive that can't be opened gives an
// empty list.
inline QStringList zipNames(const QString& archivePath)
{
    int error = 0;
    zip_t* archive = zip_open(archivePath.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    QStringList names;
    if (!archive)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names.append(QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0)));
    zip_discard(archive);
    return names;
}

// The text of the element the reader stands on, all its text runs joined.
inline QString elementText(QXmlStreamReader& xml, QStringView textElement)
{
    // The end is matched by qualified name, so the loop stops at this element's own end tag.
    // readElementText consumes each text element through its end, so no text is read twice. For
    // <si><t>ab</t><r><t>c</t></r></si> with textElement "t" the result is "abc".
    const QString end = xml.qualifiedName().toString();
    QString text;
    while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::EndElement && xml.qualifiedName() == end))
        if (xml.isStartElement() && xml.qualifiedName() == textElement)
            text += xml.readElementText();
    return text;
}

// A workbook's first sheet as rows of cell texts, by the cells' references ("C2"); an empty cell
// reads as empty.
struct Sheet
{
    // Row n of the sheet, by its r attribute, is rows[n - 1]; rows the sheet skips stay empty
    // lists.
    QList<QStringList> rows;
    // One width for each column the col elements cover, from min to max, in the order they appear.
    QList<double> columnWidths;
};

// Turns the letters of a cell reference into a zero-based column: "C2" gives 3 - 1 = 2, and "AB7"
// gives 1 * 26 + 2 - 1 = 27. The first digit ends the loop, and only capitals map to 1 to 26.
inline int columnOf(QStringView reference)
{
    int column = 0;
    for (QChar c : reference) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

inline Sheet readSheet(const QString& workbook)
{
    QStringList shared;
    QXmlStreamReader strings(zipEntry(workbook, "xl/sharedStrings.xml"));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"si")
            shared.append(elementText(strings, u"t"));
    Sheet sheet;
    QXmlStreamReader xml(zipEntry(workbook, "xl/worksheets/sheet1.xml"));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"col") {
            const auto attributes = xml.attributes();
            // A col element with min 2, max 4 and width 12 adds 12 three times.
            const int first = attributes.value(QStringLiteral("min")).toInt(),
                      last = attributes.value(QStringLiteral("max")).toInt();
            for (int column = first; column <= last; ++column)
                sheet.columnWidths.append(attributes.value(QStringLiteral("width")).toDouble());
        } else if (xml.name() == u"row") { // a row without cells is not stored
            // Pads the list up to the row's number, so the cells that follow land in rows.last(),
            // the row just opened.
            const int row = xml.attributes().value(QStringLiteral("r")).toInt();
            while (sheet.rows.size() < row)
                sheet.rows.append(QStringList());
        } else if (xml.name() == u"c") {
            const int column = columnOf(xml.attributes().value(QStringLiteral("r")));
            const bool sharedString = xml.attributes().value(QStringLiteral("t")) == u"s";
            // Shared-string cells keep their index in v, while inline strings keep their text in t
            // elements.
            const QString value = elementText(xml, sharedString ? u"v" : u"t");
            QStringList& row = sheet.rows.last();
            while (row.size() <= column)
                row.append(QString());
            // value() gives an empty string for an index past the end of the shared strings.
            row[column] = sharedString ? shared.value(value.toInt()) : value;
        }
    }
    return sheet;
}

// A document's body: its paragraphs before the first table, and the table's rows of cell texts.
struct Document
{
    // Texts of the paragraphs that come before any table, such as the title lines.
    QStringList paragraphsBefore;
    // Rows of the first table only, each a list of its cell texts.
    QList<QStringList> table;
    // gridCol elements counted inside the first table.
    int gridColumns = 0;
    // Every table in the body is counted, so a test can check that there is just one.
    int tables = 0;
};

inline Document readDocument(const QString& path)
{
    Document document;
    QXmlStreamReader xml(zipEntry(path, "word/document.xml"));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Each branch that reads text consumes the element through its end, so a paragraph's or
        // cell's runs are joined with nothing between them. The checks on tables keep only what
        // lies before the first table or inside it.
        if (xml.qualifiedName() == u"w:p" && document.tables == 0)
            document.paragraphsBefore.append(elementText(xml, u"w:t"));
        else if (xml.qualifiedName() == u"w:tbl")
            ++document.tables;
        else if (xml.qualifiedName() == u"w:gridCol" && document.tables == 1)
            ++document.gridColumns;
        else if (xml.qualifiedName() == u"w:tr" && document.tables == 1)
            document.table.append(QStringList());
        else if (xml.qualifiedName() == u"w:tc" && document.tables == 1)
            document.table.last().append(elementText(xml, u"w:t"));
    }
    return document;
}

} // namespace ExportReadBack
