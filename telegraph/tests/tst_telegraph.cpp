// SPDX-License-Identifier: GPL-3.0-or-later
#include "qzm.h"
#include "randomtext.h"
#include "recordingnotifier.h"

#include "datafile.h"
#include "memoryguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using vantrel::Message;
using vantrel::MessageIcon;
using vantrel::randomText;
using vantrel::RecordingNotifier;

namespace {

// Checks both telegraph conversions end to end through real table files. A typical test has
// writeTable put GBK bytes into a numbered folder under m_dir, passes that path with a
// RecordingNotifier and a counting reset hook, then compares the returned text, the exact list of
// warnings and the number of resets. Data-driven rows hold results worked out by hand, while
// sameAsPlainSearch compares random cases with two slow reference lookups defined below. The last
// two tests look at the data files delivered with the program instead of fixtures. The fixtures
// rest on a working GBK encoder, which initTestCase checks before anything else runs.
const QString kTableName = QStringLiteral("千字码.txt");
// This text and kUnreadable are spelled out in full, file name included, rather than built by the
// functions the conversions call, so a change of wording there makes the comparisons fail.
const QString kMissing = QStringLiteral("软件所在文件夹不存在文件： 千字码.txt ，请重新下载软件！");
const QString kEmptyInput = QStringLiteral("请输入！");
const QString kBadChar = QStringLiteral("不支持的字符！！");
const QString kBadCode = QStringLiteral("不存在的千字码或格式错误，请检查！！");
const QString kUnreadable = QStringLiteral("无法读取文件： 千字码.txt ，请检查文件是否可读！");

QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    // encode() returns a lazy object that does its work when converted to QByteArray. The return
    // type forces that conversion while the encoder still exists.
    return encoder.encode(text);
}

// The fixture table, one entry a line; its table text is
// "一0001丁0002七0003中0022文2429".
QByteArray standardTable()
{
    // With the line breaks dropped every entry takes five units: 一 stands at 0, 丁 at 5, 七 at 10, 中
    // at 15 and 文 at 20, 25 units in all. The rows below count on these positions, so an entry
    // added or moved changes many expected results.
    return gbk(QStringLiteral("一0001\r\n丁0002\r\n七0003\r\n中0022\r\n文2429\r\n"));
}

// Takes a string rather than a character so that rows can pass literals as well as a lone half of
// a surrogate pair.
QString charMarker(const QString &c)
{
    return QStringLiteral("【此字符不支持转换：") + c + QStringLiteral("】");
}

// Codes longer than 32 units are cut in their marker.
QString codeMarker(QStringView code)
{
    QString shown;
    if (code.size() <= 32) {
        shown = code.toString();
    } else {
        // If the 32nd unit opens a surrogate pair, the cut moves one unit forward so that the pair
        // is not split: 31 digits followed by an emoji show the 31 digits only.
        const qsizetype cut = code.at(31).isHighSurrogate() ? 31 : 32;
        shown = code.first(cut).toString() + QStringLiteral("…");
    }
    return QStringLiteral("【无效千字码：") + shown + QStringLiteral("】");
}

// One identical warning per failed item, since the conversions report each item separately. A
// count of 0 gives an empty list, so comparing with it also proves that nothing was reported.
QList<Message> warnings(qsizetype count, const QString &text)
{
    return QList<Message>(count, Message{MessageIcon::Warning, QStringLiteral("错误"), text});
}

// An empty array still creates the file and counts as success, 0 bytes written of 0, which the
// "empty table" rows depend on.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The lookups as a first-occurrence search would do them, one plain search
// per item, with the same reading of the cases left open.
QString plainChineseToTelegraph(const QString &table, const QString &text, qsizetype &boxes)
{
    // A reference that searches from the start for each character, slow but simple enough to check
    // by eye. It adds to boxes without clearing it, so the caller must set it to 0 first.
    QString out;
    for (const QChar c : text) {
        const qsizetype p = table.indexOf(c);
        if (p < 0) {
            ++boxes;
            out += charMarker(QString(c));
        } else {
            // mid() gives whatever is left when fewer than four units follow, down to nothing
            // after the last one, and the space is added regardless.
            out += table.mid(p + 1, 4) + QLatin1Char(' ');
        }
    }
    return out;
}

QString plainTelegraphToChinese(const QString &table, QString codes, qsizetype &boxes)
{
    // A reference that eats the input from the front, where the real code moves an index. Both
    // must agree on when a step exists (four units left), how far it moves (five) and where its
    // code ends (the first space).
    QString out;
    if (!codes.endsWith(QLatin1Char(' ')))
        codes += QLatin1Char(' ');
    while (codes.size() >= 4) {
        const QString code = codes.left(codes.indexOf(QLatin1Char(' ')));
        // An empty code would be "found" at 0 by indexOf, so it is ruled out by hand. Position 0
        // fails the next test too, because no character stands before it; "0022" is found at 16
        // and yields the 中 at 15.
        const qsizetype a = code.isEmpty() ? -1 : table.indexOf(code);
        if (a > 0) {
            out += table.at(a - 1);
        } else {
            out += codeMarker(code);
            ++boxes;
        }
        // Four or five units left mean this was the last step. From six on, removing five leaves
        // at least the closing space, so the search for a space above always succeeds.
        if (codes.size() < 6)
            break;
        codes.remove(0, 5);
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared, initTestCase first, and calls a slot once
// per row of the slot with the same name plus _data. The tests share only the temporary folder and
// its counter.
class TestTelegraph : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void chineseToTelegraph_data();
    void chineseToTelegraph();
    void telegraphToChinese_data();
    void telegraphToChinese();
    void roundTrip();
    void emptyInput();
    void missingTable_data();
    void missingTable();
    void unreadableTable_data();
    void unreadableTable();
    void invalidGbkBytes();
    void sameAsPlainSearch();
    void longInputs();
    void outOfMemory();
    void shippedTable();
    void shippedPracticeFile();

private:
    QString writeTable(const QByteArray &bytes);
    QTemporaryDir m_dir;
    // Goes up for every folder name handed out, also by the tests that build a path themselves, so
    // no test meets a table left by another.
    int m_tables = 0;
};

void TestTelegraph::initTestCase()
{
    // A failure here ends the run before any other test, instead of letting each fail on a bad
    // path or wrongly encoded bytes.
    QVERIFY(m_dir.isValid());
    QVERIFY2(QStringEncoder("GBK").isValid(), "the fixtures need a GBK encoder");
}

// Each table goes into a folder of its own, under the name the program uses.
QString TestTelegraph::writeTable(const QByteArray &bytes)
{
    // Failure is reported as an empty path, because a check macro could not return from a function
    // with a result. Callers must test the path before using it.
    const QString folder = m_dir.filePath(QString::number(++m_tables));
    if (!QDir().mkpath(folder))
        return {};
    const QString path = folder + QLatin1Char('/') + kTableName;
    return writeFile(path, bytes) ? path : QString();
}

void TestTelegraph::chineseToTelegraph_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("unsupported");

    const QByteArray standard = standardTable();
    QTest::newRow("characters") << standard << "中文一"
                                << "0022 2429 0001 " << 0;
    QTest::newRow("unsupported between") << standard << "中X文"
                                         << "0022 " + charMarker("X") + "2429 " << 1;
    // Line breaks are removed when the table is joined and this table holds no space, so all three
    // are missing: three markers and three warnings.
    QTest::newRow("spaces and line breaks are looked up")
        << standard << "中 \r\n"
        << "0022 " + charMarker(" ") + charMarker("\r") + charMarker("\n") << 3;
    // The first 0 of the table stands at 1, inside the code of 一. The four units after it, 2 to 5,
    // are "001" and the 丁 of the next entry.
    QTest::newRow("digit yields the rest of its code") << standard << "0"
                                                       << "001丁 " << 0;
    // 4 is first met at 22, with only "29" after it. 9 is the last unit, at 24, so nothing follows
    // and only its space is written, hence two spaces at the end.
    QTest::newRow("near the end of the table") << standard << "49"
                                               << "29  " << 0;
    QTest::newRow("first entry of the table") << standard << "一"
                                              << "0001 " << 0;
    QTest::newRow("empty table") << QByteArray() << "中a" << charMarker("中") + charMarker("a") << 2;
    // Lines: "甲\n1234", "乙56", "78丙9999", "乙0000"; a lone LF stays in its
    // line, a lone CR ends one, an entry may be split, the first 乙 wins.
    QTest::newRow("line rule and repeated character")
        << gbk("甲\n1234\r\n乙56\r78丙9999\r乙0000") << "甲乙丙\n\r"
        << "\n123 5678 9999 1234 " + charMarker("\r") << 1;
    // The lookup goes by code unit, so one emoji counts as two unsupported items, each marker
    // holding half of the surrogate pair.
    QTest::newRow("outside the basic plane")
        << standard << "中😀"
        << "0022 " + charMarker(QString(QChar(0xD83D))) + charMarker(QString(QChar(0xDE00))) << 2;
}

void TestTelegraph::chineseToTelegraph()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(int, unsupported);

    const QString path = writeTable(table);
    QVERIFY(!path.isEmpty());
    RecordingNotifier notifier;
    int resets = 0;
    QCOMPARE(qzm::ChineseToTelegraph(input, path, notifier, [&] { ++resets; }), expected);
    QCOMPARE(notifier.messages, warnings(unsupported, kBadChar));
    // The hook belongs to empty input alone; unsupported characters must not trigger it.
    QCOMPARE(resets, 0);
}

void TestTelegraph::telegraphToChinese_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("invalid");

    const QByteArray standard = standardTable();
    QTest::newRow("codes") << standard << "0022 2429 0001"
                           << "中文一" << 0;
    QTest::newRow("codes with last space") << standard << "0022 2429 0001 "
                                           << "中文一" << 0;
    // With the space added these are two units, under the four a step needs. The result is empty
    // without any warning, as the input itself was not empty.
    QTest::newRow("one unit") << standard << "1"
                              << "" << 0;
    QTest::newRow("one unit and space") << standard << "1 "
                                        << "" << 0;
    QTest::newRow("two units and space") << standard << "12 "
                                         << "" << 0;
    // Three units again give no step. A fourth space would make one step with an empty code, and
    // so a marker.
    QTest::newRow("only spaces") << standard << "   "
                                 << "" << 0;
    // The first step leaves "29" and the added space, three units, which are dropped without a
    // warning.
    QTest::newRow("short final piece dropped") << standard << "0022 29"
                                               << "中" << 0;
    // "002" first stands inside 0002, after a 0.
    QTest::newRow("three-digit final piece") << standard << "0022 002"
                                             << "中0" << 0;
    // The second step starts at 5, past the first 0 of "0022", and reads "022". That stands at 17
    // in the table, so the result is the 0 before it.
    QTest::newRow("three-digit codes") << standard << "002 0022"
                                       << "00" << 0;
    QTest::newRow("unknown code") << standard << "9999 0022" << codeMarker(u"9999") + "中" << 1;
    // The long code is read whole; the next step starts inside it, at "29".
    QTest::newRow("long code shifts the next step")
        << standard << "0022429 0001" << codeMarker(u"0022429") + "4" << 1;
    // Only a space ends a code. The first one therefore spans both lines, and the step five units
    // on lands on the line feed.
    QTest::newRow("codes on two lines")
        << standard << "0022\r\n2429" << codeMarker(u"0022\r\n2429") + codeMarker(u"\n2429") << 2;
    QTest::newRow("code at the start of the table") << standard << "一000" << codeMarker(u"一000") << 1;
    QTest::newRow("short code at the start of the table")
        << standard << "一0   0022" << codeMarker(u"一0") + "中" << 1;
    // The step at 0 reads an empty code. The next starts at 5, on the added space, with one unit
    // left, so "0022" is never read.
    QTest::newRow("leading space") << standard << " 0022" << codeMarker(u"") << 1;
    // The second step starts on the second space and reads an empty code, then skips "2429" as it
    // moves on five units.
    QTest::newRow("two spaces after a code") << standard << "0022  2429"
                                             << "中" + codeMarker(u"") << 1;
    // The four spaces after the first step are just enough for one more, with an empty code. One
    // trailing space fewer and there would be no marker.
    QTest::newRow("five trailing spaces") << standard << "0022     "
                                          << "中" + codeMarker(u"") << 1;
    QTest::newRow("empty table") << QByteArray() << "0022 1" << codeMarker(u"0022") << 1;
    QTest::newRow("code listed twice") << gbk("甲1234\r\n乙1234") << "1234"
                                       << "甲" << 0;
    QTest::newRow("lone LF in the table") << gbk("甲\n1234\r\n乙5678") << "\n123 5678"
                                          << "甲乙" << 0;

    // Forty digits without a space: eight steps, each code running to the end.
    const QString digits = QStringLiteral("1234567890").repeated(4);
    // The codes are 40, 35, 30 and so on down to 5 units long, so only the first two exceed 32 and
    // are cut.
    QString markers;
    for (int p = 0; p < 40; p += 5)
        markers += codeMarker(QStringView(digits).sliced(p));
    QTest::newRow("long codes cut in their markers") << standard << digits << markers << 8;
}

void TestTelegraph::telegraphToChinese()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(int, invalid);

    const QString path = writeTable(table);
    QVERIFY(!path.isEmpty());
    RecordingNotifier notifier;
    int resets = 0;
    QCOMPARE(qzm::TelegraphToChinese(input, path, notifier, [&] { ++resets; }), expected);
    QCOMPARE(notifier.messages, warnings(invalid, kBadCode));
    QCOMPARE(resets, 0);
}

void TestTelegraph::roundTrip()
{
    const QString path = writeTable(standardTable());
    QVERIFY(!path.isEmpty());
    RecordingNotifier notifier;
    const QString text = QStringLiteral("中文一丁七文中");
    const QString codes = qzm::ChineseToTelegraph(text, path, notifier);
    QCOMPARE(codes, QStringLiteral("0022 2429 0001 0002 0003 2429 0022 "));
    QCOMPARE(qzm::TelegraphToChinese(codes, path, notifier), text);
    // Without its closing space the list must read the same, since the conversion adds one when it
    // is absent.
    QCOMPARE(qzm::TelegraphToChinese(codes.chopped(1), path, notifier), text);
    QVERIFY(notifier.messages.isEmpty());
}

void TestTelegraph::emptyInput()
{
    // The table has to exist even here: it is looked for before the input is checked, and a
    // missing one would give a different message.
    const QString path = writeTable(standardTable());
    QVERIFY(!path.isEmpty());
    for (const bool toCodes : {true, false}) {
        RecordingNotifier notifier;
        int resets = 0;
        const auto reset = [&] { ++resets; };
        const QString result = toCodes ? qzm::ChineseToTelegraph(QString(), path, notifier, reset)
                                       : qzm::TelegraphToChinese(QString(), path, notifier, reset);
        QVERIFY(result.isEmpty());
        QCOMPARE(notifier.messages, warnings(1, kEmptyInput));
        QCOMPARE(resets, 1);

        // Without a window there is no hook to run.
        notifier.messages.clear();
        // The default hook is an empty std::function, which would throw if called, so the
        // conversion has to test it first.
        QVERIFY(qzm::ChineseToTelegraph(QString(), path, notifier).isEmpty());
        QCOMPARE(notifier.messages, warnings(1, kEmptyInput));
    }
}

void TestTelegraph::missingTable_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("no such file") << false;
    QTest::newRow("a folder of that name") << true;
}

void TestTelegraph::missingTable()
{
    QFETCH(bool, folder);
    // Only the path is made, not its folder. The second row then creates a directory under the
    // table's own name, which must count as missing too.
    const QString path = m_dir.filePath(QString::number(++m_tables)) + QLatin1Char('/') + kTableName;
    if (folder)
        QVERIFY(QDir().mkpath(path));

    // The input is not looked at, so an empty one neither asks for input nor
    // resets the prompts.
    for (const QString &input : {QStringLiteral("中"), QString()}) {
        RecordingNotifier notifier;
        int resets = 0;
        const auto reset = [&] { ++resets; };
        QVERIFY(qzm::ChineseToTelegraph(input, path, notifier, reset).isEmpty());
        QVERIFY(qzm::TelegraphToChinese(input, path, notifier, reset).isEmpty());
        // One notifier serves both conversions, hence two messages for each input.
        QCOMPARE(notifier.messages, warnings(2, kMissing));
        QCOMPARE(resets, 0);
    }
}

void TestTelegraph::unreadableTable_data()
{
    QTest::addColumn<bool>("noPermission");
    QTest::newRow("no read permission") << true;
    // An existing regular file whose reading fails even for root: this
    // process's own memory, read from address 0.
    QTest::newRow("read error") << false;
}

void TestTelegraph::unreadableTable()
{
    QFETCH(bool, noPermission);
    const QString folder = m_dir.filePath(QString::number(++m_tables));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + kTableName;
    if (noPermission) {
        QVERIFY(writeFile(path, standardTable()));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QFile probe(path);
        // Permissions do not stop a privileged user such as root. The probe finds that out and
        // skips the row rather than failing it.
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files regardless of their permissions");
    } else {
        if (!QFileInfo(QStringLiteral("/proc/self/mem")).isFile())
            QSKIP("no /proc/self/mem here");
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
        // Confirms that reading through the link really fails; otherwise the checks below would
        // prove nothing about read errors.
        QVERIFY(!vantrel::readAnsiLines(path).ok);
    }

    RecordingNotifier notifier;
    int resets = 0;
    const auto reset = [&] { ++resets; };
    QVERIFY(qzm::ChineseToTelegraph(QStringLiteral("中"), path, notifier, reset).isEmpty());
    QVERIFY(qzm::TelegraphToChinese(QStringLiteral("0022"), path, notifier, reset).isEmpty());
    // The message takes the file name from the path it was given, so the link is reported under
    // its own name and not its target's.
    QCOMPARE(notifier.messages, warnings(2, kUnreadable));
    QCOMPARE(resets, 0);
}

void TestTelegraph::invalidGbkBytes()
{
    // A lead byte cut short by a line break, a byte no GBK character starts
    // with, and a lead byte cut short by the end of the file.
    const QByteArray bytes = gbk("甲1111") + "\x81\r\n" + gbk("乙2222") + "\xFF" + gbk("丙3333") + "\xA1";
    const QString path = writeTable(bytes);
    QVERIFY(!path.isEmpty());
    RecordingNotifier notifier;
    QCOMPARE(qzm::ChineseToTelegraph(QStringLiteral("甲乙丙"), path, notifier),
             QStringLiteral("1111 2222 3333 "));
    QCOMPARE(qzm::TelegraphToChinese(QStringLiteral("1111 2222 3333"), path, notifier),
             QStringLiteral("甲乙丙"));
    QVERIFY(notifier.messages.isEmpty());

    // The cut-short lead byte reads as a replacement character, which
    // converts like any other.
    const QString replaced = qzm::ChineseToTelegraph(QString(QChar(0xFFFD)), path, notifier);
    QCOMPARE(replaced, QStringLiteral("乙222 "));
}

// Random tables and inputs over a few units, so that codes of every length
// are found, missed, met at the start of the table and cut by line breaks.
void TestTelegraph::sameAsPlainSearch()
{
    // The seed is fixed, so every run draws the same cases and a reported round can be repeated.
    QRandomGenerator random(20240613);
    // No carriage return here: the reader would treat it as a line end and drop it, and the table
    // text would no longer equal the string handed to the reference lookups. A lone line feed
    // stays in its line.
    const QStringList tableUnits{"甲", "乙", "0", "1", "1", "1", "2", " ", "\n"};
    const QStringList codeUnits{"0", "1", "2", "1", "1", "1", " ", " ", "甲", "\r", "\n", "😀"};
    const QStringList runUnits{"0", "1", "1", "1", "2", "甲", "乙", " "};
    for (int round = 0; round < 400; ++round) {
        const QString table = randomText(random, tableUnits, 120);
        const QString path = writeTable(gbk(table));
        QVERIFY(!path.isEmpty());

        // Every fourth input is a long run where spaces are rare.
        const QString codes = round % 4 == 3
            ? randomText(random, runUnits, 30).repeated(1 + random.bounded(8))
            : randomText(random, codeUnits, 60);
        // 丁 and the carriage return never occur in the table, so unsupported characters turn up as
        // well.
        const QString text = randomText(random, tableUnits + QStringList{"丁", "\r"}, 30);
        // Empty input gets the request for input instead of a conversion, which the reference
        // lookups do not model.
        if (codes.isEmpty() || text.isEmpty())
            continue;

        const QString context = QStringLiteral("round %1, table \"%2\", codes \"%3\", text \"%4\"")
                                    .arg(round)
                                    .arg(table, codes, text);
        qsizetype boxes = 0;
        RecordingNotifier notifier;
        QString expected = plainTelegraphToChinese(table, codes, boxes);
        QVERIFY2(qzm::TelegraphToChinese(codes, path, notifier) == expected, qPrintable(context));
        QVERIFY2(notifier.messages == warnings(boxes, kBadCode), qPrintable(context));

        // The reference lookups only add to the count and the notifier keeps its messages, so both
        // must be cleared before the second direction.
        boxes = 0;
        notifier.messages.clear();
        expected = plainChineseToTelegraph(table, text, boxes);
        QVERIFY2(qzm::ChineseToTelegraph(text, path, notifier) == expected, qPrintable(context));
        QVERIFY2(notifier.messages == warnings(boxes, kBadChar), qPrintable(context));
    }
}

// Beyond 32,767 code units the same rules hold.
void TestTelegraph::longInputs()
{
    const QString path = writeTable(standardTable());
    QVERIFY(!path.isEmpty());
    RecordingNotifier notifier;

    QCOMPARE(qzm::ChineseToTelegraph(QStringLiteral("中文").repeated(20000), path, notifier),
             QStringLiteral("0022 2429 ").repeated(20000));
    QCOMPARE(qzm::TelegraphToChinese(QStringLiteral("0022 2429 ").repeated(10000), path, notifier),
             QStringLiteral("中文").repeated(10000));
    QVERIFY(notifier.messages.isEmpty());

    // 100,000 digits without a space: 20,000 codes, each running to the end.
    const QString run = QStringLiteral("1234567890").repeated(10000);
    QString expected;
    for (qsizetype p = 0; p < run.size(); p += 5)
        expected += codeMarker(QStringView(run).sliced(p));
    // The codes are 100,000, 99,995 and so on down to 5 units long. Echoed whole they would come
    // to about a thousand million units; cut, each marker shows at most 32 and the ellipsis.
    QCOMPARE(qzm::TelegraphToChinese(run, path, notifier), expected);
    QCOMPARE(notifier.messages.size(), 20000);
}

// Running out of memory is a refusal with its own message: nothing is reset
// and no item is reported.
void TestTelegraph::outOfMemory()
{
    const QString path = writeTable(standardTable());
    QVERIFY(!path.isEmpty());
    RecordingNotifier notifier;
    int resets = 0;
    const auto reset = [&] { ++resets; };
    vantrel::InjectedAllocationFailure failure(2);
    // Both inputs mix a good item with a bad one, so a conversion that got partway would betray
    // itself by leftover text or by a warning about the item.
    QVERIFY(qzm::ChineseToTelegraph(QStringLiteral("中X"), path, notifier, reset).isEmpty());
    QVERIFY(qzm::TelegraphToChinese(QStringLiteral("0022 9999"), path, notifier, reset).isEmpty());
    QCOMPARE(notifier.messages, warnings(2, vantrel::outOfMemoryMessage()));
    QCOMPARE(resets, 0);
}

void TestTelegraph::shippedTable()
{
    const QString path = qzm::defaultTablePath();
    QVERIFY2(vantrel::dataFileExists(path), qPrintable(path));
    const vantrel::AnsiLines file = vantrel::readAnsiLines(path);
    QVERIFY(file.ok);
    QCOMPARE(file.lines.size(), 7076);

    // One entry a line, a character then four digits, in ascending code order.
    static const QRegularExpression entry(QStringLiteral("^\\p{Han}[0-9]{4}$"));
    QString previous;
    for (const QString &line : file.lines) {
        QVERIFY2(entry.match(line).hasMatch(), qPrintable(line));
        // All codes have four digits, so comparing them as text is comparing them as numbers.
        // Strictly greater also rules out a code listed twice. The first line passes because
        // previous starts empty.
        QVERIFY2(line.mid(1) > previous, qPrintable(line));
        previous = line.mid(1);
    }

    RecordingNotifier notifier;
    const QString text = QStringLiteral("中文电码一");
    const QString codes = QStringLiteral("0022 2429 7193 4316 0001 ");
    QCOMPARE(qzm::ChineseToTelegraph(text, path, notifier), codes);
    QCOMPARE(qzm::TelegraphToChinese(codes, path, notifier), text);
    QVERIFY(notifier.messages.isEmpty());
}

void TestTelegraph::shippedPracticeFile()
{
    const QString path = vantrel::dataFilePath(QStringLiteral("发报.txt"));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    // The raw bytes are checked first, because reading by lines removes the line ends this test is
    // about.
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n")); // no lone LF
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n")); // no lone CR

    const vantrel::AnsiLines lines = vantrel::readAnsiLines(path);
    QVERIFY(lines.ok);
    QVERIFY(!lines.lines.isEmpty());
    QVERIFY(lines.lines.size() <= 50);
    // Words of small letters and digits with single spaces between them. An empty line, a space at
    // either end or a double space fails.
    static const QRegularExpression message(QStringLiteral("^[a-z0-9]+( [a-z0-9]+)*$"));
    for (const QString &line : lines.lines)
        QVERIFY2(message.match(line).hasMatch(), qPrintable(line));
}

QTEST_GUILESS_MAIN(TestTelegraph)
#include "tst_telegraph.moc"
