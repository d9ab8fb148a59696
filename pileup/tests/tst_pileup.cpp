// SPDX-License-Identifier: GPL-3.0-or-later
#include "logcheck.h"
#include "pileup.h"

#include <QTest>

#include <memory>

using namespace vantrel::pileup;

// Plays whole pileups and log checks on invented times, without waiting or sound. The pileup tests
// hand learner messages to hear() and compare the transmissions, callers and records that come
// back; the log tests feed handwritten entries and records to checkLog() and differences(). Fixed
// calls, a fixed seed and an answer chance of 1 make the outcomes exact. A method ending in _data
// fills a table, and the test of the same name runs once per row, reading it with QFETCH. The
// metatype declarations let the two enums travel through those tables.
Q_DECLARE_METATYPE(MessageKind)
Q_DECLARE_METATYPE(Verdict)

namespace {

// Calls handed out in order, then made up ones: the test knows who is on
// the air.
CallSource fixedCalls(QStringList calls)
{
    // The list and the counter are shared because a std::function may be copied: every copy then
    // draws from the same supply, and no call is handed out twice by two copies.
    auto left = std::make_shared<QStringList>(std::move(calls));
    auto counter = std::make_shared<int>(0);
    return [left, counter] {
        if (!left->isEmpty())
            return left->takeFirst();
        // The counter is raised before use, so the made up calls run BH1ZZ, BH2ZZ and so on. The
        // source never runs dry, however many callers are replaced.
        return QStringLiteral("BH%1ZZ").arg(++*counter);
    };
}

PileupSettings everyoneAnswers(int callers = 3)
{
    PileupSettings s;
    s.myCall = QStringLiteral("BA1AA");
    s.callers = callers;
    // With certain answers a test can expect an exact number of callers after a CQ; a lower chance
    // would leave some of them silent.
    s.answerChance = 1.0;
    s.seed = 42;
    return s;
}

const QStringList kThreeCalls{QStringLiteral("BG4XYZ"), QStringLiteral("JA1ABC"), QStringLiteral("BD7ABD")};

// The calls behind the transmissions, in the same order. The transmissions must come from this
// very pileup, since the ids mean nothing in another one and the result of caller() is used
// without a null test. Callers that have since left are still found.
QStringList callsOf(const Pileup &p, const std::vector<Transmission> &ts)
{
    QStringList out;
    for (const Transmission &t : ts)
        out << p.caller(t.callerId)->call;
    return out;
}

} // namespace

// Qt Test finds its tests among the private slots, so a test method declared outside that section
// would not run. A table slot must carry the exact name of its test plus _data, or the test finds
// no rows.
class TstPileup : public QObject {
    Q_OBJECT
private slots:
    void callersAnswerACqStaggered();
    void callerReactsToWhatIsSent_data();
    void callerReactsToWhatIsSent();
    void qsoReachesTheirLog_data();
    void qsoReachesTheirLog();
    void queryRepeatsTheLastMessage();
    void callersGiveUpAndThePileupStaysFull_data();
    void callersGiveUpAndThePileupStaysFull();
    void callersWaitForTheLearnerToBeginNotToFinish();
    void learnerMessages();
    void logCheck_data();
    void logCheck();
    void logTotals();
    void differencesMarkTheWrongSigns_data();
    void differencesMarkTheWrongSigns();
};

void TstPileup::callersAnswerACqStaggered()
{
    PileupSettings s = everyoneAnswers(5);
    s.wpm = 28;
    // No call source is given here, so the pileup has to come up with calls by itself; the test
    // then expects five different ones, none of them the learner's own.
    Pileup p(s, {});
    const std::vector<Transmission> answers = p.hear({MessageKind::Cq, {}}, 3000);
    QCOMPARE(int(answers.size()), 5);
    QSet<QString> calls;
    for (size_t i = 0; i < answers.size(); ++i) {
        const Caller *c = p.caller(answers[i].callerId);
        QVERIFY(c);
        calls.insert(c->call);
        QCOMPARE(answers[i].text, c->call);
        // With the default reaction of 250 ms and stagger of 1000 ms, a CQ ending at 3000 allows
        // starts from 3250 to 4250, and the answers must come sorted by start.
        QVERIFY(answers[i].startMs >= 3000 + s.reactionMs);
        QVERIFY(answers[i].startMs <= 3000 + s.reactionMs + s.staggerMs);
        QVERIFY(i == 0 || answers[i].startMs >= answers[i - 1].startMs);
        QVERIFY(std::abs(c->pitchOffsetHz) <= 400);
        // A quarter either way around 28 WPM: 21 to 35.
        QVERIFY(c->wpm >= 28 * 0.75 && c->wpm <= 28 * 1.25);
        QVERIFY(c->strength > 0 && c->strength <= 1);
        QVERIFY(c->call != s.myCall);
        QVERIFY(c->exchange.size() == 3 && c->rst == QStringLiteral("5NN"));
    }
    QCOMPARE(calls.size(), 5);
    // The same seed, the same pileup.
    Pileup again(s, {});
    // Comparing the calls in answering order covers more than the set of callers: the drawn delays
    // must repeat as well, or the order would change.
    const std::vector<Transmission> same = again.hear({MessageKind::Cq, {}}, 3000);
    QCOMPARE(callsOf(again, same), callsOf(p, answers));
    QCOMPARE(same.front().startMs, answers.front().startMs);
}

void TstPileup::callerReactsToWhatIsSent_data()
{
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QStringList>("answering");
    QTest::addColumn<QStringList>("texts"); // %1 the caller's exchange

    QTest::newRow("his call and exchange")
        << MessageKind::Exchange << "BG4XYZ" << QStringList{"BG4XYZ"} << QStringList{"5NN %1"};
    QTest::newRow("his call in lower case")
        << MessageKind::HisCall << "jA1abc" << QStringList{"JA1ABC"} << QStringList{"5NN %1"};
    // Only BG4XYZ fits among the three callers. A partial match does not pick the station: it
    // repeats its call twice and keeps the exchange back until its full call is sent.
    QTest::newRow("prefix and ?") << MessageKind::HisCall << "BG?" << QStringList{"BG4XYZ"}
                                  << QStringList{"BG4XYZ BG4XYZ"};
    QTest::newRow("part of a call") << MessageKind::HisCall << "1AB" << QStringList{"JA1ABC"}
                                    << QStringList{"JA1ABC JA1ABC"};
    // A question mark stands for any run of signs: JA1ABC splits into JA1, AB, C and BD7ABD into
    // BD7, AB, D. BG4XYZ has no AB and stays silent.
    QTest::newRow("? matching two") << MessageKind::HisCall << "?AB?" << QStringList{"JA1ABC", "BD7ABD"}
                                    << QStringList{"JA1ABC JA1ABC", "BD7ABD BD7ABD"};
    // BD7ABO is one sign away from BD7ABD, so that station takes itself as meant and corrects the
    // learner with DE and its call twice, instead of sending its exchange.
    QTest::newRow("wrong call corrected")
        << MessageKind::Exchange << "BD7ABO" << QStringList{"BD7ABD"} << QStringList{"DE BD7ABD BD7ABD"};
    QTest::newRow("nobody's call") << MessageKind::HisCall << "W1AW" << QStringList{} << QStringList{};
    QTest::newRow("nothing sent") << MessageKind::HisCall << "" << QStringList{} << QStringList{};
}

void TstPileup::callerReactsToWhatIsSent()
{
    QFETCH(MessageKind, kind);
    QFETCH(QString, sent);
    QFETCH(QStringList, answering);
    QFETCH(QStringList, texts);
    Pileup p(everyoneAnswers(), fixedCalls(kThreeCalls));
    // The CQ comes first so that all three stations have called before the message under test.
    // That message ends 5 s later, well inside the default 20 s after which callers give up.
    QCOMPARE(int(p.hear({MessageKind::Cq, {}}, 1000).size()), 3);
    const std::vector<Transmission> got = p.hear({kind, sent}, 6000);
    QStringList calls = callsOf(p, got);
    QStringList gotTexts;
    for (const Transmission &t : got) {
        gotTexts << t.text;
        QVERIFY(t.startMs >= 6000 + p.settings().reactionMs);
    }
    // In the order of the expectation (answers come sorted by start).
    QStringList expectedTexts;
    for (qsizetype i = 0; i < answering.size(); ++i) {
        const auto it = std::find_if(p.callers().begin(), p.callers().end(),
                                     [&](const Caller &c) { return c.call == answering[i]; });
        QVERIFY(it != p.callers().end());
        // The exchange is only known once the pileup has made the caller, so it is filled in here.
        // Texts without the marker skip arg(), which would print a warning for a missing place.
        expectedTexts << (texts[i].contains(QStringLiteral("%1")) ? texts[i].arg(it->exchange) : texts[i]);
    }
    // Which caller starts first hangs on drawn delays, so both sides are sorted before comparing.
    calls.sort();
    gotTexts.sort();
    expectedTexts.sort();
    answering.sort();
    QCOMPARE(calls, answering);
    QCOMPARE(gotTexts, expectedTexts);
}

void TstPileup::qsoReachesTheirLog_data()
{
    QTest::addColumn<QList<int>>("kinds"); // MessageKind values after the CQ
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("inTheirLog");

    // The kinds travel as plain ints, as a list of ints needs no metatype declaration of its own;
    // the test casts them back.
    const auto k = [](MessageKind m) { return int(m); };
    QTest::newRow("call and exchange, TU")
        << QList<int>{k(MessageKind::Exchange), k(MessageKind::Tu)} << QStringList{"BG4XYZ", ""} << true;
    // The exchange here carries no call: it goes to the station already picked by the HisCall
    // before it.
    QTest::newRow("call, then exchange, TU")
        << QList<int>{k(MessageKind::HisCall), k(MessageKind::Exchange), k(MessageKind::Tu)}
        << QStringList{"BG4XYZ", "", ""} << true;
    // A TU alone does not complete a QSO: the station was picked but never got the learner's
    // exchange, so it logs nothing.
    QTest::newRow("call only, TU") << QList<int>{k(MessageKind::HisCall), k(MessageKind::Tu)}
                                   << QStringList{"BG4XYZ", ""} << false;
    // BG4XYS is close enough for BG4XYZ to answer with a correction, but the station never hears
    // its right call, so the TU leads to no log entry. The next row shows the same start rescued
    // by a second exchange with the right call.
    QTest::newRow("wrong call and exchange, TU")
        << QList<int>{k(MessageKind::Exchange), k(MessageKind::Tu)} << QStringList{"BG4XYS", ""} << false;
    QTest::newRow("corrected, then right")
        << QList<int>{k(MessageKind::Exchange), k(MessageKind::Exchange), k(MessageKind::Tu)}
        << QStringList{"BG4XYS", "BG4XYZ", ""} << true;
    // A CQ where the TU belongs drops the contact, even though both exchanges have been sent.
    QTest::newRow("left for a new CQ")
        << QList<int>{k(MessageKind::Exchange), k(MessageKind::Cq)} << QStringList{"BG4XYZ", ""} << false;
}

void TstPileup::qsoReachesTheirLog()
{
    QFETCH(QList<int>, kinds);
    QFETCH(QStringList, calls);
    QFETCH(bool, inTheirLog);
    Pileup p(everyoneAnswers(), fixedCalls(kThreeCalls));
    qint64 t = 1000;
    p.hear({MessageKind::Cq, {}}, t);
    // The messages end at 5000, 9000 and 13000 ms. Steps of 4 s keep every row below the give-up
    // time, so a station leaves here for being worked, not for waiting.
    for (qsizetype i = 0; i < kinds.size(); ++i)
        p.hear({MessageKind(kinds[i]), calls[i]}, t += 4000);
    const auto record = std::find_if(p.records().begin(), p.records().end(), [](const CallerRecord &r) {
        return r.call == QStringLiteral("BG4XYZ");
    });
    QVERIFY(record != p.records().end());
    QCOMPARE(record->inTheirLog, inTheirLog);
    QCOMPARE(p.completed(), inTheirLog ? 1 : 0);
    QCOMPARE(p.serial(), inTheirLog ? 2 : 1);
    // Worked stations leave, and new ones keep the pileup full.
    QCOMPARE(int(p.callers().size()), 3);
    const bool stillOnAir = std::any_of(p.callers().begin(), p.callers().end(),
                                        [](const Caller &c) { return c.call == QStringLiteral("BG4XYZ"); });
    // A station is expected to leave once the QSO is in its log; in the rows where it is not,
    // BG4XYZ stays on the air and can be worked later.
    QCOMPARE(stillOnAir, !inTheirLog);
}

void TstPileup::queryRepeatsTheLastMessage()
{
    Pileup p(everyoneAnswers(), fixedCalls(kThreeCalls));
    p.hear({MessageKind::Cq, {}}, 1000);
    // Nobody picked: "?" brings every caller of the round back.
    QCOMPARE(int(p.hear({MessageKind::Query, {}}, 4000).size()), 3);
    const std::vector<Transmission> exchange =
        p.hear({MessageKind::Exchange, QStringLiteral("JA1ABC")}, 8000);
    QCOMPARE(int(exchange.size()), 1);
    for (MessageKind again : {MessageKind::Query, MessageKind::Agn}) {
        // Once a caller is picked, "?" and AGN both bring back his last transmission alone, word
        // for word. The second pass also shows that a repeat does not change what the next repeat
        // will send.
        const std::vector<Transmission> repeat = p.hear({again, {}}, 12000);
        QCOMPARE(int(repeat.size()), 1);
        QCOMPARE(repeat[0].callerId, exchange[0].callerId);
        QCOMPARE(repeat[0].text, exchange[0].text);
    }
}

void TstPileup::callersGiveUpAndThePileupStaysFull_data()
{
    QTest::addColumn<qint64>("gapMs"); // between the learner's CQs
    QTest::addColumn<int>("cqs");
    QTest::addColumn<bool>("firstOnesGone");
    // Patience is two unanswered calls.
    QTest::newRow("two rounds, still there") << qint64(3000) << 2 << false;
    // CQs end at 1000, 4000 and 7000 ms. The first two stations call twice, which uses up their
    // patience, and others answer the third CQ.
    QTest::newRow("three rounds unanswered") << qint64(3000) << 3 << true;
    // Two CQs would still be within the patience in rounds, but the 25 s between them exceed the
    // 20 s give-up time, so silence alone sends the stations away.
    QTest::newRow("long silence") << qint64(25000) << 2 << true;
}

void TstPileup::callersGiveUpAndThePileupStaysFull()
{
    QFETCH(qint64, gapMs);
    QFETCH(int, cqs);
    QFETCH(bool, firstOnesGone);
    PileupSettings s = everyoneAnswers(2);
    // Equal bounds take the chance out of the patience, so the round in which the stations leave
    // is known.
    s.minPatience = s.maxPatience = 2;
    Pileup p(s, fixedCalls({QStringLiteral("BG4XYZ"), QStringLiteral("JA1ABC")}));
    std::vector<Transmission> last;
    for (int i = 0; i < cqs; ++i)
        last = p.hear({MessageKind::Cq, {}}, 1000 + i * gapMs);
    // The replacements must be on the air in time to answer the same CQ, which is why both the
    // callers and the last answers still number two. They come from the made up calls of
    // fixedCalls().
    QCOMPARE(int(p.callers().size()), 2);
    QCOMPARE(int(last.size()), 2);
    const QStringList calling = callsOf(p, last);
    QCOMPARE(calling.contains(QStringLiteral("BG4XYZ")), !firstOnesGone);
    QCOMPARE(calling.contains(QStringLiteral("JA1ABC")), !firstOnesGone);
    // Gone ones never made it into a log.
    for (const CallerRecord &r : p.records())
        QVERIFY(!r.inTheirLog);
}

void TstPileup::callersWaitForTheLearnerToBeginNotToFinish()
{
    // A beginner copies for 8 s, then sends the exchange at 15 WPM, which
    // takes 14 s: the caller being worked is still there at its end.
    PileupSettings s = everyoneAnswers(2);
    Pileup p(s, fixedCalls({QStringLiteral("BG4XYZ"), QStringLiteral("JA1ABC")}));
    QCOMPARE(int(p.hear({MessageKind::Cq, {}}, 1000).size()), 2);
    // The learner begins at 9000 and ends at 23000. Counted from the CQ's end at 1000, the end is
    // 22 s away and past the 20 s limit, but the beginning only 8 s, and that is what counts.
    const qint64 startMs = 1000 + 8000;
    const qint64 endMs = startMs + 14000;
    QVERIFY(endMs - 1000 > s.giveUpMs);
    const std::vector<Transmission> got =
        p.hear({MessageKind::Exchange, QStringLiteral("JA1ABC")}, endMs, startMs);
    QCOMPARE(callsOf(p, got), QStringList{QStringLiteral("JA1ABC")});
    // Waiting longer than their patience before beginning still sends them away.
    Pileup late(s, fixedCalls({QStringLiteral("BG4XYZ"), QStringLiteral("JA1ABC")}));
    late.hear({MessageKind::Cq, {}}, 1000);
    // This beginning, at 22000, is 21 s after the CQ, one second over the limit. JA1ABC has left
    // by then, and nobody answers his call.
    const qint64 lateStart = 1000 + s.giveUpMs + 1000;
    QVERIFY(
        late.hear({MessageKind::Exchange, QStringLiteral("JA1ABC")}, lateStart + 14000, lateStart).empty());
}

void TstPileup::learnerMessages()
{
    PileupSettings s;
    s.myCall = QStringLiteral("bg1abc");
    s.activity = Activity::RagChew;
    Pileup p(s, {});
    QCOMPARE(messageText(p.settings(), {MessageKind::Cq, {}}, 1),
             QStringLiteral("CQ CQ DE BG1ABC BG1ABC PSE K"));
    s.myCall = QStringLiteral("BG1ABC");
    s.activity = Activity::Contest;
    // The typed call is sent in capitals, and serial 7 is filled up to three digits.
    QCOMPARE(messageText(s, {MessageKind::Exchange, QStringLiteral("ja1abc")}, 7),
             QStringLiteral("JA1ABC 5NN 007"));
    QCOMPARE(messageText(s, {MessageKind::Tu, {}}, 7), QStringLiteral("TU BG1ABC"));
    QCOMPARE(messageText(s, {MessageKind::Query, {}}, 7), QStringLiteral("?"));
    QCOMPARE(messageText(s, {MessageKind::Agn, {}}, 7), QStringLiteral("AGN"));
    // The exchange is now the zone from the settings, so the serial handed in plays no part in the
    // text.
    s.activity = Activity::WorldWide;
    QCOMPARE(messageText(s, {MessageKind::Exchange, QStringLiteral("DL1AA")}, 7),
             QStringLiteral("DL1AA 5NN 24"));
    // Every activity has a key that reads back, and a name.
    for (Activity a : allActivities()) {
        QCOMPARE(activityFromKey(activityKey(a)), a);
        QVERIFY(!activityName(a).isEmpty());
    }
    QCOMPARE(callersForLevel(Activity::SingleCalls, 5), 1);
    QVERIFY(callersForLevel(Activity::Contest, 5) > callersForLevel(Activity::Contest, 1));
}

namespace {

// The truth the logged entries are held against. BD7ABD sent everything but has no QSO in its own
// log; BH3RAG has a report other than 599 and an exchange of two words, so reports and spacing get
// tested as well.
std::vector<CallerRecord> checkRecords()
{
    return {{1, QStringLiteral("BG4XYZ"), QStringLiteral("5NN"), QStringLiteral("123"), true},
            {2, QStringLiteral("JA1ABC"), QStringLiteral("5NN"), QStringLiteral("045"), true},
            {3, QStringLiteral("BD7ABD"), QStringLiteral("5NN"), QStringLiteral("007"), false},
            {4, QStringLiteral("BH3RAG"), QStringLiteral("579"), QStringLiteral("WANG WUHAN"), true}};
}

} // namespace

void TstPileup::logCheck_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("rst");
    QTest::addColumn<QString>("exchange");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QList<int>>("callMarks");
    QTest::addColumn<QList<int>>("exchangeMarks");

    QTest::newRow("right") << "BG4XYZ"
                           << "599"
                           << "123" << Verdict::Good << QList<int>{} << QList<int>{};
    // Lower case, N for 9 and a dropped leading zero are all forgiven: 5nn reads as 5NN and 45 as
    // 045, so nothing is marked.
    QTest::newRow("cut numbers, no zeros, any case") << "ja1abc"
                                                     << "5nn"
                                                     << "45" << Verdict::Good << QList<int>{} << QList<int>{};
    QTest::newRow("name and QTH") << "BH3RAG"
                                  << "579"
                                  << "wang  wuhan" << Verdict::Good << QList<int>{} << QList<int>{};
    // Marks are positions counted from zero in the logged text: the S in BG4XYS is at 5.
    QTest::newRow("busted call") << "BG4XYS"
                                 << "599"
                                 << "123" << Verdict::BustedCall << QList<int>{5} << QList<int>{};
    // A wrong call outranks a wrong exchange in the verdict, yet both fields get their marks. The
    // missing Z is marked on the last logged sign, at 4; 132 differs from 123 at 1 and 2.
    QTest::newRow("busted call, exchange wrong too")
        << "BG4XY"
        << "599"
        << "132" << Verdict::BustedCall << QList<int>{4} << QList<int>{1, 2};
    QTest::newRow("wrong exchange") << "JA1ABC"
                                    << "599"
                                    << "054" << Verdict::WrongExchange << QList<int>{} << QList<int>{1, 2};
    QTest::newRow("wrong report") << "BH3RAG"
                                  << "599"
                                  << "WANG WUHAN" << Verdict::WrongExchange << QList<int>{} << QList<int>{};
    // The station called, but the QSO never reached its log: the call as a
    // whole is in question.
    QTest::newRow("not completed") << "BD7ABD"
                                   << "599"
                                   << "007" << Verdict::NotInLog << QList<int>{0, 1, 2, 3, 4, 5}
                                   << QList<int>{};
    // With no station to compare with, the whole logged call is marked and the exchange is left
    // unmarked.
    QTest::newRow("nobody sent it") << "W1AW"
                                    << "599"
                                    << "001" << Verdict::NotInLog << QList<int>{0, 1, 2, 3} << QList<int>{};
}

void TstPileup::logCheck()
{
    QFETCH(QString, call);
    QFETCH(QString, rst);
    QFETCH(QString, exchange);
    QFETCH(Verdict, verdict);
    QFETCH(QList<int>, callMarks);
    QFETCH(QList<int>, exchangeMarks);
    const LogReport r = checkLog({{call, rst, exchange, 1000}}, checkRecords(), 60'000);
    QCOMPARE(int(r.entries.size()), 1);
    const CheckedEntry &e = r.entries.front();
    QCOMPARE(e.verdict, verdict);
    QCOMPARE(e.callDifferences, callMarks);
    QCOMPARE(e.exchangeDifferences, exchangeMarks);
    // The table has no column for report marks, so the one row with a differing report is checked
    // by its name: 599 against 579 differs at position 1.
    if (QByteArray(QTest::currentDataTag()) == "wrong report")
        QCOMPARE(e.rstDifferences, QList<int>{1});
    if (verdict == Verdict::BustedCall)
        QCOMPARE(e.trueCall, QStringLiteral("BG4XYZ"));
    QCOMPARE(r.good, verdict == Verdict::Good ? 1 : 0);
}

void TstPileup::logTotals()
{
    // All three entries match what was sent, 7 standing for 007, but BD7ABD never logged the QSO,
    // so only two count as good.
    const std::vector<LogEntry> log{
        {QStringLiteral("BG4XYZ"), QStringLiteral("5NN"), QStringLiteral("123"), 0},
        {QStringLiteral("JA1ABC"), QStringLiteral("599"), QStringLiteral("45"), 0},
        {QStringLiteral("BD7ABD"), QStringLiteral("599"), QStringLiteral("7"), 0}};
    const LogReport r = checkLog(log, checkRecords(), 30 * 60'000);
    QCOMPARE(r.qsos, 3);
    QCOMPARE(r.good, 2);
    QCOMPARE(r.ratePerHour, 4.0); // two good in half an hour
    // A run of no length gives a rate of zero rather than a division by zero.
    QCOMPARE(checkLog(log, checkRecords(), 0).ratePerHour, 0.0);
    QCOMPARE(checkLog({}, checkRecords(), 1000).qsos, 0);
}

void TstPileup::differencesMarkTheWrongSigns_data()
{
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QList<int>>("marks");
    QTest::newRow("same") << "BG4XYZ"
                          << "BG4XYZ" << QList<int>{};
    QTest::newRow("one wrong") << "BG4XAZ"
                               << "BG4XYZ" << QList<int>{4};
    QTest::newRow("one extra") << "BGX4XYZ"
                               << "BG4XYZ" << QList<int>{2};
    // The missing 4 has no position of its own in the logged text, so the mark falls on the sign
    // after the gap, the X at 2.
    QTest::newRow("one missing inside") << "BGXYZ"
                                        << "BG4XYZ" << QList<int>{2};
    QTest::newRow("missing at the end") << "BG4XY"
                                        << "BG4XYZ" << QList<int>{4};
    // An empty text has no position to mark, so the list is empty although the texts differ.
    QTest::newRow("nothing logged") << ""
                                    << "BG4XYZ" << QList<int>{};
}

void TstPileup::differencesMarkTheWrongSigns()
{
    QFETCH(QString, logged);
    QFETCH(QString, sent);
    QFETCH(QList<int>, marks);
    QCOMPARE(differences(logged, sent), marks);
}

// The guiless main sets up a QCoreApplication, so the tests run without a display. The moc output
// is included after it because the class with Q_OBJECT lives in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TstPileup)
#include "tst_pileup.moc"
