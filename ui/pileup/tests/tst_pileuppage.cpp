// SPDX-License-Identifier: GPL-3.0-or-later
#include "pileup/pileuppage.h"
#include "pileupprogress.h"
#include "recordingnotifier.h"
#include "soundengine.h"
#include "trainingcommon/trainingcontext.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;

namespace {

// Plays one short run of the pileup page without a sound device and checks what is sent, logged
// and stored. A temporary settings file fixes the learner's call and four callers, and the engine
// takes its time from a clock that stands still. Key presses in the call and exchange fields drive
// the page through a good QSO and then one with a wrong call. After finish(), the page's report
// and the history in the database must agree on one good QSO.
class ManualClock : public sound::Clock {
public:
    qint64 nanoseconds() const override { return now; }
    qint64 now = 1'000'000'000;
};

// Finds children at any depth. A missing name ends the test program in qFatal, so callers use the
// pointer without checking it.
template <typename T> T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

} // namespace

class TstPileupPage : public QObject {
    Q_OBJECT
private slots:
    void enterWorksThePileupAndTheLogIsChecked();
};

void TstPileupPage::enterWorksThePileupAndTheLogIsChecked()
{
    // Declared first and so removed last, after the page, the context and the settings, which are
    // destroyed in reverse order.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("pileup/myCall"), QStringLiteral("BG1ABC"));
    settings.setValue(QStringLiteral("pileup/callers"), 4);
    RecordingNotifier notifier;
    ui::TrainingContext context(notifier, dir.filePath(QStringLiteral("progress.sqlite")), &settings);
    // No device: the band runs silently on the test's clock.
    ManualClock clock;
    sound::SoundEngine::Options o;
    o.clock = &clock;
    o.ownThread = false;
    sound::SoundEngine engine(o);
    ui::PileupPage page(context, nullptr, &engine);
    auto *call = child<QLineEdit>(&page, "pileupCall");
    auto *exchange = child<QLineEdit>(&page, "pileupExchange");
    auto *log = child<QTableWidget>(&page, "pileupLog");

    // Enter on an empty call: the run starts with a CQ.
    QTest::keyClick(call, Qt::Key_Return);
    QVERIFY(page.running());
    QCOMPARE(page.lastSent(), QStringLiteral("CQ TEST BG1ABC"));
    QCOMPARE(int(page.pileup()->callers().size()), 4);
    // Copies, not references, because both callers are still read after the run has moved on.
    const pileup::Caller first = page.pileup()->callers()[0];
    const pileup::Caller second = page.pileup()->callers()[1];

    // A call typed: his call and the exchange; the exchange filled: TU, and
    // the QSO is logged.
    QTest::keyClicks(call, first.call.toLower());
    QTest::keyClick(call, Qt::Key_Return);
    // The call was typed in small letters, yet must go out exactly as the caller's own.
    QCOMPARE(page.lastSent(), first.call + QStringLiteral(" 5NN 001"));
    QCOMPARE(page.pileup()->working(), std::optional<int>(first.id));
    QTest::keyClicks(exchange, first.exchange);
    QTest::keyClick(exchange, Qt::Key_Return);
    QCOMPARE(page.lastSent(), QStringLiteral("TU BG1ABC"));
    QCOMPARE(log->rowCount(), 1);
    QCOMPARE(log->item(0, 2)->text(), first.call);
    QVERIFY(call->text().isEmpty() && exchange->text().isEmpty());
    QCOMPARE(page.pileup()->completed(), 1);

    // F7 asks again, F6 repeats it; the second station is logged with a
    // busted call (its last sign wrong), which its correction did not fix.
    page.sendFunctionKey(7);
    QCOMPARE(page.lastSent(), QStringLiteral("?"));
    page.sendFunctionKey(6);
    QCOMPARE(page.lastSent(), QStringLiteral("?"));
    QString busted = second.call;
    // The new sign always differs from the old one: a final Q becomes X, anything else becomes Q.
    busted.back() = busted.back() == QLatin1Char('Q') ? QLatin1Char('X') : QLatin1Char('Q');
    call->setText(busted);
    QTest::keyClick(call, Qt::Key_Return);
    // The serial number has moved from 001 to 002 with the first logged QSO.
    QCOMPARE(page.lastSent(), busted + QStringLiteral(" 5NN 002"));
    exchange->setText(second.exchange);
    QTest::keyClick(exchange, Qt::Key_Return);
    QCOMPARE(log->rowCount(), 2);

    page.finish();
    QVERIFY(!page.running());
    QVERIFY(page.lastReport());
    const pileup::LogReport &r = *page.lastReport();
    QCOMPARE(r.qsos, 2);
    QCOMPARE(r.good, 1);
    // A wrong call is still logged; it is the check after the run that must find it.
    QCOMPARE(r.entries[1].verdict, pileup::Verdict::NotInLog);
    QVERIFY(child<QLabel>(&page, "pileupResult")->text().contains(QStringLiteral("对方日志中没有")));
    const QList<pileup::PileupHistoryEntry> history = pileup::pileupHistory(context.database());
    QCOMPARE(history.size(), 1);
    QCOMPARE(history[0].good, 1);
    QCOMPARE(notifier.messages.size(), 0);
}

QTEST_MAIN(TstPileupPage)
#include "tst_pileuppage.moc"
