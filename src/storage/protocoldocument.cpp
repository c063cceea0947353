#include "protocoldocument.h"

#include "exportrows.h"
#include "protocol/celltext.h"
#include "wholefile.h"

#include <QFile>
#include <numeric>
#include <optional>
#include <zip.h>

using namespace ProtocolColumn;

namespace {

const char* const DocumentPart = "word/document.xml";

// The width of an A4 page's text between margins of 2 cm, in twentieths of a point, shared by the
// columns by how much they hold.
constexpr int TextWidth = 9638;
constexpr std::array<int, Count> ColumnShares{7, 6, 19, 15, 16, 10, 10, 10, 13};

// What toHtmlEscaped puts for a character; null for one it keeps.
const char* reference(QChar c)
{
    switch (c.unicode()) {
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    case u'&':
        return "&amp;";
    case u'"':
        return "&quot;";
    default:
        return nullptr;
    }
}

// The paragraphs and cells go straight onto the end of the body: 10,000 rows make some 90,000 of them.
// The text escaped as toHtmlEscaped does, in UTF-8.
void appendText(QByteArray& xml, const QString& content)
{
    const QString text = DropNonXmlCharacters(content);
    qsizetype kept = 0; // the first character not yet appended
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const char* escaped = reference(text[i])) {
            xml += QStringView(text).sliced(kept, i - kept).toUtf8();
            xml += escaped;
            kept = i + 1;
        }
    }
    xml += QStringView(text).sliced(kept).toUtf8();
}

void appendParagraph(QByteArray& xml, const QString& content, bool bold = false)
{
    if (content.isEmpty()) {
        xml += "<w:p/>";
        return;
    }
    xml += bold ? QByteArrayView("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">")
                : QByteArrayView("<w:p><w:r><w:t xml:space=\"preserve\">");
    appendText(xml, content);
    xml += "</w:t></w:r></w:p>";
}

QByteArray tableStart(const QList<int>& columns)
{
    QByteArray xml = "<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblBorders>";
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        xml += QByteArray("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"808080\"/>";
    xml += "</w:tblBorders><w:tblCellMar><w:left w:w=\"60\" w:type=\"dxa\"/><w:right w:w=\"60\" "
           "w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>";
    const int shares = std::accumulate(columns.begin(), columns.end(), 0,
                                       [](int sum, int column) { return sum + ColumnShares[column]; });
    for (int column : columns)
        xml += "<w:gridCol w:w=\"" + QByteArray::number(TextWidth * ColumnShares[column] / shares) + "\"/>";
    return xml + "</w:tblGrid>";
}

void appendTableRow(QByteArray& xml, const QStringList& cells, bool header)
{
    // The header row comes again at the top of every page.
    xml += header ? QByteArrayView("<w:tr><w:trPr><w:tblHeader/></w:trPr>") : QByteArrayView("<w:tr>");
    for (const QString& cell : cells) {
        xml += "<w:tc>";
        appendParagraph(xml, cell, header);
        xml += "</w:tc>";
    }
    xml += "</w:tr>";
}

std::optional<QByteArray> readEntry(zip_t* archive, const char* name)
{
    zip_stat_t stat;
    zip_file_t* file = zip_fopen(archive, name, 0);
    if (!file || zip_stat(archive, name, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        if (file)
            zip_fclose(file);
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read < 0 || zip_uint64_t(read) != stat.size)
        return std::nullopt;
    return bytes;
}

// The template's document part with the protocol at the beginning of its body.
std::optional<QByteArray> filledDocument(zip_t* templateArchive, const QByteArray& body)
{
    std::optional<QByteArray> document = readEntry(templateArchive, DocumentPart);
    if (!document)
        return std::nullopt;
    const qsizetype bodyTag = document->indexOf("<w:body");
    const qsizetype bodyStart = bodyTag < 0 ? -1 : document->indexOf('>', bodyTag);
    if (bodyStart < 0 || document->at(bodyStart - 1) == '/')
        return std::nullopt;
    document->insert(bodyStart + 1, body);
    return document;
}

// Every part of the template goes into the target, the document part replaced by document.
bool copyWithDocument(zip_t* templateArchive, zip_t* target, const QByteArray& document)
{
    const zip_int64_t entries = zip_get_num_entries(templateArchive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(templateArchive, zip_uint64_t(i), 0);
        if (!name)
            return false;
        zip_source_t* source =
            qstrcmp(name, DocumentPart) == 0
                ? zip_source_buffer(target, document.constData(), zip_uint64_t(document.size()), 0)
                : zip_source_zip(target, templateArchive, zip_uint64_t(i), 0, 0, -1);
        if (!source)
            return false;
        if (zip_file_add(target, name, source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            return false;
        }
    }
    return true;
}

// The bytes an archive was written into.
std::optional<QByteArray> contents(zip_source_t* written)
{
    zip_stat_t stat;
    if (zip_source_stat(written, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        zip_source_open(written) != 0)
        return std::nullopt;
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(written, bytes.data(), stat.size);
    zip_source_close(written);
    if (read < 0 || zip_uint64_t(read) != stat.size)
        return std::nullopt;
    return bytes;
}

// The target archive: the template's parts with the filled document part, made in memory, so that it
// goes to the disk in one checked write.
std::optional<QByteArray> targetArchive(zip_t* templateArchive, const QByteArray& document)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* written = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* target = written ? zip_open_from_source(written, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!target) {
        zip_source_free(written);
        return std::nullopt;
    }
    zip_source_keep(written); // it outlives the archive, which writes into it when closed
    const bool closed = copyWithDocument(templateArchive, target, document) && zip_close(target) == 0;
    if (!closed)
        zip_discard(target);
    std::optional<QByteArray> bytes = closed ? contents(written) : std::nullopt;
    zip_source_free(written);
    return bytes;
}

} // namespace

QByteArray ProtocolDocumentBody(const QList<QStringList>& rows, const QList<int>& columns,
                                const QString& titleLine)
{
    QByteArray xml;
    appendParagraph(xml, BlankControlCharacters(titleLine));
    appendParagraph(xml, QString());
    xml += tableStart(columns);
    for (qsizetype row = 0; row < rows.size(); ++row)
        appendTableRow(xml, rows[row], row == 0);
    // A paragraph ends the table, as a word processor wants one after every table.
    xml += "</w:tbl><w:p/>";
    return xml;
}

DocumentWritten WriteProtocolDocument(const ProtocolTable& table, int runCount, const QString& titleLine,
                                      const QString& templatePath, const QString& path)
{
    const QList<int> columns = VisibleColumns(runCount);
    const QByteArray body = ProtocolDocumentBody(ExportRows(table, columns), columns, titleLine);
    int error = 0;
    zip_t* templateArchive = zip_open(QFile::encodeName(templatePath).constData(), ZIP_RDONLY, &error);
    if (!templateArchive)
        return DocumentWritten::TemplateUnreadable;
    const std::optional<QByteArray> document = filledDocument(templateArchive, body);
    if (!document) {
        zip_discard(templateArchive);
        return DocumentWritten::TemplateUnreadable;
    }
    const std::optional<QByteArray> archive = targetArchive(templateArchive, *document);
    zip_discard(templateArchive);
    return archive && WriteWholeFile(path, *archive) ? DocumentWritten::Written
                                                     : DocumentWritten::WriteFailed;
}
