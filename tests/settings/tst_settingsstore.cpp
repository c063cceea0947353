/*
 * Tests reading and writing the settings file and locating the program's shipped files. Files are
 * written by hand with a [General] header, and each read result is boiled down to one summary
 * line, so a table row shows at once which values were kept and which fell back to their defaults.
 * The rows show that reading the general values stops at the first one that is missing or
 * unreadable, apart from the title and Lauf, while the [Live] group is read regardless. Other
 * tests cover a round trip through a fresh store, the write order, a refused write and the lookup
 * of shipped files beside the program or in share.
 */
#include "settings/programfiles.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A settings file as the user's system would hold it, written by hand.
QString writeFile(const QTemporaryDir& folder, const QByteArray& lines)
{
    // The [General] header is added in front of the given lines, so the keys land in QSettings'
    // general group.
    const QString path = folder.filePath(u"quendrel.ini"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("[General]\n" + lines);
    return path;
}

// The settings read, as one line for the table below.
QString summary(const RaceSettings& s)
{
    // Fields in order: ports, algorithm, position (a "-" for unset), size, sound, monitor, filter
    // index, title in brackets, countdown and run count; AllValues reads as "3 4 1 10,20 800x600 0
    // 1 4 [Rennen] 5 1".
    return u"%1 %2 %3 %4,%5 %6x%7 %8 %9 %10 [%11] %12 %13"_s.arg(s.port1)
        .arg(s.port2)
        .arg(s.alg)
        .arg(s.left ? QString::number(*s.left) : u"-"_s)
        .arg(s.top ? QString::number(*s.top) : u"-"_s)
        .arg(s.width)
        .arg(s.height)
        .arg(s.sound ? 1 : 0)
        .arg(s.monitor)
        .arg(s.filterInd)
        .arg(s.zeile)
        .arg(s.timer)
        .arg(s.lauf);
}

// Every general value, in the order in which they are read.
const QByteArray AllValues = "Port1=3\nPort2=4\nAlg=1\nLeft=10\nTop=20\nWidth=800\nHeight=600\nSound=0\n"
                             "Monitor=1\nFilterInd=4\nZeile=Rennen\nTimer=5\nLauf=1\n";

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartDefaults()
    {
        QTemporaryDir folder;
        const SettingsStore store(folder.filePath(u"none.ini"_s));
        // Defaults: ports 0, no position, 724x534, sound on, monitor 0, filter index 2, empty
        // title, countdown 10 and 2 runs.
        QCOMPARE(summary(store.read()), u"0 0 0 -,- 724x534 1 0 2 [] 10 2"_s);
        QVERIFY(!QFile::exists(store.filePath())); // reading creates nothing
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("read");
        QTest::newRow("all values") << AllValues << u"3 4 1 10,20 800x600 0 1 4 [Rennen] 5 1"_s;
        // Port1 is read first, so its absence leaves every value at its default.
        QTest::newRow("Port1 missing stops at once")
            << QByteArray(AllValues).replace("Port1=3\n", "") << u"0 0 0 -,- 724x534 1 0 2 [] 10 2"_s;
        // Values read before Width are kept; Width and everything after it fall back to their
        // defaults.
        QTest::newRow("a value that is no integer stops there")
            << QByteArray(AllValues).replace("Width=800", "Width=breit")
            << u"3 4 1 10,20 724x534 1 0 2 [] 10 2"_s;
        QTest::newRow("missing title does not stop")
            << QByteArray(AllValues).replace("Zeile=Rennen\n", "") << u"3 4 1 10,20 800x600 0 1 4 [] 5 1"_s;
        QTest::newRow("Lauf missing keeps its default")
            << QByteArray(AllValues).replace("Lauf=1\n", "") << u"3 4 1 10,20 800x600 0 1 4 [Rennen] 5 2"_s;
        // Worked: 257 keeps its low byte 1, and -1 becomes 255.
        QTest::newRow("ports are their low byte")
            << QByteArray(AllValues).replace("Port1=3", "Port1=257").replace("Port2=4", "Port2=-1")
            << u"1 255 1 10,20 800x600 0 1 4 [Rennen] 5 1"_s;
        // 500x100 comes back as 724x534, the default size, which is also the minimum.
        QTest::newRow("size never below the minimum")
            << QByteArray(AllValues).replace("Width=800", "Width=500").replace("Height=600", "Height=100")
            << u"3 4 1 10,20 724x534 0 1 4 [Rennen] 5 1"_s;
        QTest::newRow("any non-zero sound is on") << QByteArray(AllValues).replace("Sound=0", "Sound=7")
                                                  << u"3 4 1 10,20 800x600 1 1 4 [Rennen] 5 1"_s;
        // Handled like "breit": reading stops at Width.
        QTest::newRow("a number beyond 32 bits is unreadable")
            << QByteArray(AllValues).replace("Width=800", "Width=99999999999")
            << u"3 4 1 10,20 724x534 1 0 2 [] 10 2"_s;
        QTest::newRow("a negative monitor is the first")
            << QByteArray(AllValues).replace("Monitor=1", "Monitor=-2")
            << u"3 4 1 10,20 800x600 0 0 4 [Rennen] 5 1"_s;
        QTest::newRow("countdown at most 9999 s") << QByteArray(AllValues).replace("Timer=5", "Timer=3000000")
                                                  << u"3 4 1 10,20 800x600 0 1 4 [Rennen] 9999 1"_s;
        QTest::newRow("no negative countdown") << QByteArray(AllValues).replace("Timer=5", "Timer=-1")
                                               << u"3 4 1 10,20 800x600 0 1 4 [Rennen] 0 1"_s;
        QTest::newRow("runs other than 1 are 2") << QByteArray(AllValues).replace("Lauf=1", "Lauf=3")
                                                 << u"3 4 1 10,20 800x600 0 1 4 [Rennen] 5 2"_s;
        QTest::newRow("no run is 2 runs") << QByteArray(AllValues).replace("Lauf=1", "Lauf=0")
                                          << u"3 4 1 10,20 800x600 0 1 4 [Rennen] 5 2"_s;
        // QSettings reads an unquoted value containing a comma as a list; the title must still
        // come back whole.
        QTest::newRow("title with a comma")
            << QByteArray(AllValues).replace("Zeile=Rennen", "Zeile=Rennen, Lofer")
            << u"3 4 1 10,20 800x600 0 1 4 [Rennen, Lofer] 5 1"_s;
    }
    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, read);
        QTemporaryDir folder;
        QCOMPARE(summary(SettingsStore(writeFile(folder, file)).read()), read);
    }

    // The live page's group is read whatever stops the general values; a port that is no port is 8080.
    void livePage_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("port");
        QTest::newRow("none: off on 8080") << AllValues << false << 8080;
        QTest::newRow("on, port 9000") << AllValues + "[Live]\nEin=1\nPort=9000\n" << true << 9000;
        // Port1=x stops the general values, yet [Live] is still read: on, port 80.
        QTest::newRow("read after a general value that stops")
            << QByteArray("Port1=x\n[Live]\nEin=1\nPort=80\n") << true << 80;
        QTest::newRow("only 1 is on") << AllValues + "[Live]\nEin=2\nPort=9000\n" << false << 9000;
        // Ports outside 1 to 65535 and non-numbers fall back to 8080; Ein counts as on only when
        // it is exactly 1.
        QTest::newRow("port beyond 65535") << AllValues + "[Live]\nEin=1\nPort=70000\n" << true << 8080;
        QTest::newRow("port 0") << AllValues + "[Live]\nEin=1\nPort=0\n" << true << 8080;
        QTest::newRow("port no number") << AllValues + "[Live]\nEin=ja\nPort=acht\n" << false << 8080;
    }
    void livePage()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, on);
        QFETCH(int, port);
        QTemporaryDir folder;
        const RaceSettings read = SettingsStore(writeFile(folder, file)).read();
        QCOMPARE(read.liveOn, on);
        QCOMPARE(read.livePort, port);
    }

    void writtenValuesReadBackByAFreshStore()
    {
        QTemporaryDir folder;
        RaceSettings settings;
        settings.port1 = 2;
        settings.left = 33;
        settings.top = 44;
        settings.width = 1000;
        settings.sound = false;
        // Quotes, a comma and an @ test that the title survives QSettings' escaping.
        settings.zeile = u"Hahnenkamm, \"Gaudi\" @ 2026"_s;
        settings.timer = 0;
        settings.lauf = 1;
        settings.liveOn = true;
        settings.livePort = 8181;
        // The sub folder doesn't exist yet, so write() must create it.
        const QString path = folder.filePath(u"sub/quendrel.ini"_s);
        QVERIFY(SettingsStore(path).write(settings));
        const RaceSettings read = SettingsStore(path).read();
        QCOMPARE(summary(read), summary(settings));
        QCOMPARE(read.liveOn, true);
        QCOMPARE(read.livePort, 8181);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw file is checked too, so the live values must land in their own [Live] group.
        QVERIFY(file.readAll().contains("[Live]\nEin=1\nPort=8181\n"));
    }

    void writtenInShutdownOrder()
    {
        QStringList names;
        for (const auto& [name, value] : SettingsStore::valuesInWriteOrder(RaceSettings{}))
            names.append(name);
        // The write order differs from the read order, which starts with Port1.
        QCOMPARE(names, (QStringList{u"Left"_s, u"Top"_s, u"Width"_s, u"Height"_s, u"Sound"_s, u"Port1"_s,
                                     u"Port2"_s, u"Alg"_s, u"Monitor"_s, u"FilterInd"_s, u"Zeile"_s,
                                     u"Timer"_s, u"Lauf"_s}));
    }

    void unwritableFileIsReported()
    {
        QTemporaryDir folder;
        const QString blocker = folder.filePath(u"file"_s);
        // A plain file in place of the folder makes the path below it impossible to create, so
        // write() must return false.
        QFile(blocker).open(QIODevice::WriteOnly);
        QVERIFY(!SettingsStore(blocker + u"/quendrel.ini"_s).write(RaceSettings{}));
    }

    // The shipped files: beside the program (the build tree) first, then ../share/quendrel/ (installed).
    void shippedFilesLookedUpBesideTheProgramThenInShare_data()
    {
        QTest::addColumn<bool>("besideProgram");
        QTest::addColumn<bool>("inShare");
        QTest::addColumn<QString>("expectedFolder");
        QTest::addColumn<QString>("backupFolder");
        // When a file is found beside the program, the backup also goes beside it; only the
        // installed case puts it in the user's data folder.
        QTest::newRow("build tree") << true << false << QStringLiteral("bin") << QStringLiteral("bin");
        QTest::newRow("both: beside wins") << true << true << QStringLiteral("bin") << QStringLiteral("bin");
        QTest::newRow("installed") << false << true << QStringLiteral("share/quendrel")
                                   << QStringLiteral("data");
        QTest::newRow("missing: named beside")
            << false << false << QStringLiteral("bin") << QStringLiteral("bin");
    }
    void shippedFilesLookedUpBesideTheProgramThenInShare()
    {
        QFETCH(bool, besideProgram);
        QFETCH(bool, inShare);
        QFETCH(QString, expectedFolder);
        QFETCH(QString, backupFolder);
        QTemporaryDir root;
        QDir(root.path()).mkpath(QStringLiteral("bin"));
        QDir(root.path()).mkpath(QStringLiteral("share/quendrel"));
        // The program folder is root/bin and the user's data folder is root/data, next to
        // share/quendrel under the same root.
        ProgramFiles files{root.filePath(QStringLiteral("bin")),
                           QStringLiteral("quendrel"),
                           root.filePath(QStringLiteral("data")),
                           {}};
        const QStringList names{QStringLiteral("quendrel.wav"), QStringLiteral("quendrel-hilfe.html"),
                                QStringLiteral("quendrel.docx")};
        for (const QString& name : names) {
            if (besideProgram)
                QVERIFY(QFile(root.filePath(QStringLiteral("bin/") + name)).open(QIODevice::WriteOnly));
            if (inShare)
                QVERIFY(QFile(root.filePath(QStringLiteral("share/quendrel/") + name))
                            .open(QIODevice::WriteOnly));
        }
        // In the same order as names, so found[i] is checked against the expected folder for
        // names[i].
        const QStringList found{files.soundFile(), files.helpFile(), files.documentTemplate()};
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(found[i], root.filePath(expectedFolder + u'/' + names[i]));
        // The program's folder is writable here, as /usr/bin is for root: installed, results still go
        // to the user's data folder.
        QCOMPARE(QFileInfo(files.BackupFilePath()).absolutePath(), root.filePath(backupFolder));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
