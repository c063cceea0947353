/*
 * Builds the results web page as lines: a fixed head and style block, the title line as heading, a
 * heading row from the first export row, one table row per further export row and a footer link.
 * Each line is encoded to Windows-1252 markup and ended by CR LF. The columns come from
 * VisibleColumns for the run count, and ProtocolHtmlShown takes the same ExportRows cells and
 * applies to them what the page's escaping and encoding do to the text. This lets the print show
 * the page's texts without building and parsing the markup.
 */
#include "protocolhtml.h"

#include "exportrows.h"
#include "protocol/celltext.h"
#include "settings/makerwebaddress.h"
#include "wholefile.h"
#include "windows1252.h"

#include <QCoreApplication>
#include <QIODevice>
#include <algorithm>

using namespace ProtocolColumn;

namespace {

// Every combining mark lies at or above this value, so text with nothing there has nothing to
// compose.
constexpr char16_t FirstCombiningMark = 0x0300;

// A text from the protocol or the title line as the page holds it: markup escaped, and without the
// characters XML does not allow, as in the workbook and the document.
QString escaped(const QString& text)
{
    return DropNonXmlCharacters(text).toHtmlEscaped();
}

// The heading cell of each column, by its share of the width.
QString headingStart(int column)
{
    // Vorgabezeit and Lauf1 share the 20% width, Lauf2 alone is kept from wrapping, and every
    // other column gets 10%.
    switch (column) {
    case Laeufer:
        return QStringLiteral("<th width=40%>");
    case Ort:
        return QStringLiteral("<th width=30%>");
    case Vorgabezeit:
    case Lauf1:
        return QStringLiteral("<th width=20%>");
    case Lauf2:
        return QStringLiteral("<th width=10% nowrap>");
    default:
        return QStringLiteral("<th width=10%>");
    }
}

QStringList headLines(const QString& title)
{
    // title is the application name, escaped once by ProtocolHtml, and goes into a comment, the
    // TITLE and three META attributes; the charset named here is iso-8859-1 although the bytes are
    // Windows-1252.
    return {
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral("<!-- Erstellt mit ") + title +
            QStringLiteral(", der Zeitmessung für Handicap-Rennen -->"),
        QStringLiteral("<TITLE>Zeitenprotokoll ") + title + QStringLiteral("</TITLE>"),
        QStringLiteral("<META name=keywords content=\"Zeitenprotokoll ") + title + QStringLiteral("\">"),
        QStringLiteral("<META name=description content=\"") + title +
            QStringLiteral(": Zeitmessung für Handicap-Abfahrtsrennen\">"),
        QStringLiteral("<META http-equiv=Content-Type content=\"text/html; charset=iso-8859-1\">"),
        QStringLiteral("<META name=Webdesign content=\"") + title + QStringLiteral("\">"),
        QStringLiteral("<STYLE type=text/css>"),
        QStringLiteral("\tbody {font-family:Arial; color:#2B4BA2; background-color:#ECF5FF}"),
        QStringLiteral("\th1 {background:#FFFFFF; text-align: center;"),
        QStringLiteral("\tborder-bottom:4px double; padding-bottom:2px; font-size:14pt}"),
        QStringLiteral("\ttd {font-size:14px; padding-right: 4px}"),
        QStringLiteral("\ta:link {text-decoration:none}"),
        QStringLiteral("\ta:visited {text-decoration:none}"),
        QStringLiteral("\tA:hover {text-decoration:none; font-weight:bold}"),
        QStringLiteral("</STYLE></HEAD>"),
        QStringLiteral("<BODY>"),
    };
}

QStringList tableStartLines(const QString& titleLine)
{
    // Control characters are blanked before escaping, as ProtocolHtmlShown does for its heading,
    // so page and print show the same title.
    return {
        QStringLiteral("<DIV style=\"FILTER: Blur(direction=225, strength=6); WIDTH:100%\">"),
        QStringLiteral("<H1>") + escaped(BlankControlCharacters(titleLine)) + QStringLiteral("</H1></div>"),
        QStringLiteral("<H5>Ergebnisse</H5>"),
        QStringLiteral(
            "<table style=\"BORDER-COLLAPSE: collapse\" bgcolor=#FFFFFF borderColor=#808080 border=1 "
            "cellpadding=4 width=100%>"),
        QStringLiteral("<colgroup valign=top> <col align=right> <col> <col> <col> <col align=right> <col "
                       "align=right> <col align=right> <col align=right> <col align=right> <col align=right> "
                       "</colgroup>"),
        QStringLiteral("<thead align=left bgcolor=#91B5FF>"),
        QStringLiteral("<tr>"),
    };
}

// The headings, with an empty line after "Vorgabezeit".
QStringList headingLines(const QList<int>& columns, const QStringList& headings)
{
    QStringList lines;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // headings[i] belongs to columns[i], as both come from the same VisibleColumns list and
        // the headings are the first row ExportRows made for it.
        lines.append(headingStart(columns[i]) + escaped(headings[i]));
        // The empty string becomes a bare CR LF in the page, so it adds no cell.
        if (columns[i] == Vorgabezeit)
            lines.append(QString());
    }
    lines.append(QStringLiteral("</tr></thead>"));
    return lines;
}

QString rowLine(const QStringList& cells)
{
    QString line = QStringLiteral("<tr>");
    for (const QString& cell : cells)
        line += QStringLiteral("<td>") + escaped(cell);
    return line + QStringLiteral("</tr>");
}

// The page's encoding joins accents typed as marks of their own to their letter, but not to a character
// it escapes, whose reference ends in ";": the text as the page holds it once decoded.
QString composedAsEncoded(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= FirstCombiningMark; }))
        return text;
    const auto escapedByThePage = [](QChar c) { return c == u'<' || c == u'>' || c == u'&' || c == u'"'; };
    QString composed;
    qsizetype piece = 0;
    // Runs one step past the end so the last piece, after the final escaped character, is composed
    // too; piece always points just after the last escaped character.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !escapedByThePage(text[i]))
            continue;
        composed +=
            QStringView(text).sliced(piece, i - piece).toString().normalized(QString::NormalizationForm_C);
        if (i < text.size())
            composed += text[i];
        piece = i + 1;
    }
    return composed;
}

// The footer line's link as the page shows it.
const QString FooterShown = QStringLiteral("Quendreltiming\u00A0Zeitmessung mit Vorgabe>>");

QString footerLine(const QString& title)
{
    // The visible text of this link is FooterShown, with &nbsp; as U+00A0 and &gt;&gt; as ">>";
    // MakerWebAddress goes into the href as it stands.
    return QStringLiteral("</table><P align=right><a href=\"") + MakerWebAddress +
           QStringLiteral("\" title=\"") + title +
           QStringLiteral("\"><FONT color=#FF0000>Quen</FONT><FONT color=#009900>drel</FONT>"
                          "<FONT color=#999999>timing</FONT><FONT color=#666600>&nbsp;Zeitmessung mit "
                          "Vorgabe</FONT>&gt;&gt;</A></P></body></html>");
}

} // namespace

QByteArray ProtocolHtml(const ProtocolTable& table, int runCount, const QString& titleLine)
{
    const QString title = QCoreApplication::applicationName().toHtmlEscaped();
    const QList<int> columns = VisibleColumns(runCount);
    const QList<QStringList> rows = ExportRows(table, columns);
    // rows.front() serves as the heading row, so the loop below starts at 1 for the protocol's
    // rows.
    QStringList lines = headLines(title) + tableStartLines(titleLine) + headingLines(columns, rows.front());
    for (qsizetype row = 1; row < rows.size(); ++row)
        lines.append(rowLine(rows[row]));
    lines.append(footerLine(title));
    QByteArray page;
    for (const QString& line : lines)
        page += EncodeWindows1252Markup(line) + "\r\n";
    return page;
}

PrintedPage ProtocolHtmlShown(const ProtocolTable& table, int runCount, const QString& titleLine)
{
    // Markup shows no character XML forbids, and a control character is a blank already.
    const auto shown = [](const QString& text) {
        // Non-XML characters are dropped first, then marks are composed as the page's encoding
        // joins them, then PrintedPage collapses the spaces; the title line alone still needs its
        // control characters blanked.
        return PrintedPage::collapsedSpaces(composedAsEncoded(DropNonXmlCharacters(text)));
    };
    PrintedPage page{shown(BlankControlCharacters(titleLine)), QStringLiteral("Ergebnisse"),
                     ExportRows(table, VisibleColumns(runCount)), FooterShown};
    // Every cell, those of the heading row included, goes through the same conversion as the
    // title.
    for (QStringList& cells : page.rows)
        for (QString& cell : cells)
            cell = shown(cell);
    return page;
}

void WriteProtocolHtml(const ProtocolTable& table, int runCount, const QString& titleLine, QIODevice& device)
{
    // The whole page is built in memory before the one write to the device.
    device.write(ProtocolHtml(table, runCount, titleLine));
}

bool WriteProtocolHtml(const QByteArray& page, const QString& path)
{
    return WriteWholeFile(path, page);
}
