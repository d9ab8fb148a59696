// SPDX-License-Identifier: GPL-3.0-or-later
#include "clitestsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// vantrel-cli's telegram commands: keyed groups measured from the WAV file,
// refusals, and the card list.
class TestTelegramCli : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first and skips all the other tests if it fails, so none of them writes to
    // a directory that was not created.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void keysGroupsIntoWav_data();
    void keysGroupsIntoWav();
    void marksCharactersWithoutCode();
    void longTextKeysAsOneSound();
    void refusals_data();
    void refusals();
    void listsCommonCharactersWithCodes();

private:
    QTemporaryDir m_dir;
};

namespace {

// A double, so that the lengths in milliseconds keep their fractions when divided by it.
constexpr double kRate = 48000;

// Tones found in the samples: runs of sound, a silence of over 1 ms ending
// one (the edges of a tone are shaped, so a few samples near zero belong to
// it). Returned as alternating tone and gap lengths in milliseconds.
QList<double> measure(const QByteArray &wav)
{
    QList<double> lengths;
    // 44 bytes of header, then two bytes a sample. For an array shorter than the header the count
    // is not above zero, so the result is an empty list.
    const qsizetype count = (wav.size() - 44) / 2;
    qsizetype start = -1, lastSound = -1;
    for (qsizetype i = 0; i < count; ++i) {
        if (qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i) == 0)
            continue;
        if (start < 0) {
            // The sine's zero crossings leave far shorter runs of zeros than this, so they do not
            // split a tone.
            start = i;
        } else if (i - lastSound > 48) {
            // With sound at samples 0 to 2879 and again from 5760, this adds a 60 ms tone and a 60
            // ms gap. Both are added only when the next tone begins, so silence at the end is not
            // reported.
            lengths << (lastSound + 1 - start) * 1000 / kRate << (i - lastSound - 1) * 1000 / kRate;
            start = i;
        }
        lastSound = i;
    }
    // The last tone has no gap after it, so n tones give 2n - 1 lengths; expectedMs builds its
    // list the same way.
    if (start >= 0)
        lengths << (lastSound + 1 - start) * 1000 / kRate;
    return lengths;
}

// The same lengths as they should be, in dots of the character speed and
// gap units of the effective speed.
QList<double> expectedMs(const QStringList &groups, bool shortDigits, int groupGapDots, double dotMs,
                         double gapUnitMs)
{
    // Indexed by digit. A null means that the digit has no short form here and takes its long code
    // even when short digits are on.
    static const char *const shortCodes[] = {"-",     ".-",    "..-",   nullptr, nullptr,
                                             nullptr, nullptr, nullptr, "-..",   "-."};
    static const char *const longCodes[] = {"-----", ".----", "..---", "...--", "....-",
                                            ".....", "-....", "--...", "---..", "----."};
    QList<double> lengths;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        for (qsizetype d = 0; d < groups.at(g).size(); ++d) {
            // A gap goes before every digit but the very first, so the list starts and ends with a
            // tone. The first digit of a later group gets the group gap, the others three units.
            if (g > 0 || d > 0)
                lengths << (d == 0 ? groupGapDots : 3) * gapUnitMs;
            // The groups must hold digits only: any other character has the value -1, which is no
            // valid index.
            const int digit = groups.at(g).at(d).digitValue();
            const char *code = shortDigits && shortCodes[digit] ? shortCodes[digit] : longCodes[digit];
            for (const char *e = code; *e; ++e) {
                // Gaps inside a digit stay at the dot of the character speed; only those between
                // digits and groups use the gap unit. A short 2, `..-` with 60 ms dots, gives 60,
                // 60, 60, 60, 180.
                if (e != code)
                    lengths << dotMs;
                lengths << (*e == '-' ? 3 : 1) * dotMs;
            }
        }
    }
    return lengths;
}

} // namespace

void TestTelegramCli::keysGroupsIntoWav_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("shortDigits");
    QTest::addColumn<int>("groupGapDots");
    QTest::addColumn<double>("dotMs");
    // Equal to the dot unless the effective speed is lower. At 20 WPM characters and 10 WPM
    // effective it is 4140 / 19, about 217.9 ms, so digits stand some 654 ms apart and groups some
    // 1089 ms.
    QTest::addColumn<double>("gapUnitMs");

    // A dot lasts 1200 ms divided by the WPM speed: 60 ms at 20 WPM, 48 ms at 25.
    QTest::newRow("defaults: short digits, 20 WPM, 5-dot groups")
        << QStringList() << true << 5 << 60.0 << 60.0;
    QTest::newRow("long digits, 7-dot groups, 25 WPM")
        << QStringList{"--long-digits", "--group-gap-dots=7", "--wpm=25", "--frequency=800"} << false << 7
        << 48.0 << 48.0;
    QTest::newRow("3-dot groups") << QStringList{"--group-gap-dots=3"} << true << 3 << 60.0 << 60.0;
    // ta = (60 c - 37.2 s) / (c s) s; the gap unit is ta / 19.
    QTest::newRow("20 WPM characters at 10 WPM") << QStringList{"--wpm=20", "--effective-wpm=10"} << true << 5
                                                 << 60.0 << (60.0 * 20 - 37.2 * 10) / (20 * 10) / 19 * 1000;
}

void TestTelegramCli::keysGroupsIntoWav()
{
    QFETCH(QStringList, options);
    QFETCH(bool, shortDigits);
    QFETCH(int, groupGapDots);
    QFETCH(double, dotMs);
    QFETCH(double, gapUnitMs);
    const QString wav = m_dir.filePath(QStringLiteral("telegram.wav"));
    // The rows share one file name. A run that wrote nothing would otherwise be measured by the
    // sound of the row before it.
    QFile::remove(wav);
    const Run run = runCli(
        QStringList{"key", "--telegraph", "--wav=" + wav} + options + QStringList{"中文电码"}, QByteArray());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // The printed groups are the same in every row: short or long digits change the keying, not
    // the text.
    QCOMPARE(run.out, QByteArray("0022 2429 7193 4316\n"));
    QFile f(wav);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<double> measured = measure(f.readAll());
    const QList<double> expected =
        expectedMs({"0022", "2429", "7193", "4316"}, shortDigits, groupGapDots, dotMs, gapUnitMs);
    // The loop indexes both lists by the length of one, so the sizes have to agree first.
    QCOMPARE(measured.size(), expected.size());
    for (qsizetype i = 0; i < measured.size(); ++i) {
        QVERIFY2(
            qAbs(measured.at(i) - expected.at(i)) < 1.0,
            qPrintable(
                QStringLiteral("#%1: %2 ms, expected %3 ms").arg(i).arg(measured.at(i)).arg(expected.at(i))));
    }
}

void TestTelegramCli::marksCharactersWithoutCode()
{
    const QString wav = m_dir.filePath(QStringLiteral("marked.wav"));
    // From standard input, white space dropped; each missing character is
    // named once.
    const Run run = runCli({"key", "--telegraph", "--wav=" + wav}, QByteArray("中A 文A\n？"));
    // Characters without a code do not make the command fail as long as something can be keyed. On
    // standard output each occurrence is marked in its place, so A appears twice there.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("0022 【A】 2429 【A】 【？】\n"));
    QCOMPARE(run.err, QByteArray("vantrel-cli: key: 电码表中没有这些字，已跳过：A ？\n"));
    QFile f(wav);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the number of tones and gaps is compared: 15 for 0022, 25 for 2429 and one group gap
    // make 41. A tone keyed for a skipped character would raise it.
    QCOMPARE(measure(f.readAll()).size(), expectedMs({"0022", "2429"}, true, 5, 60, 60).size());
}

// A long text is encoded and keyed a part at a time; white space, which a
// telegram drops, spreads three characters over several parts, and the sound
// and the groups must be those of the three together.
void TestTelegramCli::longTextKeysAsOneSound()
{
    const QString together = m_dir.filePath(QStringLiteral("together.wav"));
    const QString spread = m_dir.filePath(QStringLiteral("spread.wav"));
    const Run one = runCli({"key", "--telegraph", "--wav=" + together, "中A文"}, QByteArray());
    const QByteArray gap(6000, ' ');
    const Run parts = runCli({"key", "--telegraph", "--wav=" + spread}, "中" + gap + "A" + gap + "文\n");
    QCOMPARE(parts.exitCode, 0);
    QCOMPARE(parts.out, one.out);
    // The A is reported in the same words even though it arrives far from its neighbours.
    QCOMPARE(parts.err, one.err);
    QFile a(together), b(spread);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray expected = a.readAll();
    // More than 24000 samples, half a second of sound, so two empty files cannot pass as equal.
    QVERIFY(expected.size() > 44 + 48000);
    QVERIFY(b.readAll() == expected);
}

// Exit code 2 goes with options that are refused, 1 with a valid command that cannot be carried
// out. Only the start of the message is fixed, so the rest of its wording may change.
void TestTelegramCli::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("errorStart");

    const QStringList key{"key", "--telegraph"};
    // One past the widest gap, since 7 is accepted in keysGroupsIntoWav.
    QTest::newRow("group gap too wide") << key + QStringList{"--group-gap-dots=8", "中"} << 2
                                        << QByteArray("vantrel-cli: key --telegraph: group gap");
    QTest::newRow("group gap not a number") << key + QStringList{"--group-gap-dots=five", "中"} << 2
                                            << QByteArray("vantrel-cli: key --telegraph: group gap");
    QTest::newRow("speed too low") << key + QStringList{"--wpm=4", "中"} << 2
                                   << QByteArray("vantrel-cli: key --telegraph: character speed");
    QTest::newRow("effective above character")
        << key + QStringList{"--wpm=15", "--effective-wpm=20", "中"} << 2
        << QByteArray("vantrel-cli: key --telegraph: effective speed 20");
    // No character speed is given, so 30 is held against the default of 20 WPM.
    QTest::newRow("effective given alone, above the default")
        << key + QStringList{"--effective-wpm=30", "中"} << 2
        << QByteArray("vantrel-cli: key --telegraph: effective speed 30");
    QTest::newRow("unknown option") << key + QStringList{"--loud", "中"} << 2
                                    << QByteArray("vantrel-cli: key --telegraph: unknown option");
    // The text is complained about, not the device, although /dev/null is refused as a WAV file
    // two rows below: having nothing to key is reported first.
    QTest::newRow("nothing in the table")
        << key + QStringList{"--wav=/dev/null", "abc"} << 1
        << QByteArray(
               "vantrel-cli: key: 电码表中没有这些字，已跳过：a b c\nvantrel-cli: key: 没有可以拍发的字\n");
    QTest::newRow("unwritable file") << key + QStringList{"--wav=/nonexistent/dir/x.wav", "中"} << 1
                                     << QByteArray("vantrel-cli: key: cannot write /nonexistent/dir/x.wav");
    QTest::newRow("a device is not a WAV file")
        << key + QStringList{"--wav=/dev/null", "中"} << 1
        << QByteArray("vantrel-cli: key: cannot write /dev/null: not a regular file");
    QTest::newRow("cards: top not a number") << QStringList{"telegraph", "cards", "--top=many"} << 2
                                             << QByteArray("vantrel-cli: telegraph cards: --top");
    QTest::newRow("cards: top zero") << QStringList{"telegraph", "cards", "--top=0"} << 2
                                     << QByteArray("vantrel-cli: telegraph cards: --top");
}

void TestTelegramCli::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, errorStart);
    const Run run = runCli(args, QByteArray());
    QCOMPARE(run.exitCode, exitCode);
    // The whole of standard error is shown on failure, since the row holds only its beginning.
    QVERIFY2(run.err.startsWith(errorStart), run.err.constData());
}

void TestTelegramCli::listsCommonCharactersWithCodes()
{
    const Run run = runCli({"telegraph", "cards", "--top=3000"}, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    // 3000 lines each ending in a newline, which leaves one empty piece after the last split.
    QCOMPARE(lines.size(), 3001);
    QCOMPARE(lines.last(), QByteArray());
    QCOMPARE(lines.first(), QByteArray("一 0001"));
    QVERIFY(lines.contains(QByteArray("中 0022")));
    QVERIFY(lines.contains(QByteArray("电 7193")));
    for (qsizetype i = 0; i < 3000; ++i) {
        // Decoded first because the length is counted in characters: `中 0022` takes 8 bytes in
        // UTF-8 but 6 characters, one for the sign, one for the space and four for the code.
        const QString line = QString::fromUtf8(lines.at(i));
        // The size is tested before the second character is looked at, so a short line fails the
        // check instead of being read past its end.
        QVERIFY2(line.size() == 6 && line.at(1) == u' ', lines.at(i).constData());
    }
}

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestTelegramCli)
#include "tst_telegramcli.moc"
