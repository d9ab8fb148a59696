#include <QTest>
class Tstkeying : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(Tstkeying)
#include "tst_keying.moc"
