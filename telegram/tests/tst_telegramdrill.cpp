// SPDX-License-Identifier: GPL-3.0-or-later
#include "codetable.h"
#include "commonness.h"
#include "drillscore.h"
#include "material.h"
#include "scoring.h"
#include "telegram.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace vantrel::telegram;
using vantrel::morse::KeyingPlan;
using vantrel::morse::Speed;

namespace {

// The tone and gap lengths of a plan, in samples, alternating: tone, gap,
// tone, gap ... tone.
QList<qint64> toneAndGapLengths(const KeyingPlan &plan)
{
    // A plan of n tones gives 2n - 1 lengths and an empty plan gives none. A gap runs from one
    // tone's end to the next tone's start, so silence before the first tone does not show up.
    QList<qint64> lengths;
    for (size_t i = 0; i < plan.tones.size(); ++i) {
        if (i > 0)
            lengths << plan.tones[i].start - plan.tones[i - 1].end;
        lengths << plan.tones[i].end - plan.tones[i].start;
    }
    return lengths;
}

} // namespace

// Qt Test runs every private slot as a test, except that one ending in _data fills the table for
// the slot of the same name. Column names and types there must match the QFETCH calls, or the test
// aborts at run time.
class TestTelegramDrill : public QObject {
    Q_OBJECT
private slots:
    // An empty code in a row means that the character must not be found in the parsed table.
    void parsesTableText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("code");
        QTest::newRow("one per line, joined")
            << QStringLiteral("中0022文2429") << QStringLiteral("文") << QStringLiteral("2429");
        QTest::newRow("first entry wins")
            << QStringLiteral("中0022中9999") << QStringLiteral("中") << QStringLiteral("0022");
        QTest::newRow("title before entries")
            << QStringLiteral("电码表 v1\t中0022") << QStringLiteral("中") << QStringLiteral("0022");
        // 中 has only three digits before 文 begins, so it gets no entry, and the digits of 文 must
        // not be borrowed to fill it up.
        QTest::newRow("too few digits") << QStringLiteral("中002文2429") << QStringLiteral("中") << QString();
        // This character takes two UTF-16 units, so a parser that steps by single QChar would pair
        // the code with half of it.
        QTest::newRow("surrogate pair") << QStringLiteral("\U00020000"
                                                          "1234")
                                        << QStringLiteral("\U00020000") << QStringLiteral("1234");
        // If digits counted as characters, 1 followed by 2345 would read as an entry.
        QTest::newRow("digit is not a character")
            << QStringLiteral("123456789") << QStringLiteral("1") << QString();
    }
    void parsesTableText()
    {
        QFETCH(QString, text);
        QFETCH(QString, character);
        QFETCH(QString, code);
        const CodeTable table = CodeTable::fromText(text);
        QCOMPARE(table.codeOf(character), code);
        // The way back is checked only where a code is expected, since an empty code names no
        // entry.
        if (!code.isEmpty())
            QCOMPARE(table.characterOf(code), character);
    }

    void codeOfAnotherEntryIsNotTakenForACharacter()
    {
        // The codes of a duplicate must not be read back as its character.
        const CodeTable table = CodeTable::fromText(u"中0022中9999文2429");
        QCOMPARE(table.characterOf(QStringLiteral("9999")), QStringLiteral("中"));
        // The text holds three entries, but 中 counts once.
        QCOMPARE(table.size(), 2);
    }

    void missingFilesAreReportedNotFatal()
    {
        // The error has to name the file, so that a user can tell which one is missing.
        const CodeTable table = CodeTable::load(QStringLiteral("/nonexistent/千字码.txt"));
        QVERIFY(!table.ok());
        QVERIFY(table.error().contains(QStringLiteral("千字码.txt")));
        QVERIFY(table.isEmpty());
        const Commonness commonness = Commonness::load(QStringLiteral("/nonexistent/字频.txt"));
        QVERIFY(!commonness.ok());
        QVERIFY(commonness.characters().isEmpty());
        // An empty table drops nothing: both characters come back as groups without a code. Such
        // groups are not keyed, so the plan made from them has no tones.
        QCOMPARE(encodeTelegram(u"中文", table).size(), 2);
        QVERIFY(planTelegram(encodeTelegram(u"中文", table), {}).tones.empty());
    }

    // The shipped files, as generated from the Unicode Han database.
    void shippedDataFiles()
    {
        // Without a path, load() takes the shipped file, so this test needs the data files where
        // the library looks for them.
        const CodeTable table = CodeTable::load();
        QVERIFY2(table.ok(), qPrintable(table.error()));
        QCOMPARE(groupsText(encodeTelegram(u"中文电码", table)), QStringLiteral("0022 2429 7193 4316"));

        const Commonness commonness = Commonness::load();
        QVERIFY2(commonness.ok(), qPrintable(commonness.error()));
        QVERIFY(commonness.characters().size() > 5000);
        // A rank is an index into characters(). For an unlisted character rankOf() gives -1, which
        // at() does not accept, so use this only for characters that are surely listed.
        const auto known = [&](const QString &c) { return commonness.characters().at(commonness.rankOf(c)); };
        // kFrequency and kGradeLevel of the character itself.
        QCOMPARE(known(QStringLiteral("中")).frequency, 1);
        QCOMPARE(known(QStringLiteral("中")).grade, 1);
        QCOMPARE(known(QStringLiteral("码")).frequency, 3);
        QCOMPARE(known(QStringLiteral("码")).grade, 4);
        QCOMPARE(known(QStringLiteral("电")).frequency, 1);
        QCOMPARE(known(QStringLiteral("电")).grade, 2);
        // 这 has no grade of its own; 這 is taught in grade 1.
        QCOMPARE(known(QStringLiteral("这")).grade, 1);
        // Ranks count from 0, and -1 marks a character that is not in the list.
        QCOMPARE(commonness.rankOf(QStringLiteral("一")), 0);
        QCOMPARE(commonness.rankOf(QStringLiteral("A")), -1);

        // Starting at 1 also rejects a first entry with frequency 0; from there on the value may
        // repeat or rise but not fall, as 1 is the most common class.
        int previous = 1;
        for (const CommonCharacter &c : commonness.characters()) {
            QVERIFY2(c.frequency >= previous, qPrintable(c.character));
            previous = c.frequency;
        }
        // The size check fails if the shipped files together yield fewer than 3000 characters that
        // have a code.
        const QList<CommonCharacter> top = commonness.mostCommonCoded(table, 3000);
        QCOMPARE(top.size(), 3000);
        for (const CommonCharacter &c : top)
            QVERIFY2(table.contains(c.character), qPrintable(c.character));

        // Every bundled sentence keys in full.
        for (const QString &sentence : bundledSentences()) {
            // A character the table lacks, punctuation included, becomes a group that is not
            // keyed, so a single such mark in a bundled sentence fails here. The message names
            // both the sentence and the character.
            for (const TelegramGroup &g : encodeTelegram(sentence, table))
                QVERIFY2(g.keyed(), qPrintable(sentence + u' ' + g.character));
        }
    }

    void encodesAndMarksCharactersWithoutCode()
    {
        const CodeTable table = CodeTable::fromText(u"中0022文2429电7193码4316");
        // White space makes no group, so the two spaces and the line break vanish and six groups
        // remain. ？ and the emoji have no code but keep their places; the emoji is one group
        // although it takes two UTF-16 units.
        const QList<TelegramGroup> groups = encodeTelegram(u" 中 文？\n电\U0001F600码", table);
        QCOMPARE(groups.size(), 6);
        QCOMPARE(groupsText(groups), QStringLiteral("0022 2429 【？】 7193 【\U0001F600】 4316"));
        QCOMPARE(keyedCharacters(groups), QStringLiteral("中文电码"));
        QVERIFY(encodeTelegram(u"", table).isEmpty());
    }

    // The group gap is held to 3 to 7 dots: a setting of 1 is keyed as 3 and a setting of 12 as 7.
    void keysDigitGroupsWithTheirGaps_data()
    {
        QTest::addColumn<bool>("shortDigits");
        QTest::addColumn<int>("groupGapDots");
        QTest::addColumn<int>("expectedGroupGap");
        QTest::newRow("short digits, default gap") << true << 5 << 5;
        QTest::newRow("long digits, gap 3") << false << 3 << 3;
        QTest::newRow("gap 7") << true << 7 << 7;
        QTest::newRow("gap below the range") << true << 1 << 3;
        QTest::newRow("gap above the range") << true << 12 << 7;
    }
    void keysDigitGroupsWithTheirGaps()
    {
        QFETCH(bool, shortDigits);
        QFETCH(int, groupGapDots);
        QFETCH(int, expectedGroupGap);
        const CodeTable table = CodeTable::fromText(u"中0022文2429");
        TelegramKeying keying;
        // The second value is the effective speed. With both equal no gap is stretched, and at 20
        // words per minute a dot lasts 1200 / 20 = 60 ms.
        keying.speed = Speed{20, 20};
        keying.shortDigits = shortDigits;
        keying.groupGapDots = groupGapDots;
        // ？ has no code and must leave no trace: the groups around it are separated by one group
        // gap, not two.
        const KeyingPlan plan = planTelegram(encodeTelegram(u"中？文", table), keying);

        // Expected lengths in dots, built from the digits' codes.
        QList<int> dots;
        const QString digits = QStringLiteral("00222429");
        for (qsizetype d = 0; d < digits.size(); ++d) {
            // Index 4 is the first digit of the second group, so the gap before it is the group
            // gap; the other gaps between digits are 3 dots.
            if (d > 0)
                dots << (d == 4 ? expectedGroupGap : 3);
            const QString code = digitCode(digits.at(d), shortDigits);
            for (qsizetype e = 0; e < code.size(); ++e) {
                if (e > 0)
                    dots << 1;
                dots << (code.at(e) == u'-' ? 3 : 1);
            }
        }
        const QList<qint64> lengths = toneAndGapLengths(plan);
        QCOMPARE(lengths.size(), dots.size());
        const double dotSamples = 0.060 * plan.sampleRate;
        // One sample of tolerance allows for rounding a length or a position to whole samples.
        for (qsizetype i = 0; i < lengths.size(); ++i)
            QVERIFY2(qAbs(lengths.at(i) - dots.at(i) * dotSamples) <= 1, qPrintable(QString::number(i)));
        // One plan item per digit: the first group ends with its fourth digit.
        QCOMPARE(plan.itemEnds.size(), size_t(8));
        // The fourth digit ends with tone 7 for short digits, as 0022 has 1 + 1 + 3 + 3 = 8 tones.
        // Long digits have five tones each, 20 in all, so there it is tone 19.
        QCOMPARE(plan.itemEnds[3], plan.tones[shortDigits ? 7 : 19].end);
    }

    void effectiveSpeedStretchesBothGapsAlike()
    {
        const CodeTable table = CodeTable::fromText(u"中0022文2429");
        TelegramKeying keying;
        // Characters are keyed at 20 words per minute, while the gaps are stretched until the text
        // as a whole runs at 10.
        keying.speed = Speed{20, 10};
        const KeyingPlan plan = planTelegram(encodeTelegram(u"中文", table), keying);
        // Short 0 is one dash, short 2 is ..-: 0022 is tones 0..7, so the
        // first gap is between digits and the one after tone 7 between groups.
        const double digitGap = double(plan.tones[1].start - plan.tones[0].end);
        const double groupGap = double(plan.tones[8].start - plan.tones[7].end);
        // Without stretching the digit gap would be 3 dots, or 180 ms; the extra sample keeps
        // rounding alone from passing the check.
        QVERIFY(digitGap > 3 * 0.060 * plan.sampleRate + 1);
        // The default group gap is 5 dots against 3 between digits, and stretching has to keep
        // that ratio.
        QVERIFY(qAbs(groupGap - digitGap * 5 / 3) <= 1);
        // The first tone is still a dash of 180 ms, which shows that the lower effective speed
        // leaves the tones alone.
        QCOMPARE(plan.tones[0].end - plan.tones[0].start, qint64(3 * 0.060 * plan.sampleRate));
    }

    void groupsPerMinuteFollowsTheSettings()
    {
        TelegramKeying keying;
        // In numbers: 33.6 dots of digits, 9 of digit gaps and 5 of group gap make 47.6 dots, or
        // 2856 ms, which is about 21 groups a minute.
        keying.speed = Speed{20, 20};
        // An average short-digit group: 4 x 8.4 dots, three digit gaps, the
        // five-dot group gap: 47.6 dots of 60 ms.
        QVERIFY(qAbs(groupsPerMinute(keying) - 60000 / (47.6 * 60)) < 1e-9);
        // Each copy changes one setting, so a failing comparison points at that setting.
        TelegramKeying longDigits = keying;
        longDigits.shortDigits = false;
        QVERIFY(groupsPerMinute(longDigits) < groupsPerMinute(keying));
        TelegramKeying slower = keying;
        slower.speed.effectiveWpm = 10;
        QVERIFY(groupsPerMinute(slower) < groupsPerMinute(keying));
    }

    // The distance counts wrong, missing and added digits alike against the 12 keyed ones, so one
    // wrong digit gives an accuracy of 1 - 1/12, about 0.92.
    void scoresTheCopiedGroups_data()
    {
        QTest::addColumn<QString>("copied");
        QTest::addColumn<int>("distance");
        QTest::addColumn<QString>("aligned"); // the copy per keyed digit, _ where left out
        QTest::newRow("exact") << QStringLiteral("0022 2429 7193") << 0 << QStringLiteral("002224297193");
        QTest::newRow("spacing ignored")
            << QStringLiteral("002224 29\n7193") << 0 << QStringLiteral("002224297193");
        QTest::newRow("one digit wrong")
            << QStringLiteral("0022 2428 7193") << 1 << QStringLiteral("002224287193");
        QTest::newRow("a group missed") << QStringLiteral("0022 7193") << 4 << QStringLiteral("0022____7193");
        // The added 9 costs one step but belongs to no keyed digit, so the aligned copy does not
        // show it.
        QTest::newRow("an extra digit")
            << QStringLiteral("0022 24299 7193") << 1 << QStringLiteral("002224297193");
        QTest::newRow("nothing copied") << QString() << 12 << QStringLiteral("____________");
        // No 5 was sent, so 12 digits are wrong and 8 are added, 20 in all. 1 - 20/12 is negative,
        // and the accuracy stops at 0.
        QTest::newRow("more wrong than sent")
            << QStringLiteral("5555 5555 5555 5555 5555") << 20 << QStringLiteral("555555555555");
        // Only the first 40 digits enter the table; the rest are added ones.
        QTest::newRow("a pasted flood") << QStringLiteral("0022 2429 7193") + QString(1000000, u'7')
                                        << 1000000 << QStringLiteral("002224297193");
    }
    void scoresTheCopiedGroups()
    {
        QFETCH(QString, copied);
        QFETCH(int, distance);
        QFETCH(QString, aligned);
        const CodeTable table = CodeTable::fromText(u"中0022文2429电7193");
        // X has no code and is not keyed, so only the digits of the other three characters count
        // as sent.
        const CopyScore score = scoreCopiedGroups(encodeTelegram(u"中文X电", table), copied);
        QCOMPARE(score.sent, 12);
        // replaceInStrings() changes the list in place, hence the copy of the const score's list.
        // The pattern matches only empty entries, which would otherwise disappear in the join and
        // hide where a digit was left out.
        QStringList copiedAt = score.copiedAt;
        QCOMPARE(copiedAt.replaceInStrings(QRegularExpression(QStringLiteral("^$")), QStringLiteral("_"))
                     .join(QString()),
                 aligned);
        QCOMPARE(score.distance, distance);
        QCOMPARE(score.accuracy, qMax(0.0, 1.0 - distance / 12.0));
    }

    void scoresTheTranslation_data()
    {
        QTest::addColumn<QString>("translated");
        QTest::addColumn<int>("correct");
        QTest::addColumn<QStringList>("missed");
        QTest::addColumn<QStringList>("aligned");
        const QStringList all = {"中", "文", "电", "码", "中"};
        QTest::newRow("right") << QStringLiteral("中文电码中") << 5 << QStringList() << all;
        QTest::newRow("spaced") << QStringLiteral("中 文 电 码 中") << 5 << QStringList() << all;
        QTest::newRow("one left out keeps the rest aligned")
            << QStringLiteral("中电码中") << 4 << QStringList{"文"}
            << QStringList{"中", "", "电", "码", "中"};
        // 中 is wrong at both of its places: correct loses two, but missed names it once.
        QTest::newRow("a wrong one listed once") << QStringLiteral("忠文电码忠") << 3 << QStringList{"中"}
                                                 << QStringList{"忠", "文", "电", "码", "忠"};
        // An added character leaves correct at 5; only the distance, and with it the accuracy,
        // shows it.
        QTest::newRow("one added") << QStringLiteral("中文文电码中") << 5 << QStringList() << all;
        // Five characters were sent but four are listed, since 中 occurs twice.
        QTest::newRow("empty") << QString() << 0 << QStringList{"中", "文", "电", "码"}
                               << QStringList{"", "", "", "", ""};
    }
    void scoresTheTranslation()
    {
        QFETCH(QString, translated);
        QFETCH(int, correct);
        QFETCH(QStringList, missed);
        QFETCH(QStringList, aligned);
        const CodeTable table = CodeTable::fromText(u"中0022文2429电7193码4316");
        // The skipped ？ is not part of what the learner could translate.
        const TranslationScore score = scoreTranslation(encodeTelegram(u"中文？电码中", table), translated);
        QCOMPARE(score.total, 5);
        QCOMPARE(score.correct, correct);
        QCOMPARE(score.missed, missed);
        QCOMPARE(score.translatedAt, aligned);
        QVERIFY(score.accuracy >= 0 && score.accuracy <= 1);
        // Full accuracy needs all five right and nothing added, so the length is checked too.
        // remove() changes the fetched string, so this has to come after the scoring.
        QCOMPARE(score.accuracy == 1.0, correct == 5 && translated.remove(u' ').size() == 5);
    }

    // The training center and the telegram drills score by one rule, also
    // where there is nothing to compare.
    void everyExerciseScoresEmptyTextsAlike_data()
    {
        QTest::addColumn<QString>("keyed");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<double>("accuracy");
        QTest::newRow("nothing keyed, nothing copied") << QString() << QString() << 1.0;
        QTest::newRow("nothing keyed, only white space copied") << QString() << QStringLiteral(" \n") << 1.0;
        QTest::newRow("nothing keyed, something copied") << QString() << QStringLiteral("中") << 0.0;
        QTest::newRow("something keyed, nothing copied") << QStringLiteral("中") << QString() << 0.0;
    }
    void everyExerciseScoresEmptyTextsAlike()
    {
        QFETCH(QString, keyed);
        QFETCH(QString, copied);
        QFETCH(double, accuracy);
        const CodeTable table = CodeTable::fromText(u"中0022");
        const QList<TelegramGroup> groups = encodeTelegram(keyed, table);
        // The group score compares digits where the other two compare characters, so the copied 中
        // is turned into its code to let one row serve all three.
        QString copiedCodes = copied;
        copiedCodes.replace(QStringLiteral("中"), QStringLiteral("0022"));
        QCOMPARE(vantrel::training::scoreCopy(keyed, copied).accuracy, accuracy);
        QCOMPARE(scoreCopiedGroups(groups, copiedCodes).accuracy, accuracy);
        QCOMPARE(scoreTranslation(groups, copied).accuracy, accuracy);
    }

    void commonCharactersAreDrawnMoreOften()
    {
        // The fields are character, frequency and grade, separated by tabs. An empty grade is
        // accepted; the line without tabs and the one with frequency 9 are dropped, which leaves
        // two.
        const Commonness commonness =
            Commonness::fromLines({QStringLiteral("的\t1\t1"), QStringLiteral("罕\t5\t"),
                                   QStringLiteral("bad line"), QStringLiteral("错\t9\t1")});
        QCOMPARE(commonness.characters().size(), 2);
        // The fixed seed makes the count below the same on every run.
        QRandomGenerator random(7);
        // 25700 is 100 x 257, so odds of 256 : 1 give round expected counts: 25600 and 100.
        const QString drawn = randomCharacters(commonness.characters(), 25700, random);
        QCOMPARE(drawn.size(), 25700);
        const qsizetype rare = drawn.count(u'罕');
        // 256 : 1 expected, so about 100 of the rare one.
        QVERIFY2(rare > 50 && rare < 200, qPrintable(QString::number(rare)));
        // With no characters to choose from, the result is empty whatever length was asked for.
        QVERIFY(randomCharacters({}, 10, random).isEmpty());

        // Equal seeds must give equal sentences, so the choice may depend on nothing but the
        // generator passed in.
        QRandomGenerator a(3), b(3);
        QCOMPARE(randomSentences(3, a), randomSentences(3, b));
    }
};

// No GUI is needed, so the tests also run without a display. The class is declared in a .cpp file,
// so its moc output has to be included below it.
QTEST_GUILESS_MAIN(TestTelegramDrill)
#include "tst_telegramdrill.moc"
