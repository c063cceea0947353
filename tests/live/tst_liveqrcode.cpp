#include "live/liveaddress.h"
#include "live/liveqrcode.h"
#include "qrreader.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Finding the live page: the laptop's address on the network, and its QR code, which decodes as a
// phone's camera reads it to that address.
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
        const QImage code = LiveQrCode::of(address, pixels);
        QVERIFY(!code.isNull());
        QCOMPARE(code.width(), code.height());
        QCOMPARE(readQrCode(code), address);
    }

    // The address shown: a private IPv4 address of a real interface before the rest.
    void addressChosen_data()
    {
        QTest::addColumn<QStringList>("interfaces"); // name=address
        QTest::addColumn<QString>("shown");
        QTest::newRow("the LAN's address, not the loopback")
            << QStringList{u"lo=127.0.0.1"_s, u"wlan0=192.168.1.20"_s} << u"http://192.168.1.20:8080/"_s;
        QTest::newRow("not a container's bridge")
            << QStringList{u"docker0=172.17.0.1"_s, u"eth0=10.1.2.3"_s} << u"http://10.1.2.3:8080/"_s;
        QTest::newRow("private before public")
            << QStringList{u"eth0=203.0.113.9"_s, u"eth1=192.168.0.7"_s} << u"http://192.168.0.7:8080/"_s;
        QTest::newRow("IPv6 only, not link-local")
            << QStringList{u"eth0=fe80::1"_s, u"eth0=2001:db8::5"_s} << u"http://[2001:db8::5]:8080/"_s;
        QTest::newRow("nothing but the loopback") << QStringList{u"lo=::1"_s} << u"http://127.0.0.1:8080/"_s;
    }
    void addressChosen()
    {
        QFETCH(QStringList, interfaces);
        QFETCH(QString, shown);
        QList<LiveAddress::Candidate> candidates;
        for (const QString& entry : interfaces)
            candidates.append({entry.section(u'=', 0, 0), QHostAddress(entry.section(u'=', 1))});
        QCOMPARE(LiveAddress::choose(candidates, 8080), shown);
        QVERIFY(LiveAddress::of(8080).startsWith(u"http://"_s));
    }

    void nothingForNoPixels() { QVERIFY(LiveQrCode::of(u"http://10.0.0.1:8080/"_s, 0).isNull()); }
};

QTEST_MAIN(TestLiveQrCode)
#include "tst_liveqrcode.moc"
