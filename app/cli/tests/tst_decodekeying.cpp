// SPDX-License-Identifier: GPL-3.0-or-later
#include "clitestsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

namespace {

// "DOWN UP" lines for a code written with '.' '-', ' ' between characters
// and '/' between words, each element `dot` ms long (dashes `dash` dots),
// starting at `start`.
QByteArray keyed(const QString &code, double dot, double start = 0, double dash = 3)
{
    QByteArray lines;
    double t = start;
    // The gap owed before the next mark. A separator replaces the one-dot gap instead of adding to
    // it, and a gap after the last mark is never spent. With 60 ms dots ".- ." gives 0 to 60, 120
    // to 300 and 480 to 540.
    double space = 0;
    bool first = true;
    for (const QChar c : code) {
        if (c == u' ' || c == u'/') {
            space = (c == u' ' ? 3 : 7) * dot;
            continue;
        }
        // The first mark begins exactly at `start`, even if the code opens with a separator.
        if (!first)
            t += space;
        first = false;
        // Only the marks follow `dash`; gaps are always counted in dots. That lets a test shorten
        // the dashes without touching the spacing.
        const double length = (c == u'-' ? dash : 1) * dot;
        // Times are rounded to 0.1 ms, so dot lengths should be chosen to survive that.
        lines += QByteArray::number(t, 'f', 1) + ' ' + QByteArray::number(t + length, 'f', 1) + '\n';
        t += length;
        space = dot;
    }
    return lines;
}

// PARIS twice. Each word has four dashes, two in p and one each in a and r, which the fault counts
// in reports() depend on.
const QString kParis = QStringLiteral(".--. .- .-. .. .../.--. .- .-. .. ...");

} // namespace

// Feeds decode-keying lines of key-down and key-up times in milliseconds and checks the text or
// the JSON report it prints. Accepted input gives exit code 0; a bad line or option gives 2,
// nothing on standard output, and a message that names the line or option.
class TestDecodeKeying : public QObject {
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
    void reports();
    void reportAtTheLimitsIsFinite();
    void badInput_data();
    void badInput();
};

void TestDecodeKeying::decodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("text");

    // A dot lasts 1200 / WPM milliseconds, so 60 ms is 20 WPM.
    QTest::newRow("paris at 20 wpm") << QStringList() << keyed(kParis, 60) << QByteArray("paris paris\n");
    // Any origin, negative times and decimals included; CR LF and blank
    // lines are fine.
    QTest::newRow("negative origin, CR LF, blank lines")
        << QStringList() << QByteArray("\r\n-1000.5 -940.5\r\n-880.5 -700.5\r\n\r\n") << QByteArray("a\n");
    QTest::newRow("prosign and shared code")
        << QStringList() << keyed(QStringLiteral("...-.-/.-.-."), 50) << QByteArray("<SK> +\n");
    // Three alike marks a dash apart: "s" unless a hint says dashes.
    QTest::newRow("alike marks, no hint")
        << QStringList() << keyed(QStringLiteral("- - -"), 60) << QByteArray("s\n");
    // At 20 WPM a dot is 60 ms, so each 180 ms mark is a dash and each 180 ms gap parts two
    // characters. Without the hint, marks and gaps of one length pass for dots and the gaps inside
    // a character.
    QTest::newRow("alike marks, hint")
        << QStringList{"--wpm=20"} << keyed(QStringLiteral("- - -"), 60) << QByteArray("ttt\n");
    // Empty input is no error; it gives an empty line.
    QTest::newRow("nothing") << QStringList() << QByteArray() << QByteArray("\n");
}

void TestDecodeKeying::decodes()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, text);
    const Run run = runCli(QStringList{"decode-keying"} + args, input);
    // Compared before the exit code, so that a failing run shows its message in the test log.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, text);
}

void TestDecodeKeying::reports()
{
    // "paris paris" at 15 WPM (80 ms dots) with every dash 2.2 dots long.
    const Run run = runCli({"decode-keying", "--report"}, keyed(kParis, 80, 5000, 2.2));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.endsWith('\n'));
    // The report is one line, so a reader can take it line by line.
    QCOMPARE(run.out.count('\n'), 1);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(run.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o.value("text").toString(), QStringLiteral("paris paris"));
    // 1200 / 80 = 15. The dashes last 176 ms, and 176 / 80 gives the ratio 2.2. All times are
    // whole milliseconds, so keyed() loses nothing by rounding.
    QCOMPARE(o.value("wpm").toDouble(), 15.0);
    QCOMPARE(o.value("dot_ms").toDouble(), 80.0);
    QCOMPARE(o.value("dash_dot_ratio").toDouble(), 2.2);
    const QJsonObject faults = o.value("faults").toObject();
    QCOMPARE(faults.value("dash_short").toInt(), 8); // p 2, a 1, r 1, twice
    // The gaps from keyed() are exact and the dots all alike, so the short dashes must not spill
    // over into another kind of fault.
    for (const char *other : {"dot_long", "dot_short", "dash_long", "element_gap_long", "char_gap_short",
                              "word_gap_short", "speed_unsteady"})
        QVERIFY2(faults.value(other).toInt() == 0, other);
    // One entry for each character at fault, not for each dash: p has two short dashes but is
    // listed once. So eight faults give six entries, and i and s, which have no dash, do not
    // appear.
    QCOMPARE(o.value("where").toObject().value("dash_short").toVariant().toStringList(),
             (QStringList{"p", "a", "r", "p", "a", "r"}));
}

// The longest and shortest marks allowed, as far from the origin as allowed
// on both sides: every figure of the report is a finite number.
void TestDecodeKeying::reportAtTheLimitsIsFinite()
{
    // The marks last 1 ms, 60000 ms and 60000 ms, and the outer times are exactly -10^12 and
    // 10^12. The limits themselves are therefore allowed; badInput_data goes just past them.
    const QByteArray input = "-1000000000000 -999999999999\n"
                             "-999999999000 -999999939000\n"
                             "999999940000 1000000000000\n";
    const Run run = runCli({"decode-keying", "--report"}, input);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    // Output that is not valid JSON parses to an empty object, and the loop below would then pass
    // without checking anything.
    QVERIFY2(!o.isEmpty(), run.out.constData());
    QCOMPARE(o.value("marks").toInt(), 3);
    for (const QString &key : o.keys()) {
        const QJsonValue v = o.value(key);
        if (v.isObject() || v.isArray() || key == QLatin1String("text"))
            continue;
        QVERIFY2(v.isDouble() && std::isfinite(v.toDouble()), qPrintable(key));
    }
    // Qt writes a number that is not finite as null. Searching the raw output also covers the
    // nested objects and arrays that the loop skips.
    QVERIFY(!run.out.contains("null"));
}

void TestDecodeKeying::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("error");

    QTest::newRow("one number") << QStringList() << QByteArray("0 60\n\n120\n") << QByteArray("line 3:");
    QTest::newRow("three numbers") << QStringList() << QByteArray("0 60 90\n") << QByteArray("line 1:");
    // The second figure ends in the letter O, not a zero; a number followed by junk must not be
    // read as 6.
    QTest::newRow("not a number") << QStringList() << QByteArray("0 6O\n") << QByteArray("line 1:");
    QTest::newRow("up before down") << QStringList() << QByteArray("0 60\n200 100\n")
                                    << QByteArray("line 2:");
    QTest::newRow("zero length") << QStringList() << QByteArray("0 0\n") << QByteArray("line 1:");
    // The second mark starts at 50, before the first has ended at 60.
    QTest::newRow("overlapping") << QStringList() << QByteArray("0 60\n50 100\n") << QByteArray("line 2:");
    QTest::newRow("not finite") << QStringList() << QByteArray("0 inf\n") << QByteArray("line 1:");
    // Marks no hand makes, and times so far out that a millisecond is lost
    // in their rounding: reports of them held null and 1e+303 WPM.
    QTest::newRow("mark of a microsecond") << QStringList{"--report"} << QByteArray("0 60\n100 100.001\n")
                                           << QByteArray("line 2: a mark lasts from 1 ms");
    QTest::newRow("mark of 1e-300 ms") << QStringList{"--report"} << QByteArray("0 1e-300\n")
                                       << QByteArray("line 1: a mark lasts from 1 ms");
    QTest::newRow("mark just under 1 ms")
        << QStringList() << QByteArray("0 0.999\n") << QByteArray("line 1: a mark lasts from 1 ms");
    // 60100.5 - 100 is 60000.5 ms, half a millisecond over the longest mark allowed.
    QTest::newRow("mark over a minute")
        << QStringList() << QByteArray("0 60\n100 60100.5\n") << QByteArray("line 2: a mark lasts");
    // This mark is also far too long, but the message must be about the time range, so that check
    // has to come before the one on length.
    QTest::newRow("times near 1e308")
        << QStringList{"--report"} << QByteArray("0 60\n\n1e308 1.0000000001e308\n")
        << QByteArray("line 3: times must lie within 10^12 ms");
    // The mark lasts 10.5 ms, which is allowed, so only the time range can be the reason for
    // refusal.
    QTest::newRow("down before -10^12") << QStringList() << QByteArray("-1000000000000.5 -999999999990\n")
                                        << QByteArray("line 1: times must lie");
    QTest::newRow("up after 10^12") << QStringList() << QByteArray("999999999990 1000000000000.5\n")
                                    << QByteArray("line 1: times must lie");
    // An error in an option carries no line number; the message goes straight to the option.
    QTest::newRow("bad hint") << QStringList{"--wpm=fast"} << QByteArray("0 60\n") << QByteArray("--wpm");
    QTest::newRow("hint out of range")
        << QStringList{"--wpm=0"} << QByteArray("0 60\n") << QByteArray("--wpm");
    QTest::newRow("unknown option") << QStringList{"--loud"} << QByteArray("0 60\n")
                                    << QByteArray("unknown option");
}

void TestDecodeKeying::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, error);
    const Run run = runCli(QStringList{"decode-keying"} + args, input);
    QCOMPARE(run.exitCode, 2);
    // Even when the first line is good, no part of the text is printed before the error.
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("vantrel-cli: decode-keying: " + error), run.err.constData());
}

QTEST_GUILESS_MAIN(TestDecodeKeying)
#include "tst_decodekeying.moc"
