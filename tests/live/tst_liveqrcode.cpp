#include "live/liveaddress.h"
#include "live/liveaddresswatch.h"
#include "live/liveqrcode.h"
#include "live/livestartfailure.h"
#include "qrreader.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

// Finding the live page: the laptop's address on the network, followed while it changes; its QR code,
// which decodes as a phone's camera reads it to that address; and why a port could not be opened.
class TestLiveQrCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A home router's longest IPv4 address still fits the second smallest code (25 modules), which is
    // what lets the audience window draw it with large modules; the code reads also with the one module
    // of white the audience window keeps at the band's edges.
    void decodesToTheAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("quietModules");
        QTest::addColumn<int>("mostModules");
        QTest::newRow("IPv4, small") << u"http://192.168.1.20:8080/"_s << 3 << 4 << 25;
        QTest::newRow("IPv4, longest") << u"http://192.168.178.123:65535/"_s << 5 << 1 << 25;
        QTest::newRow("IPv6, large") << u"http://[fd00::1a2b:3c4d]:65535/"_s << 12 << 4 << 29;
    }
    void decodesToTheAddress()
    {
        QFETCH(QString, address);
        QFETCH(int, pixels);
        QFETCH(int, quietModules);
        QFETCH(int, mostModules);
        const LiveQrCode code(address);
        QVERIFY2(code.modules() <= mostModules, qPrintable(QString::number(code.modules())));
        const QImage image = code.image(pixels, quietModules);
        QCOMPARE(image.size(), QSize(1, 1) * (code.modules() + 2 * quietModules) * pixels);
        QCOMPARE(readQrCode(image), address);
        QCOMPARE(LiveQrCode::of(address, pixels).width(), (code.modules() + 8) * pixels);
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
        QCOMPARE(LiveAddress::url(LiveAddress::host(candidates), 8080), shown);
        QVERIFY(!LiveAddress::host(LiveAddress::interfaces()).isEmpty());
    }

    void nothingForNoPixels()
    {
        QVERIFY(LiveQrCode::of(u"http://10.0.0.1:8080/"_s, 0).isNull());
        QCOMPARE(LiveQrCode(u"http://10.0.0.1:8080/"_s).pixelsFitting(20), 0);
    }

    // The watch reads the injected interfaces: a change of the host is signalled once, a repeat not;
    // while following, the timer finds a network joined without being asked.
    void watchFollowsTheHost()
    {
        QList<LiveAddress::Candidate> interfaces{{u"lo"_s, QHostAddress(u"127.0.0.1"_s)}};
        LiveAddressWatch watch;
        watch.setSource([&] { return interfaces; });
        QVERIFY(watch.onlyLoopback());
        QSignalSpy changes(&watch, &LiveAddressWatch::hostChanged);
        watch.refresh();
        QCOMPARE(changes.size(), 0);

        interfaces.append({u"wlan0"_s, QHostAddress(u"192.168.1.20"_s)});
        QTest::qWait(LiveAddressWatch::IntervalMs + 200);
        QCOMPARE(changes.size(), 0); // nobody follows: nothing is read
        watch.setFollowing(true);
        QCOMPARE(changes.size(), 1); // what happened meanwhile counts at once
        QCOMPARE(watch.host(), u"192.168.1.20"_s);
        QVERIFY(!watch.onlyLoopback());

        interfaces.last().address = QHostAddress(u"10.0.0.7"_s);
        QTRY_COMPARE_WITH_TIMEOUT(watch.host(), u"10.0.0.7"_s, LiveAddressWatch::IntervalMs * 2);
        QCOMPARE(changes.size(), 2);
        interfaces.removeLast();
        QTRY_VERIFY_WITH_TIMEOUT(watch.onlyLoopback(), LiveAddressWatch::IntervalMs * 2);
        QCOMPARE(changes.size(), 3);
    }

    // Why a port failed, in German for the operator: the port, and what to do.
    void startFailureSaysWhy_data()
    {
        QTest::addColumn<int>("cause");
        QTest::addColumn<int>("port");
        QTest::addColumn<QStringList>("told");
        using Cause = LiveStartFailure::Cause;
        QTest::newRow("taken") << int(Cause::PortTaken) << 8080
                               << QStringList{u"Port 8080 ist schon belegt."_s, u"anderen Port"_s};
        QTest::newRow("system's port")
            << int(Cause::NeedsRights) << 80
            << QStringList{u"Port 80"_s, u"Administratorrechten"_s, u"z. B. 8080"_s};
        QTest::newRow("other, the usual port")
            << int(Cause::Other) << 8080 << QStringList{u"Port 8080"_s, u"z. B. 8081"_s};
        QTest::newRow("other") << int(Cause::Other) << 9000 << QStringList{u"Port 9000"_s, u"z. B. 8080"_s};
    }
    void startFailureSaysWhy()
    {
        QFETCH(int, cause);
        QFETCH(int, port);
        QFETCH(QStringList, told);
        const QString reason =
            LiveStartFailure::reason(static_cast<LiveStartFailure::Cause>(cause), static_cast<quint16>(port));
        for (const QString& part : told)
            QVERIFY2(reason.contains(part), qPrintable(reason));
    }

    // The cause found by trying the port: held by another program, or free again.
    void startFailureFindsTheCause()
    {
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::Any, 0));
        QCOMPARE(LiveStartFailure::probe(other.serverPort()), LiveStartFailure::Cause::PortTaken);
        const quint16 port = other.serverPort();
        other.close();
        QCOMPARE(LiveStartFailure::probe(port), LiveStartFailure::Cause::Other);
    }
};

QTEST_MAIN(TestLiveQrCode)
#include "tst_liveqrcode.moc"
