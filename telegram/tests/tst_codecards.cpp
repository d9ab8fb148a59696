// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecards.h"
#include "progresscardstore.h"
#include "progressdatabase.h"
#include "recordingnotifier.h"
#include "schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::telegram;

namespace {

// A clock the test moves by hand.
struct FakeClock {
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    Clock clock()
    {
        return [this] { return now; };
    }
};

const CodeTable &smallTable()
{
    static const CodeTable table = CodeTable::fromText(u"一0001中0022文2429电7193码4316");
    return table;
}

// 罕 is common but not in the table, so it never becomes a card.
const Commonness &smallCommonness()
{
    static const Commonness commonness = Commonness::fromLines(
        {QStringLiteral("中\t1\t1"), QStringLiteral("罕\t1\t1"), QStringLiteral("文\t1\t2"),
         QStringLiteral("电\t2\t"), QStringLiteral("码\t3\t4"), QStringLiteral("一\t4\t")});
    return commonness;
}

// Right, wrong, or nothing when the answer could not be stored.
std::optional<bool> outcome(const Result<bool> &answered)
{
    return answered ? std::optional<bool>(answered.value()) : std::nullopt;
}

QStringList questions(CardSession &session)
{
    // Reads the queue by answering everything right.
    QStringList asked;
    while (!session.atEnd()) {
        asked << session.question();
        // A failed store shows up as a question the caller did not expect.
        if (!outcome(session.answer(session.expectedAnswer())).value_or(false))
            return asked << QStringLiteral("(not stored)");
    }
    return asked;
}

} // namespace

class TestCodeCards : public QObject {
    Q_OBJECT
private slots:
    void leitnerBoxes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<int>("boxAfter");
        QTest::addColumn<qint64>("waitSeconds");
        QTest::newRow("new, right") << 0 << true << 1 << qint64(86400);
        QTest::newRow("new, wrong") << 0 << false << 1 << qint64(600);
        QTest::newRow("box 2, right") << 2 << true << 3 << qint64(4 * 86400);
        QTest::newRow("box 4, wrong") << 4 << false << 1 << qint64(600);
        QTest::newRow("top box stays") << 5 << true << 5 << qint64(16 * 86400);
    }
    void leitnerBoxes()
    {
        QFETCH(int, box);
        QFETCH(bool, correct);
        QFETCH(int, boxAfter);
        QFETCH(qint64, waitSeconds);
        const QDateTime at(QDate(2026, 3, 2), QTime(9, 0));
        const Card next = answeredCard(
            Card{QStringLiteral("中"), CardDirection::CharacterToCode, box, {}, {}}, correct, at);
        QCOMPARE(next.box, boxAfter);
        QCOMPARE(at.secsTo(next.due), waitSeconds);
        QCOMPARE(next.lastReview, at);
    }

    void sessionsFollowTheSchedule()
    {
        MemoryCardStore store;
        FakeClock clock;
        {
            CardSession session(store, smallTable(), smallCommonness(), clock.clock(), 3, 4);
            QCOMPARE(session.deckCards(), 6);
            // Commonness order, both directions of a character together.
            QCOMPARE(session.question(), QStringLiteral("中"));
            QCOMPARE(session.expectedAnswer(), QStringLiteral("0022"));
            QCOMPARE(outcome(session.answer(QStringLiteral(" 0022 "))), std::optional<bool>(true));
            QCOMPARE(session.question(), QStringLiteral("0022"));
            QCOMPARE(outcome(session.answer(QStringLiteral("忠"))), std::optional<bool>(false));
            // The wrong card waits behind the other new ones.
            QCOMPARE(session.question(), QStringLiteral("文"));
            QCOMPARE(questions(session),
                     (QStringList{QStringLiteral("文"), QStringLiteral("2429"), QStringLiteral("0022")}));
            QCOMPARE(session.answered(), 5);
            QCOMPARE(session.answeredRight(), 4);
        }
        QCOMPARE(store.cards().size(), 4);
        QCOMPARE(store.reviews().size(), 5);
        // Right on the retry keeps 0022 in box 1, due with the others.
        QCOMPARE(store.cards().at(1).box, 1);
        QCOMPARE(store.cards().at(1).due, clock.now.addDays(1));

        // Later the same day nothing is due; new cards go on with 电.
        clock.now = clock.now.addSecs(3600);
        {
            CardSession session(store, smallTable(), smallCommonness(), clock.clock(), 3, 2);
            QCOMPARE(questions(session), (QStringList{QStringLiteral("电"), QStringLiteral("7193")}));
        }
        // A day on, the first four are due again, the longest overdue first;
        // the deck is full, so nothing new.
        clock.now = clock.now.addDays(1);
        {
            CardSession session(store, smallTable(), smallCommonness(), clock.clock(), 3, 20);
            QCOMPARE(questions(session),
                     (QStringList{QStringLiteral("中"), QStringLiteral("0022"), QStringLiteral("文"),
                                  QStringLiteral("2429"), QStringLiteral("电"), QStringLiteral("7193")}));
            QCOMPARE(session.learned(), 0);
        }
        // Two days on, those right twice reach box 3: learned.
        clock.now = clock.now.addDays(2);
        {
            CardSession session(store, smallTable(), smallCommonness(), clock.clock(), 3, 0);
            QCOMPARE(session.remaining(), 6);
            QCOMPARE(session.learned(), 0);
            questions(session);
            QCOMPARE(session.learned(), 6);
        }
    }

    void aFailedWriteKeepsTheCard()
    {
        MemoryCardStore store;
        FakeClock clock;
        CardSession session(store, smallTable(), smallCommonness(), clock.clock(), 1, 2);
        store.failWrites = true;
        const Result<bool> refused = session.answer(QStringLiteral("0022"));
        QVERIFY(!refused);
        // Nobody has told the user: the page must.
        QVERIFY(!refused.told());
        QCOMPARE(session.question(), QStringLiteral("中"));
        QCOMPARE(session.answered(), 0);
        store.failWrites = false;
        QCOMPARE(outcome(session.answer(QStringLiteral("0022"))), std::optional<bool>(true));
    }

    // Every card of the deck is in exactly one of the three counts, a learned
    // card that is due included; cards of characters beyond the deck and a
    // card stored twice do not count.
    void deckCountsAddUpToTheDeck()
    {
        const QDateTime now(QDate(2026, 3, 10), QTime(9, 0));
        const auto card = [&](const char *character, CardDirection direction, int box, int dueInDays) {
            return Card{QString::fromUtf8(character), direction, box, now.addDays(dueInDays),
                        now.addDays(-1)};
        };
        const QList<Card> stored{
            card("中", CardDirection::CharacterToCode, 3, -1), // learned and due
            card("中", CardDirection::CodeToCharacter, 1, 1), // in review, not due
            card("文", CardDirection::CharacterToCode, 2, 0), // in review, due now
            card("文", CardDirection::CharacterToCode, 2, 0), // the same card again
            card("一", CardDirection::CharacterToCode, 5, 3), // beyond the deck
        };
        const QList<CommonCharacter> deck = smallCommonness().mostCommonCoded(smallTable(), 3); // 中 文 电
        const DeckCounts counts = deckCounts(stored, deck, now);
        QCOMPARE(counts.learned, 1);
        QCOMPARE(counts.inReview, 2);
        QCOMPARE(counts.unseen, 3);
        QCOMPARE(counts.learned + counts.inReview + counts.unseen, 6);
        QCOMPARE(counts.due, 2);
    }

    void learnedOverTimeCountsEachCardOnce()
    {
        const QDateTime day1(QDate(2026, 3, 1), QTime(10, 0));
        const auto review = [](const char *c, CardDirection d, QDateTime at, int box) {
            return CardReview{QString::fromUtf8(c), d, at, true, box};
        };
        const QList<CardReview> reviews = {
            review("中", CardDirection::CharacterToCode, day1, 3),
            review("中", CardDirection::CodeToCharacter, day1.addSecs(60), 3),
            review("中", CardDirection::CharacterToCode, day1.addDays(2), 4), // already learned
            review("文", CardDirection::CharacterToCode, day1.addDays(2), 2), // not yet
            review("文", CardDirection::CharacterToCode, day1.addDays(5), 3),
        };
        const QList<std::pair<QDate, int>> expected = {{day1.date(), 2}, {day1.date().addDays(5), 3}};
        QCOMPARE(learnedOverTime(reviews), expected);
        // Out of order input gives the same.
        QCOMPARE(learnedOverTime({reviews[4], reviews[0], reviews[1]}), expected);
    }

    // The cards' tables come with the progress file's schema steps, so a
    // file from before them is brought up to date when it is opened.
    void progressFileKeepsCardsAndReviews()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("progress.sqlite"));
        {
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
            old.setDatabaseName(path);
            QVERIFY(old.open());
            QCOMPARE(training::migrateSchema(old, 2), QString());
            old.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("older"));

        FakeClock clock;
        RecordingNotifier notifier;
        {
            training::ProgressDatabase db(notifier);
            QVERIFY(db.open(path));
            ProgressCardStore store(db);
            CardSession session(store, smallTable(), smallCommonness(), clock.clock(), 2, 4);
            QCOMPARE(outcome(session.answer(QStringLiteral("0022"))), std::optional<bool>(true));
            QCOMPARE(outcome(session.answer(QStringLiteral("X"))), std::optional<bool>(false));

            // A review that cannot be written leaves the card as it was.
            QVERIFY(db.write(
                [](QSqlQuery &q) { return q.exec(QStringLiteral("DROP TABLE telegraph_card_review")); }));
            QCOMPARE(session.question(), QStringLiteral("文"));
            const Result<bool> refused = session.answer(QStringLiteral("2429"));
            QVERIFY(!refused);
            QCOMPARE(notifier.messages.size(), 1); // told by the database
            QVERIFY(refused.told()); // so the page does not tell again
            QCOMPARE(store.cards().size(), 2);
        }
        {
            training::ProgressDatabase db(notifier);
            QVERIFY(db.open(path));
            ProgressCardStore store(db);
            QList<Card> cards = store.cards();
            std::sort(cards.begin(), cards.end(),
                      [](const Card &a, const Card &b) { return a.direction < b.direction; });
            QCOMPARE(cards.size(), 2);
            QCOMPARE(cards[0].character, QStringLiteral("中"));
            QCOMPARE(cards[0].box, 1);
            QCOMPARE(cards[0].due, clock.now.addDays(1));
            QCOMPARE(cards[1].direction, CardDirection::CodeToCharacter);
            QCOMPARE(cards[1].due, clock.now.addSecs(kRetryMinutes * 60));
        }
        {
            // A fresh file has both tables; reviews come back oldest first.
            training::ProgressDatabase db(notifier);
            QVERIFY(db.open(dir.filePath(QStringLiteral("fresh.sqlite"))));
            ProgressCardStore store(db);
            CardSession session(store, smallTable(), smallCommonness(), clock.clock(), 1, 2);
            QVERIFY(session.answer(QStringLiteral("0022")));
            clock.now = clock.now.addSecs(5);
            QVERIFY(session.answer(QStringLiteral("中")));
            const QList<CardReview> reviews = store.reviews();
            QCOMPARE(reviews.size(), 2);
            QCOMPARE(reviews[0].direction, CardDirection::CharacterToCode);
            QCOMPARE(reviews[1].at, clock.now);
            QVERIFY(reviews[1].correct);
        }
    }
};

QTEST_GUILESS_MAIN(TestCodeCards)
#include "tst_codecards.moc"
