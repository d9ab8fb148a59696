// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring a copy: the distance must be the true edit distance, the aligned
// comparison a real shortest edit script, and the counts drawn from it.

#include "scoring.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace vantrel::training;

namespace {

// The textbook full-table distance, as the reference.
int referenceDistance(const QStringList &a, const QStringList &b)
{
    // Cell d[i][j] holds the distance between the first i signs of a and the first j of b. The
    // extra row and column stand for empty prefixes, so two empty lists still leave one cell,
    // holding 0.
    std::vector<std::vector<int>> d(size_t(a.size()) + 1, std::vector<int>(size_t(b.size()) + 1));
    // Against nothing, i signs cost i removals; the top row below counts additions the same way.
    for (size_t i = 0; i <= size_t(a.size()); ++i)
        d[i][0] = int(i);
    for (size_t j = 0; j <= size_t(b.size()); ++j)
        d[0][j] = int(j);
    // Each cell takes the cheapest of dropping a sign of a, adding one of b, or pairing the two,
    // which is free when they are equal. For "ab" against "b" the last cell is min(1 + 1, 2 + 1, 1
    // + 0) = 1: the a is dropped and the b pairs with b.
    for (size_t i = 1; i <= size_t(a.size()); ++i)
        for (size_t j = 1; j <= size_t(b.size()); ++j)
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[qsizetype(i - 1)] != b[qsizetype(j - 1)])});
    return d.back().back();
}

// Each sign is a string of one character, counted up from 'a'. An alphabet of 26 stays within a to
// z, while 36 or 400 runs on into other characters. That does no harm here, because these lists go
// to the scorer as signs and are never parsed as text.
QStringList randomSigns(QRandomGenerator &rng, int length, int alphabetSize)
{
    QStringList s;
    for (int i = 0; i < length; ++i)
        s << QString(QChar(u'a' + rng.bounded(alphabetSize)));
    return s;
}

// A copy of the sent text with errors of every kind.
QStringList copyWithErrors(QRandomGenerator &rng, const QStringList &sent, int alphabet, double errorRate)
{
    QStringList copied;
    for (const QString &s : sent) {
        // One draw decides the fate of each sign. At an error rate of 0.3, below 0.1 the sign is
        // replaced, from 0.1 to 0.2 it is kept and followed by an extra one, from 0.2 to 0.3 it
        // matches no branch and is dropped, and above that it is copied. A replacement may happen
        // to draw the same sign, so the real number of errors can be lower than the rate suggests.
        const double r = rng.generateDouble();
        if (r >= errorRate)
            copied << s;
        else if (r < errorRate / 3)
            copied << randomSigns(rng, 1, alphabet);
        else if (r < 2 * errorRate / 3)
            copied << s << randomSigns(rng, 1, alphabet);
    }
    return copied;
}

// The alignment read back must give both texts, and its cost must be the
// distance it reports.
void checkAlignment(const CopyScore &score, const QStringList &sent, const QStringList &copied)
{
    // Both texts are rebuilt from the columns alone. The check macros return from this helper
    // only, so after a failure here the calling test is marked as failed but runs on.
    QStringList readSent, readCopied;
    int cost = 0;
    for (const AlignedSign &c : score.alignment) {
        switch (c.kind) {
        case AlignKind::Match: QCOMPARE(c.sent, c.copied); break;
        case AlignKind::Wrong:
            // A wrong column needs a sign on both sides, and two different ones; otherwise it
            // would be a match, a miss or an extra.
            QVERIFY(c.sent != c.copied);
            QVERIFY(!c.sent.isEmpty() && !c.copied.isEmpty());
            break;
        case AlignKind::Missed: QVERIFY(c.copied.isEmpty()); break;
        case AlignKind::Extra: QVERIFY(c.sent.isEmpty()); break;
        }
        // Every column other than a match costs one, the same unit price as in referenceDistance.
        cost += c.kind != AlignKind::Match;
        // An empty side is a gap and adds nothing to the rebuilt text.
        if (!c.sent.isEmpty())
            readSent << c.sent;
        if (!c.copied.isEmpty())
            readCopied << c.copied;
    }
    // Equal lists show that no sign was lost, repeated or moved.
    QCOMPARE(readSent, sent);
    QCOMPARE(readCopied, copied);
    // This ties the script to the reported distance. That the distance is also the shortest has to
    // come from the caller's comparison with an expected value.
    QCOMPARE(cost, score.distance);
}

// Writes each error as sent>copied, with _ for the side that is absent, joined by spaces: a missed
// u is "u>_", an extra one "_>u".
QString describeErrors(const CopyScore &score)
{
    QStringList out;
    for (const AlignedSign &e : score.errors())
        out << (e.sent.isEmpty() ? QStringLiteral("_") : e.sent) + u'>'
                + (e.copied.isEmpty() ? QStringLiteral("_") : e.copied);
    return out.join(u' ');
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Some tests enter through scoreCopy with plain text, others through
// scoreSigns or scoreSignsUsing with lists already split into signs.
class TestScoring : public QObject {
    Q_OBJECT
private slots:
    void scoresCopies_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<int>("distance");
        // The expected accuracy is 1 minus distance over the number of signs sent, held at 0 from
        // below. One error in the five signs of "paris" gives 0.8, and one in the three of "kmr"
        // gives 2/3.
        QTest::addColumn<double>("accuracy");
        // The columns that are not matches; "*" where several scripts are
        // equally short (checkAlignment still checks the one given).
        QTest::addColumn<QString>("errors");

        QTest::newRow("spacing and case ignored") << "k m u\nr"
                                                  << "KMUR" << 0 << 1.0 << "";
        QTest::newRow("one wrong") << "paris"
                                   << "pa his" << 1 << 0.8 << "r>h";
        QTest::newRow("one missed") << "kmur"
                                    << "kmr" << 1 << 0.75 << "u>_";
        QTest::newRow("one extra") << "kmr"
                                   << "kmur" << 1 << 2.0 / 3 << "_>u";
        QTest::newRow("nothing copied") << "abc"
                                        << "" << 3 << 0.0 << "a>_ b>_ c>_";
        // Two replacements and four extras make 6, and the formula would give 1 - 6/2 = -2. Which
        // of the six copied signs pair with a and b is open, hence the "*".
        QTest::newRow("more wrong than sent: no negative accuracy") << "ab"
                                                                    << "xyzxyz" << 6 << 0.0 << "*";
        // With nothing sent there is no length to divide by, so these two rows fix the results: 1
        // when nothing was copied either, 0 otherwise.
        QTest::newRow("nothing sent, nothing copied") << ""
                                                      << "   " << 0 << 1.0 << "";
        QTest::newRow("nothing sent, something copied") << ""
                                                        << "e" << 1 << 0.0 << "_>e";
        QTest::newRow("prosign in either case") << "cq <AR>"
                                                << "cq<ar>" << 0 << 1.0 << "";
        // The prosign is a single sign, so two copied letters make one wrong and one extra.
        // Pairing it with the r instead would cost the same; the row pins the choice of pairing it
        // with the first letter.
        QTest::newRow("prosign copied as letters") << "<AR>"
                                                   << "ar" << 2 << 0.0 << "<AR>>a _>r";
        QTest::newRow("character outside the alphabet") << "a中b"
                                                        << "a中c" << 1 << 2.0 / 3 << "b>c";
    }
    void scoresCopies()
    {
        QFETCH(QString, sent);
        QFETCH(QString, copied);
        QFETCH(int, distance);
        QFETCH(double, accuracy);
        QFETCH(QString, errors);
        const CopyScore score = scoreCopy(sent, copied);
        QCOMPARE(score.distance, distance);
        // QCOMPARE allows doubles a small relative difference, which thirds need, but against an
        // expected 0.0 only an exact zero passes.
        QCOMPARE(score.accuracy, accuracy);
        if (errors != QLatin1String("*"))
            QCOMPARE(describeErrors(score), errors);
        // signDistance returns the number without an alignment, and must agree with the full
        // scoring.
        QCOMPARE(signDistance(scoringSigns(sent), scoringSigns(copied)), distance);
        checkAlignment(score, scoringSigns(sent), scoringSigns(copied));
    }

    // Random texts of every size class: small ones solved by one table, long
    // ones split again and again; a few errors or none in common.
    void matchesTheReferenceDistance_data()
    {
        QTest::addColumn<int>("sentLength");
        // Zero asks for a copy made from the sent text by copyWithErrors. Only then does the error
        // rate matter; rows with a length of their own ignore it.
        QTest::addColumn<int>("copiedLength");
        QTest::addColumn<int>("alphabet");
        QTest::addColumn<double>("errorRate");
        QTest::newRow("small, unrelated") << 12 << 9 << 4 << 1.0;
        QTest::newRow("long, unrelated") << 700 << 650 << 6 << 1.0;
        QTest::newRow("long, two letters") << 600 << 800 << 2 << 1.0;
        QTest::newRow("long, a good copy") << 900 << 0 << 26 << 0.08;
        QTest::newRow("long, a poor copy") << 900 << 0 << 26 << 0.5;
        // More distinct signs than the word-parallel rows keep tables for.
        QTest::newRow("long, hundreds of distinct signs") << 500 << 450 << 400 << 1.0;
        QTest::newRow("rows across several words, a good copy") << 3000 << 0 << 36 << 0.05;
    }
    void matchesTheReferenceDistance()
    {
        QFETCH(int, sentLength);
        QFETCH(int, copiedLength);
        QFETCH(int, alphabet);
        QFETCH(double, errorRate);
        // The fixed seed makes a failure repeatable. The generator runs on through the three
        // rounds, so each round gets different texts.
        QRandomGenerator rng(12345);
        for (int round = 0; round < 3; ++round) {
            const QStringList sent = randomSigns(rng, sentLength, alphabet);
            const QStringList copied = copiedLength > 0 ? randomSigns(rng, copiedLength, alphabet)
                                                        : copyWithErrors(rng, sent, alphabet, errorRate);
            const CopyScore score = scoreSigns(sent, copied);
            // The reference fills the whole table, about nine million cells a round for the
            // 3000-sign row, so longer rows slow this test quadratically.
            QCOMPARE(score.distance, referenceDistance(sent, copied));
            QCOMPARE(signDistance(sent, copied), score.distance);
            checkAlignment(score, sent, copied);
        }
    }

    // Rows in a band, a word at a time or cell by cell: the same score and
    // the same alignment, column for column, whatever the texts. Long enough
    // that the comparison is split many times before the tables take over.
    void everyRowMethodAlignsAlike_data()
    {
        QTest::addColumn<int>("sentLength");
        QTest::addColumn<int>("copiedLength"); // 0: a copy of the sent text with errors
        QTest::addColumn<int>("alphabet");
        QTest::addColumn<double>("errorRate");
        QTest::newRow("a good copy") << 6000 << 0 << 26 << 0.01;
        QTest::newRow("a poor copy") << 3000 << 0 << 26 << 0.3;
        QTest::newRow("unrelated, two letters") << 1500 << 1400 << 2 << 1.0;
        // The length difference alone forces at least 3700 missed signs, so the best path strays
        // far from the table's diagonal.
        QTest::newRow("lengths far apart") << 4000 << 300 << 10 << 1.0;
        QTest::newRow("hundreds of distinct signs") << 2500 << 0 << 400 << 0.1;
    }
    void everyRowMethodAlignsAlike()
    {
        QFETCH(int, sentLength);
        QFETCH(int, copiedLength);
        QFETCH(int, alphabet);
        QFETCH(double, errorRate);
        QRandomGenerator rng(777);
        const QStringList sent = randomSigns(rng, sentLength, alphabet);
        const QStringList copied = copiedLength > 0 ? randomSigns(rng, copiedLength, alphabet)
                                                    : copyWithErrors(rng, sent, alphabet, errorRate);
        using detail::RowMethod;
        // The plain method is the yardstick for the others. Its alignment is checked for
        // consistency first, since the loop below only shows that the rest agree with it.
        const CopyScore plain = detail::scoreSignsUsing(sent, copied, RowMethod::Plain);
        checkAlignment(plain, sent, copied);
        // The methods are listed by hand, so a new one is compared only once it is added here.
        for (RowMethod method :
             {RowMethod::Band, RowMethod::WordParallel, RowMethod::SparseWordParallel, RowMethod::Fastest}) {
            const CopyScore score = detail::scoreSignsUsing(sent, copied, method);
            QCOMPARE(score.distance, plain.distance);
            // This asks for more than equal distances: where several scripts are equally short,
            // every method must break the tie the same way. The message gives the number of the
            // method that differed.
            QVERIFY2(score.alignment == plain.alignment,
                     qPrintable(QStringLiteral("method %1").arg(int(method))));
            QCOMPARE(score.perCharacter, plain.perCharacter);
            QCOMPARE(score.confusions, plain.confusions);
        }
        QCOMPARE(signDistance(sent, copied), plain.distance);
    }

    // One sent sign against a copy too long for one table.
    void oneSignAgainstAVeryLongCopy()
    {
        QStringList copied(40000, QStringLiteral("t"));
        copied[30000] = QStringLiteral("e");
        const CopyScore score = scoreSigns({QStringLiteral("e")}, copied);
        // The single e matches at index 30000 and the other 39999 signs are extras. Pairing it
        // with a t instead would cost 40000.
        QCOMPARE(score.distance, 39999);
        QCOMPARE(score.accuracy, 0.0);
        QCOMPARE(score.perCharacter.value(QStringLiteral("e")), (CharacterCount{1, 0}));
        checkAlignment(score, {QStringLiteral("e")}, copied);
    }

    // The comparison is shown in the groups that were sent: the column after
    // each sent word break is marked, whatever the copy's own spacing.
    void marksTheSentWordBreaks()
    {
        // Spells the sent side of the alignment, with | before a column that starts a word and +
        // where an extra sign leaves the sent side empty.
        auto marked = [](const CopyScore &score) {
            QString out;
            for (const AlignedSign &c : score.alignment)
                out += (c.wordStart ? QStringLiteral("|") : QString())
                    + (c.sent.isEmpty() ? QStringLiteral("+") : c.sent);
            return out;
        };
        // Two spaces in a row count as one break.
        QCOMPARE(marked(scoreCopy(QStringLiteral("km ur  e"), QStringLiteral("kmure"))),
                 QStringLiteral("km|ur|e"));
        // The extra x comes right after the break, so it carries the mark and the u behind it does
        // not.
        QCOMPARE(marked(scoreCopy(QStringLiteral("km ur"), QStringLiteral("k m x u r"))),
                 QStringLiteral("km|+ur"));
        QCOMPARE(marked(scoreCopy(QStringLiteral("km ur"), QStringLiteral("k"))), QStringLiteral("km|ur"));
    }

    void countsSignsAndConfusions()
    {
        // The signs pair up in order, sese sese over hese hehe: the first, third and fourth s
        // became h and every e was right. A count holds the times sent, then the errors, so s
        // gives 4 and 3.
        const CopyScore score = scoreCopy(QStringLiteral("sese sese"), QStringLiteral("hese hehe"));
        QCOMPARE(score.perCharacter.value(QStringLiteral("s")), (CharacterCount{4, 3}));
        QCOMPARE(score.perCharacter.value(QStringLiteral("e")), (CharacterCount{4, 0}));
        QCOMPARE(score.confusions, (QList<Confusion>{{QStringLiteral("s"), QStringLiteral("h"), 3}}));

        // A missed sign counts against the sign, an extra one against none.
        const CopyScore missed = scoreCopy(QStringLiteral("kmkm"), QStringLiteral("kmk"));
        QCOMPARE(missed.perCharacter.value(QStringLiteral("m")), (CharacterCount{2, 1}));
        QCOMPARE(missed.perCharacter.value(QStringLiteral("k")), (CharacterCount{2, 0}));
        const CopyScore extra = scoreCopy(QStringLiteral("km"), QStringLiteral("kxm"));
        // An extra sign has no sent sign to be charged to, so it gets no entry, and it makes no
        // confusion because that takes a sign on both sides.
        QVERIFY(!extra.perCharacter.contains(QStringLiteral("x")));
        QCOMPARE(extra.perCharacter.value(QStringLiteral("k")), (CharacterCount{1, 0}));
        QVERIFY(extra.confusions.isEmpty());
    }
};

// The tests need no application object or event loop. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestScoring)
#include "tst_scoring.moc"
