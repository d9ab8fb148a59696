// SPDX-License-Identifier: GPL-3.0-or-later
// The series table and the call-sign generator: known allocations, calls
// that always have a call's shape and land in the country they were made
// for, Chinese calls with their province letters, and the learner's lists.

#include "generator.h"
#include "prefixtable.h"
#include "recordingnotifier.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel::callsigns;

namespace {

// Checks the built-in table, its parser, the call pattern, the generator and the list reader,
// partly with rows of known cases and partly with large samples. A slot ending in _data fills
// rows, and Qt Test runs the slot of the same name once for each row, which QFETCH reads. The
// samples use fixed seeds, so a count does not change from run to run, and countryOf() and
// isWellFormedCall() serve as an independent check on what next() returns. The list tests read the
// messages back from a RecordingNotifier.
QStringList calls(Generator &generator, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << generator.next().call;
    return out;
}

} // namespace

class TestCallsigns : public QObject {
    Q_OBJECT
private slots:
    // Many rows sit on the first or last series of a country, or just past it, where a wrong
    // comparison at the end of a range shows up.
    void knownSeries_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("country");
        QTest::newRow("B is China") << "BG1ABC"
                                    << "CN";
        QTest::newRow("BY club") << "BY4AOM"
                                 << "CN";
        QTest::newRow("JA first of Japan") << "JA1ABC"
                                           << "JP";
        QTest::newRow("JS last of Japan") << "JS3CGH"
                                          << "JP";
        QTest::newRow("JT after Japan is Mongolia") << "JT1CO"
                                                    << "MN";
        QTest::newRow("7K Japan") << "7K1XYZ"
                                  << "JP";
        // "K1" sorts before "KA", so no two-letter range holds it and countryOf() falls back to
        // looking up "KAA".
        QTest::newRow("K one-letter block") << "K1ABC"
                                            << "US";
        QTest::newRow("N") << "N2AB"
                           << "US";
        QTest::newRow("W") << "W1AW"
                           << "US";
        QTest::newRow("AA") << "AA1A"
                            << "US";
        QTest::newRow("AL last of the US A block") << "AL7AB"
                                                   << "US";
        QTest::newRow("AM after it is Spain") << "AM1AB"
                                              << "ES";
        QTest::newRow("2E") << "2E0ABC"
                            << "GB";
        QTest::newRow("2Z") << "2Z1AB"
                            << "GB";
        QTest::newRow("G") << "G3ABC"
                           << "GB";
        QTest::newRow("DA first of Germany") << "DA0AB"
                                             << "DE";
        QTest::newRow("DR last of Germany") << "DR1ABC"
                                            << "DE";
        QTest::newRow("DS after it is Korea") << "DS2ABC"
                                              << "KR";
        // "S5" matches the series but "S51" sorts before "S5A", so the answer comes from the
        // candidate that countryOf() remembers, not from a full three-character match.
        QTest::newRow("letter-digit series S5") << "S51AB"
                                                << "SI";
        QTest::newRow("digit-letter series 9A") << "9A2AB"
                                                << "HR";
        // Here the third character decides: "3DA" lies in the first half of the split series, and
        // two characters alone would fit both halves.
        QTest::newRow("split series, first half") << "3DA0ABC"
                                                  << "SZ";
        QTest::newRow("split series SSN") << "SSN1AB"
                                          << "SD";
        QTest::newRow("Hong Kong") << "VR2XMT"
                                   << "HK";
        QTest::newRow("portable keeps the country") << "DL1ABC/P"
                                                    << "DE";
        // Only "F" is left once the slash is cut off. It is too short for the two-character match,
        // so the lookup of "FAA" finds the country.
        QTest::newRow("abroad takes the country it is in") << "F/DL1ABC"
                                                           << "FR";
        QTest::newRow("Q is never allocated") << "Q1ABC"
                                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void knownSeries()
    {
        QFETCH(QString, call);
        QFETCH(QString, country);
        QCOMPARE(PrefixTable::builtIn().countryOf(call), country);
    }

    // The table's series ranges never overlap: a call belongs to one country.
    void seriesDoNotOverlap()
    {
        const QList<Allocation> &a = PrefixTable::builtIn().allocations();
        // Without a lower limit on the size, the loop below would pass on an empty table.
        QVERIFY(a.size() > 250);
        // parse() sorts the ranges by their first series and refuses a range that runs backwards,
        // so comparing neighbours is enough to rule out every overlap.
        for (qsizetype i = 1; i < a.size(); ++i)
            QVERIFY2(a.at(i - 1).last < a.at(i).first, qPrintable(a.at(i - 1).last + " " + a.at(i).first));
    }

    void tableFaultsNameTheLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown record") << "# c\nallocation\tAAA\tALZ\tUS\nzone\t1"
                                        << "line 3: unknown record 'zone'";
        QTest::newRow("range backwards") << "allocation\tALZ\tAAA\tUS"
                                         << "line 1: an allocation needs FIRST LAST COUNTRY";
        // The country line is valid, so the fault can only come from the form, whose longest
        // suffix of 5 is above the limit of 4.
        QTest::newRow("suffix of five") << "country\tUS\t1\t美国\tUS\nform\tUS\t1\tK\t1\t1-5\tA-Z\t"
                                        << "line 2: a form has a field out of its range";
        // Countries are looked up after all lines are read, so a form may stand before its
        // country. By then no single line is at fault, and the number given is 0.
        QTest::newRow("form without country") << "form\tXX\t1\tK\t1\t1-2\tA-Z\t"
                                              << "line 0: a form for XX, which has no country line";
    }
    void tableFaultsNameTheLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const auto parsed = PrefixTable::parse(text);
        QVERIFY(!parsed);
        QCOMPARE(parsed.message(), error);
    }

    void wellFormed_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("wellFormed");
        for (const char *good : {"BG1ABC", "K1A", "2E0ABC", "S51AB", "9A2AB", "JA1ABC/P", "F/DL1ABC",
                                 "EA8/DL1ABC", "W1AW/4", "VK2ABCD", "DL1ABC/QRP"})
            QTest::newRow(good) << QString::fromLatin1(good) << true;
        // Each row breaks the pattern in its own way: "BGABC" has no district digit, "123ABC" has
        // no letter in its first two characters, and "ABCD1AB" has a prefix of four.
        for (const char *bad : {"", "BG", "BG1", "BGABC", "123ABC", "bg1abc", "BG1ABCDE", "BG1AB1", "BG1ABC/",
                                "/BG1ABC", "BG1ABC/X", "BG 1ABC", "ABCD1AB"})
            QTest::newRow(bad[0] ? bad : "empty") << QString::fromLatin1(bad) << false;
    }
    void wellFormed()
    {
        QFETCH(QString, call);
        QFETCH(bool, wellFormed);
        QCOMPARE(isWellFormedCall(call), wellFormed);
    }

    void sameSeedSameCalls()
    {
        // Two separate generators share a seed, so equal output also shows that no state is shared
        // between them.
        Generator a(PrefixTable::builtIn(), {.seed = 7});
        Generator b(PrefixTable::builtIn(), {.seed = 7});
        Generator c(PrefixTable::builtIn(), {.seed = 8});
        const QStringList first = calls(a, 200);
        QCOMPARE(calls(b, 200), first);
        QVERIFY(calls(c, 200) != first);
        // A few repeats among 200 random calls are allowed; an engine stuck in a short cycle would
        // fall well below 190.
        QVERIFY(QSet<QString>(first.begin(), first.end()).size() > 190);
    }

    // Every call, special forms included, has a call's shape and belongs, by
    // the series table, to the country whose form made it.
    void callsAreWellFormedAndInTheirCountry_data()
    {
        QTest::addColumn<double>("chinaShare");
        QTest::addColumn<double>("specialShare");
        QTest::newRow("by activity") << -1.0 << 0.04;
        // At a share of 0.5 about half of the 20000 calls take the special branch, so its three
        // cases are each met thousands of times.
        QTest::newRow("China first, many special forms") << kPreferredChinaShare << 0.5;
    }
    void callsAreWellFormedAndInTheirCountry()
    {
        QFETCH(double, chinaShare);
        QFETCH(double, specialShare);
        Generator generator(PrefixTable::builtIn(),
                            {.seed = 1, .chinaShare = chinaShare, .specialShare = specialShare});
        QSet<QString> countries;
        int special = 0;
        for (int i = 0; i < 20000; ++i) {
            const GeneratedCall c = generator.next();
            QVERIFY2(isWellFormedCall(c.call), qPrintable(c.call));
            // For a call made abroad both sides give the country visited: next() replaces the
            // form's country, and countryOf() reads the part before the slash.
            QVERIFY2(PrefixTable::builtIn().countryOf(c.call) == c.country,
                     qPrintable(c.call + " " + c.country));
            countries.insert(c.country);
            special += c.call.contains(u'/');
        }
        QVERIFY(countries.size() > 30);
        // For a share of 0.5 the limits are 8000 and 11000. The lower one is looser because a draw
        // abroad that meets the same country adds no slash; with China at 0.6 that costs about 12
        // percent of the special calls.
        QVERIFY(special > 20000 * specialShare * 0.8 && special < 20000 * specialShare * 1.1);
    }

    void chinaShare_data()
    {
        QTest::addColumn<double>("share");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        // China's activity is 6 of about 128 in the table.
        QTest::newRow("by activity") << -1.0 << 0.035 << 0.06;
        // The standard deviation of 10000 draws at 0.6 is about 49 calls, so 5700 to 6300 leaves
        // ample room for chance.
        QTest::newRow("preferred") << kPreferredChinaShare << 0.57 << 0.63;
        // The limits are exact for 1 and 0, because a weight of zero adds nothing to the running
        // total and weighted() passes over it.
        QTest::newRow("only China") << 1.0 << 1.0 << 1.0;
        QTest::newRow("no China") << 0.0 << 0.0 << 0.0;
    }
    void chinaShare()
    {
        QFETCH(double, share);
        QFETCH(double, low);
        QFETCH(double, high);
        // Special forms are off because a call made abroad reports the country visited, which
        // would shift the count.
        Generator generator(PrefixTable::builtIn(), {.seed = 3, .chinaShare = share, .specialShare = 0});
        int china = 0;
        const int n = 10000;
        for (int i = 0; i < n; ++i)
            china += generator.next().country == QLatin1String("CN");
        QVERIFY2(china >= low * n && china <= high * n, qPrintable(QString::number(china)));
    }

    // Chinese amateur calls: a class letter after B, the district digit, and
    // a suffix whose first letter is one of that district's provinces.
    void chineseCallsHaveProvinceLetters()
    {
        // Written out here rather than read from the table, so a wrong first letter in the table
        // fails the test. Districts 7 and 0 differ from the rest.
        const QMap<QChar, QString> firstLetters{
            {u'1', "ABCDEFGHIJKLMNOPQRSTUVWX"},   {u'2', "ABCDEFGHIJKLMNOPQRSTUVWX"},
            {u'3', "ABCDEFGHIJKLMNOPQRSTUVWX"},   {u'4', "ABCDEFGHIJKLMNOPQRSTUVWX"},
            {u'5', "ABCDEFGHIJKLMNOPQRSTUVWX"},   {u'6', "ABCDEFGHIJKLMNOPQRSTUVWX"},
            {u'7', "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, {u'8', "ABCDEFGHIJKLMNOPQRSTUVWX"},
            {u'9', "ABCDEFGHIJKLMNOPQRSTUVWX"},   {u'0', "ABCDEFGHIJKL"}};
        const QRegularExpression shape(QStringLiteral("^B[ADGHIY]([0-9])([A-Z])[A-Z]{1,2}$"));
        // A share of 1 makes every draw Chinese, and without special forms no slash can break the
        // anchored pattern.
        Generator generator(PrefixTable::builtIn(), {.seed = 5, .chinaShare = 1, .specialShare = 0});
        QSet<QString> provincesSeen;
        for (int i = 0; i < 5000; ++i) {
            const QString call = generator.next().call;
            const QRegularExpressionMatch m = shape.match(call);
            QVERIFY2(m.hasMatch(), qPrintable(call));
            QVERIFY2(firstLetters.value(m.captured(1).at(0)).contains(m.captured(2)), qPrintable(call));
            // The district digit and the first suffix letter together, such as "1A" from "BG1ABC".
            provincesSeen.insert(call.mid(2, 2));
            // BA and BY calls may have a suffix of two letters. The others need three, which makes
            // 2 + 1 + 3 = 6 characters.
            if (!call.startsWith(QLatin1String("BA")) && !call.startsWith(QLatin1String("BY")))
                QCOMPARE(call.size(), 6);
        }
        QSet<QChar> districts;
        for (const QString &p : provincesSeen)
            districts.insert(p.at(0));
        QCOMPARE(districts.size(), 10);
        QVERIFY(provincesSeen.contains("7Y") || provincesSeen.contains("7Z")); // Hainan
        QVERIFY(!provincesSeen.contains("0M") && !provincesSeen.contains("0Z"));
    }

    void ownList()
    {
        vantrel::RecordingNotifier notifier;
        const QString text = QStringLiteral("bg1abc\r\n\n  ja1xyz  \n# a comment\nhello\nDL1ABC/P\n12345\n");
        const QStringList got = parseCallList(text, notifier);
        QCOMPARE(got, (QStringList{"BG1ABC", "JA1XYZ", "DL1ABC/P"}));
        QCOMPARE(notifier.messages.size(), 1);
        QCOMPARE(notifier.messages.first().text, QStringLiteral("呼号表第 5、7 行不是呼号，已略过。"));

        Generator generator(got, 9);
        QSet<QString> drawn;
        // With three calls in the list, 100 draws miss a given one with a chance of about
        // (2/3)^100. The comparison below also shows that nothing outside the list is drawn.
        for (int i = 0; i < 100; ++i)
            drawn.insert(generator.next().call);
        QCOMPARE(drawn, QSet<QString>(got.begin(), got.end()));
    }

    void ownListFaults_data()
    {
        QTest::addColumn<QString>("content"); // empty: no file at all
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no file") << QString() << QStringList{"找不到文件"};
        QTest::newRow("only blanks and comments")
            << "\n# calls\n   \n"
            << QStringList{"呼号表里没有可用的呼号（每行一个呼号，如 BG1ABC）。"};
        // Twelve bad lines are two more than are named, so the message must end with the total. As
        // no call is left, the second message follows it.
        QString many;
        for (int i = 0; i < 12; ++i)
            many += "x\n";
        QTest::newRow("many bad lines")
            << many
            << QStringList{"呼号表第 1、2、3、4、5、6、7、8、9、10 等 12 行不是呼号，已略过。",
                           "呼号表里没有可用的呼号（每行一个呼号，如 BG1ABC）。"};
    }
    void ownListFaults()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, messages);
        QTemporaryDir dir;
        const QString path = dir.filePath("calls.txt");
        // A null string, not merely an empty one, stands for the missing file; an empty string
        // would still create a file with nothing in it.
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.toUtf8());
        }
        vantrel::RecordingNotifier notifier;
        QVERIFY(loadCallList(path, notifier).isEmpty());
        // Comparing the sizes first ends the test on a mismatch, so the loop below cannot index
        // past the recorded messages. Its contains() lets a row give only part of a message.
        QCOMPARE(notifier.messages.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(notifier.messages.at(i).text.contains(messages.at(i)),
                     qPrintable(notifier.messages.at(i).text));
    }
};

// No test needs a window, so the tests run on a core application without a display.
QTEST_GUILESS_MAIN(TestCallsigns)
#include "tst_callsigns.moc"
