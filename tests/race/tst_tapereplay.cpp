#include <QTest>
class TestTapeReplay : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestTapeReplay)
#include "tst_tapereplay.moc"
