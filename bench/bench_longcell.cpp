// Time of STOPP (with audience window 1 shown) and of a repaint of the grid while the protocol holds one
// very long cell (a line of junk read from a file) in column 0, 2 or 3, and the same without it.
#include "formdriver.h"
#include "temporaryprogram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTableView>
#include <QTextStream>

namespace {

// Random printable bytes without blanks or semicolons: one field of junk, as a binary file gives.
QByteArray junk(qsizetype size, const QByteArray& prefix)
{
    // The prefix counts toward the size, so the field comes out exactly size bytes long, and its
    // tabs decide the cell the junk lands in: no prefix puts it in column 0, "0.\t77\t" (two tabs)
    // in column 2, "0.\t77\tOrt\t" (three tabs) in column 3.
    QByteArray bytes = prefix;
    // A fixed seed gives every case and every run the same junk.
    quint32 seed = 7;
    while (bytes.size() < size) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence never overflows into undefined
        // behaviour.
        seed = seed * 1103515245u + 12345u;
        // (seed >> 16) % 0xE0 lies in 0..0xDF, so each byte is 0x20..0xFF; for example, 0x41 gives
        // 0x61.
        const auto byte = static_cast<char>(0x20 + (seed >> 16) % 0xE0);
        // A rejected byte is not appended, so the loop simply draws again.
        if (byte == ';' || byte == ' ')
            continue;
        bytes.append(byte);
    }
    return bytes;
}

void writeBackup(const QString& path, qsizetype junkBytes, const QByteArray& prefix)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // The header and rows are tab separated with CRLF endings, and their umlauts are Latin-1
    // bytes.
    file.write("Platz\tNr.\tL\xE4ufer\tOrt\tVorgabezeit\tLauf1\tLauf2\tZeit\tDifferenz\t\r\n");
    // Twenty complete rows make up the protocol that exists with or without the long cell.
    for (int number = 1; number <= 20; ++number)
        file.write(QStringLiteral("%1.\t%1\tL\xE4ufer %1\tOrt\t90,00\t45,00\t45,10\t1.30,10\t0,10\t\r\n")
                       .arg(number)
                       .toLatin1());
    // junkBytes 0 is the baseline case: the file holds only the 20 ordinary rows.
    if (junkBytes > 0)
        file.write(junk(junkBytes, prefix) + "\t90,00\t44,00\t45,00\t1.29,00\t1,00\t\r\n");
}

double milliseconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTextStream out(stdout);
    out << "long cell (bytes)   column   STOPP (ms)   grid repaint (ms)\n";
    // Each long case is 1 << 20 = 1,048,576 bytes of cell; the three differ only in the column
    // they fill.
    const QList<std::pair<qsizetype, QByteArray>> cases = {{0, {}},
                                                           {qsizetype(1) << 20, {}},
                                                           {qsizetype(1) << 20, "0.\t77\t"},
                                                           {qsizetype(1) << 20, "0.\t77\tOrt\t"}};
    for (const auto& [junkBytes, prefix] : cases) {
        // Every case gets its own files and main window, so nothing from the case before it
        // carries over.
        TemporaryProgram program;
        writeBackup(program.files().BackupFilePath(), junkBytes, prefix);
        FormDriver driver;
        driver.start(program.files());
        driver.key(Qt::Key_1, Qt::AltModifier);
        // The events queued by Alt+1 are handled before the run starts, so they stay out of the
        // timing.
        QApplication::processEvents();
        auto* grid = driver.form->findChild<QTableView*>(QStringLiteral("SortGrid1"));
        driver.enterRunner(QStringLiteral("99"), QStringLiteral("Neu"), QStringLiteral("90"));
        // The START and the 45,000 ticks come before the timer starts, so only the STOPP is
        // measured.
        driver.key(Qt::Key_F5);
        driver.ticks.advance(45000);
        QElapsedTimer timer;
        timer.start();
        driver.key(Qt::Key_F9);
        // The forced repaint and the event turn are part of the STOPP figure, so it includes
        // drawing the grid with the new row.
        grid->viewport()->repaint();
        QApplication::processEvents();
        const double stop = milliseconds(timer);
        timer.restart();
        // A second repaint with nothing changed times drawing the grid alone.
        grid->viewport()->repaint();
        const double repaint = milliseconds(timer);
        // Negative field widths left-align each value under its heading.
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(junkBytes, -19)
                   .arg(prefix.count('\t'), -8)
                   .arg(stop, -12, 'f', 1)
                   .arg(repaint, 0, 'f', 1);
        out.flush();
        // The queued yes answers the question that closing may ask, so the close does not wait on
        // a dialog.
        driver.dialogs.yesNoAnswers = {true};
        driver.form->close();
    }
    return 0;
}
