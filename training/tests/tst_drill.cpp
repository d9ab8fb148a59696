// SPDX-License-Identifier: GPL-3.0-or-later
// Lessons and drill texts: the course's characters, reproducible texts,
// material of the right shape, and weights that favour new and weak signs.

#include "alphabet.h"
#include "drill.h"
#include "koch.h"

#include <QRegularExpression>
#include <QTest>

using namespace vantrel::training;

namespace {

// Fills drill requests with fixed seeds and checks the texts that come back, from the lesson lists
// up to the timing of the keyed signal. drillText joins its items with single spaces, so the cases
// split on a space to get the groups back. The timing cases go further: they tokenize a text, lay
// out a keying plan and compare its positions in samples. No state is shared between cases, and
// QTest runs a slot once for each row of the slot with the same name and the ending _data.
QMap<QString, int> frequencies(const QString &text)
{
    QMap<QString, int> n;
    for (const QString &s : scoringSigns(text))
        ++n[s];
    return n;
}

} // namespace

class TestDrill : public QObject {
    Q_OBJECT
private slots:
    // The whole course order, as LCWO publishes it, lesson by lesson: each
    // lesson adds the next character and keeps every earlier one.
    void kochOrderIsTheCourse()
    {
        const QString course = QStringLiteral("KMURESNAPTLWI.JZ=FOY,VG5/Q92H38B?47C1D60X");
        QCOMPARE(kochOrder().size(), course.size());
        // The first lesson brings two characters and each later one brings one more, so 41
        // characters make 40 lessons.
        QCOMPARE(lastKochLesson(), int(course.size()) - 1);
        for (int lesson = 1; lesson <= lastKochLesson(); ++lesson) {
            QStringList expected;
            // Lesson 3 takes the first four characters, KMUR, and expects k, m, u, r, since
            // lessons are kept in lower case.
            for (QChar c : course.first(lesson + 1))
                expected << QString(c.toLower());
            QCOMPARE(kochLesson(lesson), expected);
            QCOMPARE(kochNewest(lesson), expected.last());
        }
    }

    void kochLessons()
    {
        QCOMPARE(kochLesson(1), (QStringList{"k", "m"}));
        QCOMPARE(kochLesson(2), (QStringList{"k", "m", "u"}));
        QCOMPARE(kochNewest(2), QStringLiteral("u"));
        QCOMPARE(lastKochLesson(), 40);
        QCOMPARE(kochLesson(40).size(), 41);
        QCOMPARE(kochLesson(40).last(), QStringLiteral("x"));
        // Lessons count from 1. A number outside 1 to 40 gives an empty list and is not moved to
        // the nearest lesson.
        QVERIFY(kochLesson(0).isEmpty());
        QVERIFY(kochLesson(41).isEmpty());
        // The course covers the letters and digits once each, all keyable.
        QSet<QString> seen;
        for (const QString &c : kochOrder()) {
            QVERIFY2(!vantrel::morse::codeOf(c).isEmpty(), qPrintable(c));
            seen.insert(c);
        }
        // A set drops repeats, so equal sizes mean that no character is taught twice.
        QCOMPARE(seen.size(), kochOrder().size());
        for (char c = 'a'; c <= 'z'; ++c)
            QVERIFY(seen.contains(QString(QLatin1Char(c))));
        for (char c = '0'; c <= '9'; ++c)
            QVERIFY(seen.contains(QString(QLatin1Char(c))));
    }

    void sameSeedSameText()
    {
        DrillRequest r;
        r.signs = kochLesson(5);
        r.newest = kochNewest(5);
        r.seed = 42;
        const QString text = drillText(r);
        // The second call uses the same request, so the generator must not carry random state over
        // from one call to the next.
        QCOMPARE(drillText(r), text);
        r.seed = 43;
        QVERIFY(drillText(r) != text);
        // Twenty groups of five, from the lesson only.
        const QStringList groups = text.split(u' ');
        QCOMPARE(groups.size(), 20);
        for (const QString &g : groups) {
            QCOMPARE(g.size(), 5);
            for (QChar c : g)
                QVERIFY(r.signs.contains(QString(c)));
        }
    }

    void newAndWeakSignsComeMoreOften()
    {
        DrillRequest r;
        r.signs = kochLesson(4); // k m u r e, e the newest
        r.newest = kochNewest(4);
        // Four thousand groups of five make 20000 signs, enough for the counts to lie close to the
        // weights.
        r.groups = 4000;
        r.seed = 7;
        QMap<QString, int> n = frequencies(drillText(r));
        const double others = (n["k"] + n["m"] + n["u"] + n["r"]) / 4.0;
        // If e weighed twice as much as each of the other four, it would get 2/6 of 20000, about
        // 6667, against 3333 each. The bound of 1.8 leaves room for scatter.
        QVERIFY2(n["e"] > 1.8 * others, qPrintable(QString::number(n["e"] / others)));

        // From the history: m is mostly missed, k always right.
        r.newest.clear();
        // The pair is times sent, then times missed. With newest cleared just before, only this
        // history can shift the weights.
        r.history.insert(QStringLiteral("m"), {50, 40});
        r.history.insert(QStringLiteral("k"), {200, 0});
        n = frequencies(drillText(r));
        QVERIFY2(n["m"] > 2.5 * n["k"], qPrintable(QString::number(double(n["m"]) / n["k"])));
        // Even a sign that was right 200 times out of 200 must keep some weight and stay in the
        // drill.
        QVERIFY(n["k"] > 0);
        // One early slip does not make a sign dominate.
        const QList<double> w = signWeights({QStringLiteral("a"), QStringLiteral("b")}, QString(),
                                            {{QStringLiteral("a"), {1, 1}}});
        // a was missed the one time it was sent, an error rate of 100%, yet it must weigh less
        // than twice b, which has no history.
        QVERIFY(w[0] > w[1] && w[0] < 2 * w[1]);
    }

    void materialShapes_data()
    {
        QTest::addColumn<int>("material");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("groups") << int(Material::Groups) << "[a-z0-9]{5}";
        QTest::newRow("words") << int(Material::Words) << "[a-z]+";
        QTest::newRow("q codes") << int(Material::QCodes) << "([a-z0-9]+|<[A-Z]{2}>)";
        QTest::newRow("call signs") << int(Material::CallSigns) << "[a-z0-9]{1,3}[0-9][a-z]{1,3}";
    }
    void materialShapes()
    {
        QFETCH(int, material);
        QFETCH(QString, pattern);
        DrillRequest r;
        r.material = Material(material);
        r.groups = 500;
        r.seed = 3;
        // Without the anchoring a longer item would pass as soon as some part of it matched the
        // pattern.
        const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
        const QStringList items = drillText(r).split(u' ');
        QCOMPARE(items.size(), 500);
        for (const QString &item : items)
            QVERIFY2(whole.match(item).hasMatch(), qPrintable(item));
        if (r.material == Material::CallSigns) {
            // China's B block is among them, beyond the listed prefixes.
            const qsizetype chinese = items.filter(QRegularExpression(QStringLiteral("^b[a-z][0-9]"))).size();
            // More than 50 of 500 means that over one call sign in ten comes from this block.
            QVERIFY(chinese > 50);
            QVERIFY(items.filter(QRegularExpression(QStringLiteral("^b[jkmnpqt][0-9]"))).size() > 0);
        }
    }

    void learnersFile()
    {
        DrillRequest r;
        r.material = Material::File;
        r.fileText = QStringLiteral("CQ CQ de BG7ABC，你好\n  pse K <AR>");
        r.groups = 100;
        // The Chinese text and its comma vanish, the line break and the two spaces become one
        // space, and the sign in brackets keeps its capitals. Seven items are fewer than the 100
        // groups asked for, and they are not repeated to fill up.
        QCOMPARE(drillText(r), QStringLiteral("cq cq de bg7abc pse k <AR>"));
        r.groups = 3;
        QCOMPARE(drillText(r), QStringLiteral("cq cq de"));
        r.fileText = QStringLiteral("只有中文。");
        QCOMPARE(drillText(r), QString());
    }

    void fitsTheTime()
    {
        const vantrel::morse::Speed speed{20, 10};
        DrillRequest r;
        r.signs = kochLesson(2);
        r.groups = groupsForMinutes(1, speed.effectiveWpm);
        r.seed = 1;
        const QString all = drillText(r);
        const QString fitted = fitToDuration(all, speed, 60000);
        QVERIFY(all.startsWith(fitted) && fitted.size() < all.size());
        auto seconds = [&](const QString &t) {
            // The plan's length is in samples, so dividing by the sample rate gives seconds.
            const auto plan = vantrel::morse::planTokens(vantrel::morse::tokenize(t), speed);
            return double(plan.length) / plan.sampleRate;
        };
        QVERIFY(seconds(fitted) <= 60);
        // The character after the fitted part is a space. Searching one past it finds the end of
        // the next group: with 5 characters fitted, the search starts at 6 and finds 11.
        const QString oneMore = all.left(all.indexOf(u' ', fitted.size() + 1));
        QVERIFY(seconds(oneMore) > 60);
        // At ten WPM effective a minute holds about ten groups of five.
        QVERIFY(fitted.split(u' ').size() >= 8 && fitted.split(u' ').size() <= 11);
        // Too short for even one word: the first is kept.
        QCOMPARE(fitToDuration(all, speed, 10), all.left(5));
    }

    // Answer after the group: only the gaps between groups grow, each by
    // the pause; without a pause the plan is the plain one.
    void groupPause_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("pauseMs");
        QTest::newRow("no pause") << QStringLiteral("kmr ska") << 0.0;
        QTest::newRow("three groups") << QStringLiteral("kmr ska ur") << 3000.0;
        QTest::newRow("spaces around and doubled") << QStringLiteral(" km  ur ") << 1500.0;
        QTest::newRow("one group, nothing to add") << QStringLiteral("kmrsu") << 5000.0;
    }
    void groupPause()
    {
        QFETCH(QString, text);
        QFETCH(double, pauseMs);
        using namespace vantrel::morse;
        const QList<Token> tokens = tokenize(text);
        const Speed speed{20, 10};
        const KeyingPlan plain = planTokens(tokens, speed);
        const KeyingPlan paused = planWithGroupPause(tokens, speed, pauseMs);
        QCOMPARE(paused.tones.size(), plain.tones.size());
        QCOMPARE(paused.itemEnds.size(), plain.itemEnds.size());
        const qint64 pauseSamples = qint64(pauseMs * plain.sampleRate / 1000);
        const ElementTimes t = elementTimes(speed);
        // Halfway between the two gap lengths: a longer gap in the plain plan must lie between
        // groups, a shorter one inside a group.
        const double groupGapAtLeast = (t.characterGapMs + t.wordGapMs) / 2 * plain.sampleRate / 1000;
        for (size_t i = 1; i < plain.tones.size(); ++i) {
            const qint64 plainGap = plain.tones[i].start - plain.tones[i - 1].end;
            const qint64 pausedGap = paused.tones[i].start - paused.tones[i - 1].end;
            const bool betweenGroups = plainGap > groupGapAtLeast;
            // One sample of difference is allowed, because the positions are rounded to whole
            // samples.
            QVERIFY(std::abs(pausedGap - plainGap - (betweenGroups ? pauseSamples : 0)) <= 1);
            QCOMPARE(paused.tones[i].end - paused.tones[i].start, plain.tones[i].end - plain.tones[i].start);
        }
        // Skipping empty parts gives 2 groups for the row with stray spaces, where a plain split
        // would give 5 parts. Two groups mean one pause.
        const qsizetype groups = text.split(u' ', Qt::SkipEmptyParts).size();
        QVERIFY(std::abs(paused.length - plain.length - (groups - 1) * pauseSamples) <= groups);
    }

    void signSets()
    {
        // Order of first appearance counts: the second k and the second m are dropped, and so is
        // the Chinese character.
        QCOMPARE(signSet(QStringLiteral("K M, k<ar>中 m")), (QStringList{"k", "m", ",", "<AR>"}));
        QVERIFY(signSet(QStringLiteral("中文")).isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestDrill)
#include "tst_drill.moc"
