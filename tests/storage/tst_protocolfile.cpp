/*
 * Tests reading and writing race protocol text files through in-memory QBuffer helpers. A golden
 * fixture must survive a read followed by a write byte for byte, and a data-driven table pins how
 * line ends, separators, header lines, byte-order marks and encodings turn into rows. Seeded
 * random files check that any bytes can be read, ranked and written, and that 8-bit and UTF-16
 * input split alike. Further cases cover the row limit and its early stop, saving to disk, control
 * characters written as blanks, best-fit Windows-1252 encoding, long cells and the offered file
 * kinds.
 */
#include "display/displaytexts.h"
#include "protocol/raceprotocol.h"
#include "storage/filekinds.h"
#include "storage/protocolfile.h"
#include "storage/windows1252.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

// Loads a file from the fixtures folder given at build time; a missing fixture ends the whole test
// run through qFatal instead of failing one case.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(QUENDREL_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QList<ProtocolTable::Row> read(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Called without a row limit, the reader returns the rows themselves; the limited form used in
    // rowLimit returns an optional that is empty when the file is refused.
    return ReadProtocolText(buffer);
}

QByteArray written(const ProtocolTable& table)
{
    QBuffer buffer;
    // The buffer must be open for writing before WriteProtocolText runs; data() then holds every
    // byte it wrote.
    buffer.open(QIODevice::WriteOnly);
    WriteProtocolText(table, buffer);
    return buffer.data();
}

QStringList cells(const ProtocolTable::Row& row)
{
    // Copies the row's cells into a QStringList so that QCOMPARE can print both sides on a
    // mismatch.
    return QStringList(row.begin(), row.end());
}

// A file of fewer than maxLength bytes drawn from alphabet; with anyByte, one in four is any byte at all.
QByteArray randomFile(QRandomGenerator& random, QByteArrayView alphabet, int maxLength, bool anyByte)
{
    QByteArray bytes;
    // The length lies in 0 to maxLength minus one, so empty files are drawn too; with 200 that is
    // 0 to 199 bytes.
    const int length = static_cast<int>(random.bounded(maxLength));
    for (int i = 0; i < length; ++i)
        bytes.append(anyByte && random.bounded(4) == 0
                         ? char(random.bounded(256))
                         : alphabet[static_cast<int>(random.bounded(alphabet.size()))]);
    return bytes;
}

} // namespace

class TestProtocolFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The written bytes must equal the fixture exactly, so the fixture pins the file format: 8-bit
    // text, a TAB after every cell and CR LF line ends.
    void goldenRoundTripKeepsEveryByte()
    {
        const QByteArray golden = fixture(u"protocol-golden.txt"_s);
        ProtocolTable table;
        table.setRows(read(golden));
        QCOMPARE(table.rowCount(), 4);
        QCOMPARE(table.cell(1, Laeufer), u"Anna Größl"_s);
        QCOMPARE(table.cell(2, Ort), u" "_s); // an empty cell comes back as one blank
        QCOMPARE(written(table), golden);
        // The name checked above is held as single 8-bit bytes in the file, not as UTF-8.
        QVERIFY(golden.contains("Gr\xF6\xDFl\t"));
        QVERIFY(golden.endsWith("AUS\t\r\n"));
    }

    void emptyProtocolWritesTheHeaderLineOnly()
    {
        RaceProtocol protocol;
        protocol.setRunCount(1);
        // With one run the sixth heading is Lauf, where a plain ProtocolTable writes Lauf1; no row
        // follows the header line.
        QCOMPARE(written(protocol.table()),
                 QByteArray("Platz\tNr.\tL\xE4ufer\tOrt\tVorgabezeit\tLauf\tLauf2\tZeit\tDifferenz\t\r\n"));
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Each expected row lists only its leading cells; reading() pads it with null strings up
        // to ProtocolColumn::Count.
        QTest::addColumn<QList<QStringList>>("rows");
        // A missing first field reads as one blank, as in the golden file, not as an empty string.
        const QString b = u" "_s;
        QTest::newRow("header line skipped") << QByteArray("Platz\tNr.\tL\xE4ufer\r\n1.\t7\tSepp\t\r\n")
                                             << QList<QStringList>{{u"1."_s, u"7"_s, u"Sepp"_s}};
        QTest::newRow("run of TABs counts as one")
            << QByteArray("1.\t7\t\tSepp\tUnken\r\n")
            << QList<QStringList>{{u"1."_s, u"7"_s, u"Sepp"_s, u"Unken"_s}};
        QTest::newRow("TAB in front gives an empty first field")
            << QByteArray("\t7\tSepp\r\n") << QList<QStringList>{{b, u"7"_s, u"Sepp"_s}};
        // Semicolons only split a line that has no TAB, as the next row shows: "7;8" stays one
        // cell.
        QTest::newRow("semicolons without TABs")
            << QByteArray("1.;7;;Sepp;\r\n") << QList<QStringList>{{u"1."_s, u"7"_s, u"Sepp"_s}};
        QTest::newRow("TABs win over semicolons")
            << QByteArray("1.\t7;8\tSepp\r\n") << QList<QStringList>{{u"1."_s, u"7;8"_s, u"Sepp"_s}};
        // Fields past the ninth are dropped: eleven fields a to k give the nine cells a to i.
        QTest::newRow("more than nine fields")
            << QByteArray("a\tb\tc\td\te\tf\tg\th\ti\tj\tk\r\n")
            << QList<QStringList>{{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s, u"i"_s}};
        // An empty line still yields a row; padding makes it all null cells.
        QTest::newRow("empty line is an empty row")
            << QByteArray("1.\t7\r\n\r\n2.\t8\r\n")
            << QList<QStringList>{{u"1."_s, u"7"_s}, {}, {u"2."_s, u"8"_s}};
        QTest::newRow("LF only and no last line end")
            << QByteArray("1.\t7\n2.\t8") << QList<QStringList>{{u"1."_s, u"7"_s}, {u"2."_s, u"8"_s}};
        QTest::newRow("a runner called Nr. is kept")
            << QByteArray("Platz\tNr.\r\n1.\tNr. 5\tHans Nr.\r\n")
            << QList<QStringList>{{u"1."_s, u"Nr. 5"_s, u"Hans Nr."_s}};
        QTest::newRow("a header renamed by a start list is still the header")
            << QByteArray(
                   "Platz\tStartnr.\tName\tVerein\tHandicap\tLauf1\tLauf2\tZeit\tDifferenz\t\r\n1.\t3\r\n")
            << QList<QStringList>{{u"1."_s, u"3"_s}};
        QTest::newRow("a header that starts with another heading")
            << QByteArray("Rang\tNr.\tName\t\r\n1.\t3\r\n") << QList<QStringList>{{u"1."_s, u"3"_s}};
        QTest::newRow("a header behind a byte-order mark")
            << QByteArray("\xEF\xBB\xBFPlatz\tNr.\t\r\n1.\t3\r\n") << QList<QStringList>{{u"1."_s, u"3"_s}};
        QTest::newRow("a byte-order mark in front of a runner") << QByteArray("\xEF\xBB\xBF"
                                                                              "1.\t3\r\n")
                                                                << QList<QStringList>{{u"1."_s, u"3"_s}};
        QTest::newRow("a header in quotes")
            << QByteArray("\"Rang\";\"Nr.\";\"Name\"\r\n1.;3\r\n") << QList<QStringList>{{u"1."_s, u"3"_s}};
        QTest::newRow("a first runner called Nr. 5 is no header")
            << QByteArray("1.\tNr. 5\tZeitler\r\n")
            << QList<QStringList>{{u"1."_s, u"Nr. 5"_s, u"Zeitler"_s}};
        // The 65535 bytes put the CR last in the first 65536 bytes and the LF after them; the pair
        // must still end one line, leaving no empty row in between.
        QTest::newRow("CR LF split between two reads")
            << QByteArray(65535, 'x') + "\r\n2.\t8\r\n"
            << QList<QStringList>{{QString(65535, u'x')}, {u"2."_s, u"8"_s}};
        // "\r\r\n" is a lone CR ending the line "2.", then a CR LF ending an empty line, hence the
        // empty row before "3.".
        QTest::newRow("CR alone ends a line")
            << QByteArray("1.\t7\r2.\t8\r\r\n3.\t9\r")
            << QList<QStringList>{{u"1."_s, u"7"_s}, {u"2."_s, u"8"_s}, {}, {u"3."_s, u"9"_s}};
        QTest::newRow("CR alone, LF alone and CR LF in one text")
            << QByteArray("1.\r2.\n3.\r\n\r4.")
            << QList<QStringList>{{u"1."_s}, {u"2."_s}, {u"3."_s}, {}, {u"4."_s}};
        // The text is scanned eight characters at a time: ends and separators on both sides of a step.
        QTest::newRow("CR LF and a run of separators across a step")
            << QByteArray("1234567\r\n12.4567\t\t89\r\n12345678\t;\r\n")
            << QList<QStringList>{{u"1234567"_s}, {u"12.4567"_s, u"89"_s}, {u"12345678"_s, u";"_s}};
        // Header detection only looks at the first line; a later header-like line is an ordinary
        // row.
        QTest::newRow("only the first line can be the header")
            << QByteArray("1.\t3\r\nPlatz\tNr.\r\n")
            << QList<QStringList>{{u"1."_s, u"3"_s}, {u"Platz"_s, u"Nr."_s}};
        QTest::newRow("Windows-1252 bytes")
            << QByteArray("1.\t\x80 \xE4\xF6\xFC\xDF\r\n") << QList<QStringList>{{u"1."_s, u"€ äöüß"_s}};
        // A header alone gives no rows at all, not one empty row.
        QTest::newRow("nothing but the header") << QByteArray("Platz\tNr.\t\r\n") << QList<QStringList>{};
        // Valid UTF-8 multibyte sequences are decoded as UTF-8 rather than as Windows-1252 bytes.
        QTest::newRow("UTF-8 from another program")
            << QByteArray("Platz\tNr.\r\n1.\t3\tBj\xC3\xB6rn \xC3\x96"
                          "berg\r\n")
            << QList<QStringList>{{u"1."_s, u"3"_s, u"Björn Öberg"_s}};
    }
    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<QStringList>, rows);
        const QList<ProtocolTable::Row> got = read(file);
        QCOMPARE(got.size(), rows.size());
        for (int row = 0; row < rows.size(); ++row) {
            QStringList expected = rows[row];
            // The reader always fills a row to Count cells, null where the line had none.
            while (expected.size() < ProtocolColumn::Count)
                expected.append(QString());
            QCOMPARE(cells(got[row]), expected);
        }
    }

    // The cells read share the text's memory: changing one leaves the others and the rows read as they
    // were, and every cell ends with a NUL as any text does.
    void cellsReadChangeAlone()
    {
        const QList<ProtocolTable::Row> rows = read("1.\t7\tSepp\tUnken\r\n2.\t8\r\n");
        for (const ProtocolTable::Row& row : rows) {
            for (const QString& cell : row)
                QVERIFY(cell.isNull() || cell.utf16()[cell.size()] == 0);
        }
        ProtocolTable::Row changed = rows[0];
        // Appending and writing through an index must leave rows[0] untouched, as the next
        // comparisons check.
        changed[Nr].append(u"9"_s);
        changed[Laeufer][0] = u'X';
        QCOMPARE(cells(changed), (QStringList{u"1."_s, u"79"_s, u"Xepp"_s, u"Unken"_s, {}, {}, {}, {}, {}}));
        QCOMPARE(cells(rows[0]), (QStringList{u"1."_s, u"7"_s, u"Sepp"_s, u"Unken"_s, {}, {}, {}, {}, {}}));
        QCOMPARE(cells(rows[1]), (QStringList{u"2."_s, u"8"_s, {}, {}, {}, {}, {}, {}, {}}));
        // A cell left as the block's only holder grows over the texts no one sees any more.
        QString alone = read("Sepp\tUnken\r\n").first()[0];
        alone.append(u"hannes"_s);
        QCOMPARE(alone, u"Sepphannes"_s);
    }

    // Whatever bytes a file holds, reading and ranking them never crashes.
    void anyBytesRead()
    {
        // A fixed seed draws the same 2000 files on every run, so a failure can be repeated.
        QRandomGenerator random(2026);
        // The explicit length keeps the NUL bytes, which a constructor taking only a char pointer
        // would stop at.
        const QByteArray alphabet("\t;\r\n -.,0123456789AUSNr.Platz\xE4\x80\x00", 33);
        for (int file = 0; file < 2000; ++file) {
            const QByteArray bytes = randomFile(random, alphabet, 200, true);
            RaceProtocol protocol;
            // Alternates between one and two runs so both header layouts are ranked.
            protocol.setRunCount(1 + file % 2);
            protocol.table().setRows(read(bytes));
            protocol.RankProtocol();
            // Ranking must leave at least one row even when the file gave none.
            QVERIFY(protocol.table().rowCount() >= 1);
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            WriteProtocolText(protocol.table(), out);
            // Whatever was read, the written file starts with the header line.
            QVERIFY(out.data().startsWith("Platz\t"));
        }
    }

    // An 8-bit file is split in one pass over its text, a UTF-16 one line by line: whatever ASCII a file
    // holds, both read the same rows.
    void eightBitAndUtf16ReadAlike()
    {
        QRandomGenerator random(2027);
        const QByteArray alphabet("\t\t;\r\n\r\n -.,0123456789ANr.Platz\x00", 31);
        for (int file = 0; file < 2000; ++file) {
            const QByteArray bytes = randomFile(random, alphabet, 120, false);
            // fromLatin1 turns each byte into one code unit of the same value, so both inputs
            // carry the same characters.
            const QString text = QString::fromLatin1(bytes);
            // FF FE at the start marks the following bytes as UTF-16; the code units are appended
            // as raw bytes, two per character.
            QByteArray utf16("\xFF\xFE");
            utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
            const QList<ProtocolTable::Row> eightBit = read(bytes);
            const QList<ProtocolTable::Row> wide = read(utf16);
            QCOMPARE(eightBit.size(), wide.size());
            for (int row = 0; row < eightBit.size(); ++row)
                QCOMPARE(cells(eightBit[row]), cells(wide[row]));
        }
    }

    void unreadableFileGivesNothing()
    {
        QTemporaryDir folder;
        // Both a missing path and a folder give an empty result instead of an empty table.
        QVERIFY(!LoadProtocolText(folder.filePath(u"missing.txt"_s)));
        QVERIFY(!LoadProtocolText(folder.path())); // a folder is no file
    }

    void saveReplacesTheWholeFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"backup.txt"_s);
        RaceProtocol protocol;
        protocol.RecordRun({u"1"_s, u"Anna"_s, u"Lofer"_s, u"45"_s}, 44000);
        protocol.RecordRun({u"2"_s, u"Berta"_s, u"Unken"_s, u"45"_s}, 46000);
        QVERIFY(SaveProtocolText(protocol.table(), path));
        // The second save, one row shorter, must replace the file: loading finds one row, not two
        // or a mix of old and new bytes.
        protocol.deleteRow(0);
        QVERIFY(SaveProtocolText(protocol.table(), path));
        QCOMPARE(LoadProtocolText(path)->size(), 1);
        // Saving into a folder that does not exist reports failure.
        QVERIFY(!SaveProtocolText(protocol.table(), folder.filePath(u"no/such/folder.txt"_s)));
    }

    // A TAB or line end pasted into a cell would split its row or shift its columns in the file.
    void controlCharactersAreWrittenAsBlanks()
    {
        ProtocolTable table;
        // The header text is cleaned too: its TAB is written as a blank before the separating TAB.
        table.setHeaderText(Laeufer, u"Läufer\t"_s);
        table.setRows({{u"1."_s, u"7\r\n"_s, u"Anna\tGröß\nl"_s, u"\x01Lofer\x7F"_s, u"45,00"_s, u"44,50"_s,
                        u"-\u0085"_s, u"\t"_s, u"0,50"_s}});
        const QByteArray file = written(table);
        // Each TAB, CR, LF, 0x01, 0x7F and U+0085 becomes one blank, so "7\r\n" is written as "7"
        // and two blanks.
        QCOMPARE(file,
                 QByteArray("Platz\tNr.\tL\xE4ufer \tOrt\tVorgabezeit\tLauf1\tLauf2\tZeit\tDifferenz\t\r\n"
                            "1.\t7  \tAnna Gr\xF6\xDF l\t Lofer \t45,00\t44,50\t- \t \t0,50\t\r\n"));
        const QList<ProtocolTable::Row> back = read(file);
        QCOMPARE(back.size(), 1);
        // The last cell still lands in Differenz, so no column was shifted.
        QCOMPARE(back[0][Differenz], u"0,50"_s);
    }

    void bestFitEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Polish") << u"Łukasz Żółć"_s << QByteArray("Lukasz Z\xF3lc");
        QTest::newRow("Croatian") << u"Đorđe Šimić"_s << QByteArray("Dorde \x8Aimic");
        QTest::newRow("Czech") << u"Dvořák Ůhel"_s << QByteArray("Dvor\xE1k Uhel");
        QTest::newRow("Romanian and Hungarian") << u"Țărănuș Erdős"_s << QByteArray("Taranus Erdos");
        QTest::newRow("Turkish") << u"Işık Ğ"_s << QByteArray("Isik G");
        QTest::newRow("Maltese and Sami") << u"Ħal Ŧ ŧ ħ"_s << QByteArray("Hal T t h");
        QTest::newRow("letters of the code page stay")
            << u"ØæœŒšŽÿ€"_s << QByteArray("\xD8\xE6\x9C\x8C\x9A\x8E\xFF\x80");
        // An e followed by a combining acute becomes one accented byte; q has no accented form in
        // the code page, so its tilde is dropped.
        QTest::newRow("accent typed as a mark of its own")
            << u"Rene\u0301 q\u0303"_s << QByteArray("Ren\xE9 q");
        QTest::newRow("ligature and compatibility forms") << u"ﬁ①Ａ𝐀"_s << QByteArray("fi1AA");
        // Each character without a fit gives one '?', also the emoji that takes two UTF-16 code
        // units.
        QTest::newRow("no letter to write") << u"Ωλ😀✓"_s << QByteArray("????");
    }
    void bestFitEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(EncodeWindows1252(text), bytes);
    }

    void rowLimit_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rows"); // -1: refused
        // With the limit of 3 the header line is not counted: "Platz" and three empty lines give
        // three rows.
        QTest::newRow("as many rows as allowed, behind a header") << QByteArray("Platz\r\n\r\n\r\n\r\n") << 3;
        // Without a header, four empty lines are four rows, one past the limit, so the file is
        // refused.
        QTest::newRow("one row too many") << QByteArray("\r\n\r\n\r\n\r\n") << -1;
        // A last line with no line end is still a row, making four.
        QTest::newRow("the last line without its end counts") << QByteArray("1.\r\n2.\r\n3.\r\n4.") << -1;
    }
    void rowLimit()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rows);
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        const auto got = ReadProtocolText(buffer, 3);
        QCOMPARE(got ? int(got->size()) : -1, rows);
    }

    // A huge file is refused once it passes the limit, not after it has been read whole.
    void rowLimitStopsReadingEarly()
    {
        QByteArray emptyLines;
        // Ten million LF bytes are ten million empty rows, far over the limit of 100000.
        emptyLines.fill('\n', 10'000'000);
        QBuffer buffer(&emptyLines);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(!ReadProtocolText(buffer, 100'000));
        // The reader must stop within the first million bytes, ten times the limit, instead of
        // reading to the end.
        QVERIFY2(buffer.pos() < 1'000'000, qPrintable(QString::number(buffer.pos())));
        // Without a limit (the backup) every row is read.
        QByteArray backup;
        // 150000 rows would pass the limit used above but are all read when no limit is given.
        backup.fill('\n', 150'000);
        QBuffer backupBuffer(&backup);
        backupBuffer.open(QIODevice::ReadOnly);
        QCOMPARE(ReadProtocolText(backupBuffer).size(), 150'000);
    }

    // A line of junk is kept whole, but only its start is shown.
    void longCellShownCutKeptWhole()
    {
        // 1 << 20 is 1048576 characters of 'x'.
        const QString junk = QString(1 << 20, u'x');
        RaceProtocol protocol;
        protocol.table().setRows(
            read("1.\t7\t" + junk.toLatin1() + "\tLofer\t45,00\t44,00\t-\t44,00\t1,00\r\n"));
        protocol.RankProtocol();
        const ProtocolTable& table = protocol.table();
        const QString shown = table.data(table.index(0, Laeufer)).toString();
        // The display role cuts the cell to 200 characters, the last of which is the ellipsis.
        QCOMPARE(shown.size(), 200);
        QVERIFY(shown.endsWith(u'…'));
        // The edit role, the stored cell and the written file all keep the whole text.
        QCOMPARE(table.data(table.index(0, Laeufer), Qt::EditRole).toString(), junk);
        QCOMPARE(table.cell(0, Laeufer), junk);
        QVERIFY(written(table).contains(QByteArray("\t" + junk.toLatin1() + "\t")));

        const DisplayTexts texts =
            DisplayTexts::of(junk, junk, protocol.BestName(), protocol.BestTime(), table);
        QCOMPARE(protocol.BestName(), junk);
        for (const QString& text :
             {texts.window1.title, texts.window1.nameCurrent, texts.window1.nameBest, texts.window2.title,
              texts.window2.nameCurrent, texts.window2.best, texts.window3.title, texts.window3.rows[0][1]})
            QVERIFY2(text.size() < 250, qPrintable(QString::number(text.size())));
        QVERIFY(texts.window3.rows[0][1].startsWith(u"xxx"_s));
    }

    void fileKindsAndExportName()
    {
        const FileKinds fallback;
        // A default FileKinds carries these fixed German names before any MIME lookup.
        QCOMPARE((QStringList{fallback.excel, fallback.word, fallback.web, fallback.text}),
                 (QStringList{u"MS Excel"_s, u"MS Word"_s, u"Webseite"_s, u"Textdatei"_s}));
        const FileKinds kinds = FileKinds::fromMimeDatabase();
        const QStringList filters = kinds.saveFilters();
        QCOMPARE(filters.size(), 4);
        for (const QString& filter : filters)
            QVERIFY2(!filter.startsWith(u" ("_s), qPrintable(filter)); // every kind has a name
        // The filters come in a fixed order: spreadsheet first as CSV, plain text last.
        QVERIFY(filters[0].endsWith(u"(*.csv)"_s));
        QVERIFY(filters[3].endsWith(u"(*.txt)"_s));
        // Opening offers the same text filter as saving plain text.
        QCOMPARE(kinds.openFilter(), filters[3]);
        // The export name is the date in ISO form followed by a fixed suffix.
        QCOMPARE(DefaultExportName(QDate(2026, 3, 7)), u"2026-03-07-Velmor-de"_s);
    }

    void encodingBothWays()
    {
        QCOMPARE(EncodeWindows1252(u"€äÖß…Ž"_s), QByteArray("\x80\xE4\xD6\xDF\x85\x8E"));
        QCOMPARE(EncodeWindows1252(u"Ω😀x"_s), QByteArray("??x"));
        QByteArray every;
        for (int byte = 0; byte < 256; ++byte)
            every.append(char(byte));
        // Decoding each of the 256 byte values and encoding the result must give the same bytes
        // back, so the decoder maps every byte to a character the encoder takes back.
        QCOMPARE(EncodeWindows1252(DecodeWindows1252(every)), every);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestProtocolFile)
#include "tst_protocolfile.moc"
