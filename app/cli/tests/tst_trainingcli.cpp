// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-cli's training commands as a script sees them: the score object,
// lessons, reproducible drills, and keying at a WPM speed measured from the
// WAV file it writes.

#include "clitestsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <vector>

namespace {

struct Span {
    double startMs;
    double endMs;
};

// The tones of a 48 kHz 16-bit mono WAV file: runs of sound separated by at
// least 2 ms of silence (a sine passes through zero inside a tone).
std::vector<Span> tonesIn(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData() + 44);
    const qsizetype count = (bytes.size() - 44) / 2;
    constexpr int kQuiet = 96;
    std::vector<Span> tones;
    qsizetype runStart = -1, lastSound = -1;
    for (qsizetype i = 0; i < count; ++i) {
        if (samples[i] == 0)
            continue;
        if (runStart < 0 || i - lastSound > kQuiet) {
            if (runStart >= 0)
                tones.push_back({runStart / 48.0, (lastSound + 1) / 48.0});
            runStart = i;
        }
        lastSound = i;
    }
    if (runStart >= 0)
        tones.push_back({runStart / 48.0, (lastSound + 1) / 48.0});
    return tones;
}

} // namespace

class TestTrainingCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void score_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("arguments") << QStringList{"score", "paris", "PA HIS"} << QByteArray()
                                   << QByteArray("{\"accuracy\":0.8,\"distance\":1,\"sent\":5,\"errors\":[{"
                                                 "\"sent\":\"r\",\"copied\":\"h\"}]}");
        QTest::newRow("two lines on standard input")
            << QStringList{"score"} << QByteArray("kmu k\r\nkm k\r\n")
            << QByteArray("{\"accuracy\":0.75,\"distance\":1,\"sent\":4,\"errors\":[{\"sent\":\"u\","
                          "\"copied\":\"\"}]}");
        QTest::newRow("extra signs, accuracy not below zero")
            << QStringList{"score", "e", "tte"} << QByteArray()
            << QByteArray("{\"accuracy\":0,\"distance\":2,\"sent\":1,\"errors\":[{\"sent\":\"\",\"copied\":"
                          "\"t\"},{\"sent\":\"\",\"copied\":\"t\"}]}");
        QTest::newRow("quotes and backslashes stay JSON")
            << QStringList{"score", "a\"", "a\\"} << QByteArray()
            << QByteArray("{\"accuracy\":0.5,\"distance\":1,\"sent\":2,\"errors\":[{\"sent\":\"\\\"\","
                          "\"copied\":\"\\\\\"}]}");
    }
    void score()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        const Run run = runCli(args, input);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, output + '\n');
        QVERIFY(run.err.isEmpty());
    }

    // Bytes that are not UTF-8, and NULs, are named on standard error and
    // neither match nor count as errors; a text past the length the scorer
    // takes is refused with its length, one at the limit is scored.
    void scoreOddInput_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("error");
        const QByteArray perfect("{\"accuracy\":1,\"distance\":0,\"sent\":5,\"errors\":[]}\n");
        QTest::newRow("not UTF-8") << QByteArray("pa\xffris\nparis\n") << 0 << perfect
                                   << QByteArray("1 character(s) left out: U+FFFD (not UTF-8) or NUL");
        QTest::newRow("NUL") << QByteArray("paris\npa\0ris\n", 13) << 0 << perfect
                             << QByteArray("1 character(s) left out");
        const QByteArray atLimit(100'000, 'e');
        QTest::newRow("at the limit")
            << atLimit + '\n' + atLimit + '\n'
            << 0 << QByteArray("{\"accuracy\":1,\"distance\":0,\"sent\":100000,\"errors\":[]}\n")
            << QByteArray();
        QTest::newRow("past the limit") << atLimit + "e\ne\n"
                                        << 2 << QByteArray()
                                        << QByteArray("SENT is 100001 characters long; a text to score may "
                                                      "have at most 100000");
    }
    void scoreOddInput()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, error);
        const Run run = runCli({"score"}, input);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, output);
        if (error.isEmpty())
            QVERIFY2(run.err.isEmpty(), run.err.constData());
        else
            QVERIFY2(run.err.contains(error), run.err.constData());
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("score with one text") << QStringList{"score", "abc"};
        QTest::newRow("score with one line") << QStringList{"score"};
        QTest::newRow("lesson 0") << QStringList{"koch", "--lesson=0"};
        QTest::newRow("lesson 41") << QStringList{"koch", "--lesson=41"};
        QTest::newRow("koch without lesson") << QStringList{"koch"};
        QTest::newRow("drill from two sources") << QStringList{"drill", "--lesson=2", "--chars=abc"};
        QTest::newRow("drill from no source") << QStringList{"drill", "--groups=3"};
        QTest::newRow("drill of nothing keyable") << QStringList{"drill", "--chars=中文"};
        QTest::newRow("drill with a bad seed") << QStringList{"drill", "--lesson=1", "--seed=x"};
        QTest::newRow("effective above character speed")
            << QStringList{"key", "--wpm=20", "--effective-wpm=25", "e"};
        QTest::newRow("character speed too high") << QStringList{"key", "--wpm=61", "e"};
        QTest::newRow("effective speed alone") << QStringList{"key", "--effective-wpm=10", "e"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        const Run run = runCli(args, QByteArray("one line"));
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.startsWith("vantrel-cli: "));
    }

    void kochAndDrill()
    {
        QCOMPARE(runCli({"koch", "--lesson=2"}, {}).out, QByteArray("K M U\n"));
        QCOMPARE(runCli({"koch", "--lesson=40"}, {}).out.count(' '), 40);

        const Run a = runCli({"drill", "--lesson=3", "--groups=6", "--seed=99"}, {});
        const Run b = runCli({"drill", "--lesson=3", "--seed=99", "--groups=6"}, {});
        const Run c = runCli({"drill", "--lesson=3", "--groups=6", "--seed=100"}, {});
        QCOMPARE(a.exitCode, 0);
        QCOMPARE(a.out, b.out);
        QVERIFY(a.out != c.out);
        const QList<QByteArray> groups = a.out.trimmed().split(' ');
        QCOMPARE(groups.size(), 6);
        for (const QByteArray &g : groups) {
            QCOMPARE(g.size(), 5);
            for (char ch : g)
                QVERIFY(QByteArray("kmur").contains(ch));
        }
        const Run chars = runCli({"drill", "--chars=E T", "--groups=3", "--group-length=4", "--seed=1"}, {});
        QVERIFY(QRegularExpression(QStringLiteral("^[et]{4} [et]{4} [et]{4}\n$"))
                    .match(QString::fromUtf8(chars.out))
                    .hasMatch());
    }

    // Elements and gaps as the WAV has them, against the formula: at 20/10
    // WPM the dot is 60 ms and the Farnsworth gaps are 3 and 7 times
    // ta/19 with ta = (60*20 - 37.2*10) / (20*10) s; at equal speeds the
    // gaps are one, three and seven dots.
    void keysAtWordsPerMinute_data()
    {
        QTest::addColumn<double>("effective");
        QTest::addColumn<double>("characterGapMs");
        QTest::addColumn<double>("wordGapMs");
        QTest::addColumn<double>("toleranceMs");
        const double ta = (60.0 * 20 - 37.2 * 10) / (20.0 * 10) * 1000;
        QTest::newRow("20/10 WPM") << 10.0 << 3 * ta / 19 << 7 * ta / 19 << 1.0;
        // Exact in the plan; the outermost samples of a tone's raised-cosine
        // edges round to zero, which hides a few samples (about 0.1 ms) of
        // each edge from this measurement.
        QTest::newRow("20/20 WPM") << 20.0 << 180.0 << 420.0 << 0.25;
    }
    void keysAtWordsPerMinute()
    {
        QFETCH(double, effective);
        QFETCH(double, characterGapMs);
        QFETCH(double, wordGapMs);
        QFETCH(double, toleranceMs);
        const QString wav = m_dir.filePath(QStringLiteral("wpm.wav"));
        const Run run = runCli({"key", "--wpm=20", QStringLiteral("--effective-wpm=%1").arg(effective),
                                "--wav=" + wav, "pa", "ris"},
                               {});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray(".--. .- / .-. .. ...\n"));
        const std::vector<Span> tones = tonesIn(wav);
        // p .--.  a .-  | r .-.  i ..  s ...
        const QString elements = QStringLiteral(".--.") + ".-" + ".-." + ".." + "...";
        QCOMPARE(int(tones.size()), int(elements.size()));
        // After each tone: e element gap, c character gap, w word gap.
        const QString gaps = QStringLiteral("eeec") + "ew" + "eec" + "ec" + "ee";
        for (size_t i = 0; i < tones.size(); ++i) {
            const double expected = elements.at(qsizetype(i)) == u'.' ? 60.0 : 180.0;
            QVERIFY2(
                std::abs(tones[i].endMs - tones[i].startMs - expected) <= toleranceMs,
                qPrintable(QStringLiteral("tone %1: %2 ms").arg(i).arg(tones[i].endMs - tones[i].startMs)));
            if (i + 1 == tones.size())
                break;
            const QChar kind = gaps.at(qsizetype(i));
            const double gap = tones[i + 1].startMs - tones[i].endMs;
            const double want = kind == u'e' ? 60.0 : kind == u'c' ? characterGapMs : wordGapMs;
            QVERIFY2(std::abs(gap - want) <= toleranceMs,
                     qPrintable(
                         QStringLiteral("gap %1 (%2): %3 ms, want %4").arg(i).arg(kind).arg(gap).arg(want)));
        }
    }

    // A long text is tokenized and keyed a part at a time: runs of white
    // space longer than a part put each word in a part of its own, and the
    // sound must be, to the sample, that of the words with single spaces.
    void longTextKeysAsOneSound()
    {
        const QString together = m_dir.filePath(QStringLiteral("together.wav"));
        const QString spread = m_dir.filePath(QStringLiteral("spread.wav"));
        const Run one = runCli({"key", "--wpm=40", "--wav=" + together, "paris cq de"}, {});
        const QByteArray gap(6000, ' ');
        const Run parts =
            runCli({"key", "--wpm=40", "--wav=" + spread}, "paris" + gap + "cq\n" + gap + "de\n");
        QCOMPARE(parts.exitCode, 0);
        QCOMPARE(parts.out, one.out);
        QFile a(together), b(spread);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray expected = a.readAll();
        QVERIFY(expected.size() > 44 + 48000);
        QVERIFY(b.readAll() == expected);
    }

    void keysOnlyWhatHasACode()
    {
        const QString wav = m_dir.filePath(QStringLiteral("partial.wav"));
        const Run run = runCli({"key", "--wpm=30", "--wav=" + wav}, QByteArray("e中<AR>\n"));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray(". .-.-.\n"));
        QVERIFY(run.err.contains("中"));
        QCOMPARE(int(tonesIn(wav).size()), 1 + 5);

        const Run nothing = runCli({"key", "--wpm=30", "--wav=" + wav, "中文"}, {});
        QCOMPARE(nothing.exitCode, 1);
        QVERIFY(!nothing.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTrainingCli)
#include "tst_trainingcli.moc"
