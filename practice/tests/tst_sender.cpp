#include <QTest>
class Tstsender : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(Tstsender)
#include "tst_sender.moc"
