#include "live/liveqrcode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The QR code of the live page's address decodes, as a phone's camera reads it, to that address.
class TestLiveQrCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesToTheAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("pixels");
        QTest::newRow("IPv4, small") << u"http://192.168.1.20:8080/"_s << 3;
        QTest::newRow("IPv6, large") << u"http://[fd00::1a2b:3c4d]:65535/"_s << 12;
    }
    void decodesToTheAddress()
    {
        QFETCH(QString, address);
        QFETCH(int, pixels);
        const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
        if (zbarimg.isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed");
        const QImage code = LiveQrCode::of(address, pixels);
        QVERIFY(!code.isNull());
        QCOMPARE(code.width(), code.height());
        QTemporaryDir folder;
        const QString png = folder.filePath(u"code.png"_s);
        QVERIFY(code.save(png));
        QProcess reader;
        reader.start(zbarimg, {u"--raw"_s, u"-q"_s, png});
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), address);
    }

    void nothingForNoPixels() { QVERIFY(LiveQrCode::of(u"http://10.0.0.1:8080/"_s, 0).isNull()); }
};

QTEST_MAIN(TestLiveQrCode)
#include "tst_liveqrcode.moc"
