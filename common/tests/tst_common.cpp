// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafile.h"
#include "memoryguard.h"
#include "numbertext.h"
#include "recordingnotifier.h"
#include "result.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Checks the shared helpers: number parsing and rounding, reading and decoding GBK text, data file
// lookup, the memory guard and the Result type. Tests with many cases take them from a slot ending
// in _data, which Qt Test runs first and whose rows it feeds one by one to the slot of the plain
// name. File tests write real files into a temporary folder of their own, so none depends on
// another's files. Some results are checked against a second route to the same answer: joined
// reading against line reading, and GBK decoding against the system converter.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// The file is closed when `file` goes out of scope, so the bytes are on disk before the caller
// reads them back. A short write counts as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestCommon : public QObject {
    Q_OBJECT

private slots:
    void parseDecimal_data();
    void parseDecimal();
    void roundHalfAwayFromZero_data();
    void roundHalfAwayFromZero();
    void splitAnsiLines_data();
    void splitAnsiLines();
    void readAnsiLines();
    void readAnsiJoined_data();
    void readAnsiJoined();
    void dataFiles();
    void outOfMemory();
    void gbkDecodingMatchesTheConverter();
    void resultKeepsValueOrReason();
};

// The value column matters only where isNumber is true; rejected rows fill it with 0.0 because
// every column needs an entry.
void TestCommon::parseDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");

    QTest::newRow("whole") << "3" << true << 3.0;
    QTest::newRow("blanks around") << " \t3 \t" << true << 3.0;
    QTest::newRow("signs") << "-3" << true << -3.0;
    QTest::newRow("plus") << "+3" << true << 3.0;
    QTest::newRow("trailing point") << "3." << true << 3.0;
    QTest::newRow("leading point") << "-.5" << true << -0.5;
    QTest::newRow("exponent") << "2.5E+1" << true << 25.0;
    QTest::newRow("negative exponent") << "25e-1" << true << 2.5;
    QTest::newRow("leading zeros") << "007" << true << 7.0;
    QTest::newRow("overflows to infinity") << "1e999" << true << kInf;
    QTest::newRow("overflows to minus infinity") << "-1e999" << true << -kInf;
    // The exponent has twenty digits, too many for a 64-bit integer, so a parser that stored it in
    // one would overflow before it saw that the number is huge.
    QTest::newRow("huge exponent") << "1e99999999999999999999" << true << kInf;
    QTest::newRow("underflows to zero") << "1e-999" << true << 0.0;
    // Out of range without an exponent, and with an exponent that points the
    // other way: the magnitude decides, not the exponent's sign.
    QTest::newRow("tiny without exponent") << "0." + QString(400, QLatin1Char('0')) + "1" << true << 0.0;
    // 10^400 times 10^-5 is 10^395, still far above the largest double (about 1.8e308), so the
    // result is infinity despite the negative exponent.
    QTest::newRow("huge with negative exponent")
        << "1" + QString(400, QLatin1Char('0')) + "e-5" << true << kInf;
    // The digits stand for 10^-401; with e+5 that is 10^-396, below the smallest double above
    // zero, so it reads as zero.
    QTest::newRow("tiny with positive exponent")
        << "0." + QString(400, QLatin1Char('0')) + "1e+5" << true << 0.0;
    // Neither part fits a double alone, but together they give 10^(400-398) = 100, so the range
    // may only be judged on the whole number.
    QTest::newRow("long mantissa in range")
        << "1" + QString(400, QLatin1Char('0')) + "e-398" << true << 100.0;

    // Blanks are trimmed at the ends only, so "1 000" fails at its inner blank, while two blanks
    // alone leave nothing to read. A sign, a point or an exponent without digits fails as well.
    for (const char *bad : {"",    "  ",  "+",    "-",     ".",     "-.", "e3",  "1e",        "1e+", "1.2.3",
                            "--3", "+-3", "0x10", "1,000", "1 000", "3a", "inf", "-infinity", "nan", "1e3.5"})
        QTest::newRow(qPrintable(QStringLiteral("not a number: '%1'").arg(bad))) << bad << false << 0.0;
    // Only space and tab count as blanks around a number; a line break does not.
    QTest::newRow("not a number: line break") << "\n3" << false << 0.0;
    QTest::newRow("not a number: full-width digit") << QStringLiteral("３") << false << 0.0;
}

void TestCommon::parseDecimal()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const std::optional<double> parsed = vantrel::parseDecimal(text);
    QCOMPARE(parsed.has_value(), isNumber);
    // An empty optional must not be dereferenced, so rejected rows stop at the check above.
    // QCOMPARE allows doubles a tiny relative difference, and infinities must agree in sign.
    if (isNumber)
        QCOMPARE(*parsed, value);
}

void TestCommon::roundHalfAwayFromZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("2.5") << 2.5 << qint64(3);
    QTest::newRow("-2.5") << -2.5 << qint64(-3);
    QTest::newRow("0.5") << 0.5 << qint64(1);
    QTest::newRow("-0.5") << -0.5 << qint64(-1);
    QTest::newRow("1.5") << 1.5 << qint64(2);
    // This is the largest double below 0.5. Adding 0.5 and cutting off the fraction would give 1,
    // because the sum itself rounds up to 1.0.
    QTest::newRow("below half") << 0.49999999999999994 << qint64(0);
    QTest::newRow("2.4999") << 2.4999 << qint64(2);
    QTest::newRow("-2.6") << -2.6 << qint64(-3);
    // 2^32 + 3: passing through a 32-bit integer on the way would leave 3.
    QTest::newRow("beyond 32 bits") << 4294967299.0 << qint64(4294967299);
    QTest::newRow("huge") << 1e300 << kMax;
    QTest::newRow("minus huge") << -1e300 << kMin;
    QTest::newRow("infinity") << kInf << kMax;
    QTest::newRow("minus infinity") << -kInf << kMin;
    // One more than kMax, so it cannot be converted and must be clamped first.
    QTest::newRow("2^63") << 9223372036854775808.0 << kMax;
    // Doubles just below 2^63 lie 1024 apart, so this is the last one that converts without
    // clamping.
    QTest::newRow("largest double below 2^63") << 9223372036854774784.0 << qint64(9223372036854774784);
    QTest::newRow("-2^63") << -9223372036854775808.0 << kMin;
    // Comparisons with NaN are false, so range checks alone would let it reach a conversion with
    // no defined result.
    QTest::newRow("nan") << std::nan("") << qint64(0);
}

void TestCommon::roundHalfAwayFromZero()
{
    QFETCH(double, value);
    QFETCH(qint64, expected);
    QCOMPARE(vantrel::roundHalfAwayFromZero(value), expected);
}

void TestCommon::splitAnsiLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // An empty text has no lines at all, not one empty line.
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("no break") << "ab" << QStringList{"ab"};
    QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("lone CR") << "a\rb" << QStringList{"a", "b"};
    QTest::newRow("lone LF stays") << "a\nb" << QStringList{"a\nb"};
    // Only CR followed by LF is a pair. In this order the LF belongs to the first line and the CR
    // ends it.
    QTest::newRow("LF CR") << "a\n\rb" << QStringList{"a\n", "b"};
    QTest::newRow("final break adds no line") << "a\r\n" << QStringList{"a"};
    // Reads as CR LF, CR, CR LF: three breaks, each ending an empty line.
    QTest::newRow("empty lines") << "\r\n\r\r\n" << QStringList{"", "", ""};
    QTest::newRow("CR CR LF") << "a\r\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("trailing LF kept") << "a\r\nb\n" << QStringList{"a", "b\n"};
}

void TestCommon::splitAnsiLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(vantrel::splitAnsiLines(text), lines);
}

void TestCommon::readAnsiLines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // "中文" in GBK, then lines broken by CR LF, a lone LF and a lone CR.
    const QString good = dir.filePath("good.txt");
    // The expected lines show each rule once: CR LF and the lone CR split, the lone LF stays
    // inside "ab\ncd", and the final "x" counts without a break.
    QVERIFY(writeFile(good, "\xD6\xD0\xCE\xC4\r\nab\ncd\rx"));
    const vantrel::AnsiLines read = vantrel::readAnsiLines(good);
    QVERIFY(read.ok);
    QCOMPARE(read.lines, (QStringList{QStringLiteral("中文"), "ab\ncd", "x"}));

    // Bytes that are not GBK are replaced, never fatal.
    const QString bad = dir.filePath("bad.txt");
    // 0xFF starts no GBK character, and 0xD6 is a lead byte whose next byte, CR, cannot be a
    // trail. The CR must not be swallowed with it, or the two lines would become one.
    QVERIFY(writeFile(bad, "\xFF\xD6\r\nok"));
    const vantrel::AnsiLines replaced = vantrel::readAnsiLines(bad);
    QVERIFY(replaced.ok);
    QCOMPARE(replaced.lines.size(), 2);
    QVERIFY(replaced.lines.at(0).contains(QChar::ReplacementCharacter));
    QCOMPARE(replaced.lines.at(1), QStringLiteral("ok"));

    // A folder exists but cannot be read as a file, so it must fail in the same way as a missing
    // name, with a reason and no lines.
    for (const QString &unreadable : {dir.filePath("missing.txt"), dir.path()}) {
        const vantrel::AnsiLines failed = vantrel::readAnsiLines(unreadable);
        QVERIFY2(!failed.ok, qPrintable(unreadable));
        QVERIFY(!failed.error.isEmpty());
        QVERIFY(failed.lines.isEmpty());
    }
}

void TestCommon::readAnsiJoined_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // The file is read a megabyte at a time: breaks and characters that
    // straddle a piece's end must come out as if read whole.
    const qsizetype piece = qsizetype(1) << 20;
    // One byte short of a piece, so the next byte appended is the last of the first piece and the
    // one after it opens the second.
    const QByteArray filler(piece - 1, 'x');
    QTest::newRow("line breaks") << QByteArray("\xD6\xD0\xCE\xC4\r\nab\ncd\rx\r\r\n\n");
    QTest::newRow("CR LF across pieces") << filler + "\r\n" + "y";
    // The CR closes the first piece and "y" follows it. The later LF must stay in the text and not
    // be taken for the second half of that CR.
    QTest::newRow("lone CR at a piece's end, LF later") << filler + "\r" + "y\n";
    QTest::newRow("character across pieces") << filler + "\xD6\xD0" + "\r\n";
    // The final 0xD6 waits for a trail byte that never comes, so it is dropped at the end of the
    // file.
    QTest::newRow("invalid and cut-off bytes") << QByteArray("\xFF\xD6\r\nok\xD6");
    QTest::newRow("empty") << QByteArray();
}

// The lines of a file joined with nothing between them, without a string
// per line: exactly the lines that readAnsiLines gives, joined.
void TestCommon::readAnsiJoined()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("table.txt");
    QVERIFY(writeFile(path, bytes));

    const vantrel::AnsiText joined = vantrel::readAnsiJoined(path);
    QVERIFY(joined.ok);
    // Both readers must agree on this file, so a change to the line rule in only one of them fails
    // here.
    QCOMPARE(joined.text, vantrel::readAnsiLines(path).lines.join(QString()));

    QVERIFY(!vantrel::readAnsiJoined(dir.path()).ok);
    QVERIFY(!vantrel::readAnsiJoined(dir.filePath("missing.txt")).ok);
}

void TestCommon::dataFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("千字码.txt");
    QVERIFY(writeFile(file, "x"));
    const QString folder = dir.filePath("发报.txt");
    // A folder with a name like a data file's, to show that the name alone is not enough.
    QVERIFY(QDir(dir.path()).mkdir("发报.txt"));
    const QString link = dir.filePath("link.txt");
    // A link to a regular file must count as the file it points to.
    QVERIFY(QFile::link(file, link));

    QVERIFY(vantrel::dataFileExists(file));
    QVERIFY(vantrel::dataFileExists(link));
    QVERIFY(!vantrel::dataFileExists(folder));
    QVERIFY(!vantrel::dataFileExists(dir.filePath("missing.txt")));

    // The expected folder is canonical too; otherwise the test would fail when the build folder is
    // reached through a link.
    QCOMPARE(vantrel::dataFilePath("a.txt"),
             QDir(QCoreApplication::applicationDirPath()).canonicalPath() + "/a.txt");
}

// The guard turns running out of memory into a message and an empty result,
// and lets every other exception through.
void TestCommon::outOfMemory()
{
    vantrel::RecordingNotifier notifier;
    int runs = 0;
    const auto work = [&] {
        ++runs;
        return QStringLiteral("done");
    };
    {
        // One failure and no passes: the first guarded call fails at its checkpoint, before the
        // work runs, and the second runs normally although the injection is still in scope.
        vantrel::InjectedAllocationFailure failure;
        QCOMPARE(vantrel::withinMemory(notifier, work), QString());
        QCOMPARE(runs, 0);
        QCOMPARE(vantrel::withinMemory(notifier, work), QStringLiteral("done"));
    }
    // Exactly one message, so the second, successful call must have told the user nothing.
    QCOMPARE(
        notifier.messages,
        (QList<vantrel::Message>{{vantrel::MessageIcon::Warning, "错误", vantrel::outOfMemoryMessage()}}));

    // A failure deep inside the work, after it has allocated.
    notifier.messages.clear();
    const QString result = vantrel::withinMemory(notifier, [] {
        QString partial(1000, QLatin1Char('x'));
        throw std::bad_alloc();
        // Not reached, but it gives the lambda its QString return type, which becomes the type of
        // the guard's empty result.
        return partial;
    });
    QVERIFY(result.isEmpty());
    QCOMPARE(notifier.messages.size(), 1);

    // The return type is spelled out because a body that only throws would be deduced as void, and
    // the guard's empty result could not be returned.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, vantrel::withinMemory(notifier, []() -> QString {
                                 throw std::runtime_error("x");
                             }));
}

// Only the runs of non-ASCII bytes go through the converter. Whatever the
// bytes (a trail byte that looks like ASCII, the lone euro byte, invalid and
// cut-off sequences) and wherever a read cuts them, the text must be exactly
// the converter's own.
void TestCommon::gbkDecodingMatchesTheConverter()
{
    // 0x81 0x40 is one character whose trail byte is also ASCII '@', and 0x80 alone is the euro
    // sign. Treating every byte below 0x80 as ASCII would split the pair.
    QCOMPARE(vantrel::decodeGbk("ab\xd6\xd0\x81\x40z\x80\r\n"), QStringLiteral("ab中丂z€\r\n"));

    // A fixed seed makes every run try the same byte strings, so a failure can be repeated.
    quint32 state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so they are dropped before
        // the remainder is taken.
        return state >> 8;
    };
    // 'a', '@' and '~' can be a character by themselves or the trail of a pair; '0', the line
    // breaks and 0x7F cannot be a trail. With lead bytes and 0xFF mixed in, random strings hit
    // valid, invalid and cut-off pairs.
    const char pool[] = {'a',    '0',    '\r',   '\n',   '@',    '~',    '\x7f',
                         '\x80', '\x81', '\xa1', '\xd6', '\xd0', '\xfe', '\xff'};
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        const int length = int(next() % 24);
        for (int i = 0; i < length; ++i)
            bytes.append(pool[next() % sizeof pool]);
        const QString expected = QStringDecoder("GBK").decode(bytes);
        QCOMPARE(vantrel::decodeGbk(bytes), expected);
        // Both ends are included, so an empty first piece and an empty last piece are tried as
        // well.
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            // A new decoder for each cut, because it carries a half-read character from one piece
            // to the next.
            vantrel::GbkDecoder pieces;
            QString joined = pieces.decode(QByteArrayView(bytes).first(cut));
            joined += pieces.decode(QByteArrayView(bytes).sliced(cut));
            QVERIFY2(joined == expected, qPrintable(bytes.toHex(' ') + " cut at " + QByteArray::number(cut)));
        }
    }
}

// A value-or-reason must never let a failure pass as success, even when the
// value type itself converts to bool, nor drop the reason on the way.
void TestCommon::resultKeepsValueOrReason()
{
    // The contained value is false but the operation succeeded; ok() reports the second, never the
    // first.
    const vantrel::Result<bool> no = false;
    QVERIFY(no.ok());
    QCOMPARE(no.value(), false);
    QVERIFY(no.message().isEmpty());

    const vantrel::Result<bool> failed = vantrel::Failure{QStringLiteral("line 3: no tab")};
    QVERIFY(!failed.ok());
    QVERIFY(!failed);
    QCOMPARE(failed.message(), QStringLiteral("line 3: no tab"));

    vantrel::Result<QStringList> list = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QCOMPARE(list->size(), 2);
    // std::move selects the overload that hands out the list by moving it, so `list` must not be
    // read afterwards.
    const QStringList taken = std::move(list).value();
    QCOMPARE(taken, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // Without a Failure a Status means success; there is no value to give.
    const vantrel::Status done;
    QVERIFY(done.ok());
    const vantrel::Status refused = vantrel::Failure{QStringLiteral("device busy")};
    QVERIFY(!refused.ok());
    QCOMPARE(refused.message(), QStringLiteral("device busy"));
}
// Creates a QCoreApplication without a window system, which applicationDirPath() in dataFiles()
// needs.
QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
