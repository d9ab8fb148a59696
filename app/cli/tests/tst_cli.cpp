// SPDX-License-Identifier: GPL-3.0-or-later
#include "clitestsupport.h"

#include <QTemporaryDir>

#include <QTest>
#include <algorithm>

namespace {

// Runs the built program on small inputs and compares its standard output, standard error and exit
// status with what each data row expects. Qt Test calls initTestCase first, which writes the code
// table that the telegraph rows name in their arguments. It then calls each _data function before
// its test and runs the test once per row. The exit statuses tell three cases apart: 0 for done, 1
// for a refusal or a failure, 2 for a usage error.
QByteArray utf8(const char *text)
{
    // Reads up to the first NUL, so the row that has a NUL in its text builds its QByteArray with
    // an explicit length instead.
    return QByteArray(text);
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void operations_data();
    void operations();
    void usageErrors_data();
    void usageErrors();
    void help();
    void failedOutput_data();
    void failedOutput();

private:
    // Removed with its files when the test object goes, so the table and the WAV file written here
    // last for the whole run.
    QTemporaryDir m_dir;
    // Set by initTestCase; the data functions read it only after that.
    QString m_table;
};

void TestCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A two-entry code table in GBK: "中0022文2429".
    m_table = m_dir.filePath(QStringLiteral("table.txt"));
    QFile table(m_table);
    QVERIFY(table.open(QIODevice::WriteOnly));
    // The literals are split because a hex escape takes in every hex digit that follows: "\xD0"
    // and "0022" in one piece would be read as a single, too large escape. The file is flushed and
    // closed when `table` goes out of scope, before a test starts the program.
    table.write("\xD6\xD0"
                "0022\r\n"
                "\xCE\xC4"
                "2429\r\n");
}

void TestCli::operations_data()
{
    // The columns must match operations() in name and type, and each row fills them in this order.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("exitCode");

    const QStringList encode{"morse", "encode"}, decode{"morse", "decode"};
    // The space between the words comes out as "/", and the last letter keeps a space after it.
    QTest::newRow("example") << encode << utf8("sos sos") << utf8("... --- .../... --- ... ") << QByteArray()
                             << 0;
    QTest::newRow("final newline is part of the text")
        << encode << utf8("e\n") << utf8(". [此字符不支持转换: \n] ") << QByteArray() << 0;
    // Only the space splits the code, so the second token is "---" plus the newline, which is no
    // known code and is shown as an error with the newline inside.
    QTest::newRow("decode keeps the newline in its token")
        << decode << utf8("... ---\n") << utf8("s[错误电码: ---\n]") << QByteArray() << 0;
    // The short form of 1 is dot dash, here "didah". The | in the text comes out as "/", and the
    // closing space stays a space although --separator was changed.
    QTest::newRow("all options") << QStringList{"morse",      "encode",        "--dot=di",
                                                "--dash=dah", "--separator=|", "--short-digits"}
                                 << utf8("1|e") << utf8("didah/di ") << QByteArray() << 0;
    // If the first --dot counted, the dots in the input would not match.
    QTest::newRow("last option wins") << QStringList{"morse", "decode", "--dot=x", "--dot=."} << utf8(". .")
                                      << utf8("ee") << QByteArray() << 0;
    // The letter e is a single dot, so with an empty dot just the closing space is left. Decoding
    // refuses the same option in the next row.
    QTest::newRow("empty option value accepted")
        << QStringList{"morse", "encode", "--dot="} << utf8("e") << utf8(" ") << QByteArray() << 0;
    QTest::newRow("empty option value refused")
        << QStringList{"morse", "decode", "--dot="} << utf8("...") << QByteArray()
        << utf8("错误: 请输入电码与点，划，间隔符！\n") << 1;
    QTest::newRow("refusal keeps trailing spaces")
        << encode << QByteArray() << QByteArray() << utf8("提示: 请输入！         \n") << 1;
    QTest::newRow("symbols not in code")
        << decode << utf8("abc") << QByteArray()
        << utf8("错误: 您设置的点与划与您输入的电码不搭配，请重新输入搭配好的电码！\n") << 1;

    // The ten bytes are a, NUL, two characters of three bytes each, CR and LF. Characters are
    // turned round, not bytes, so each group of three stays in order.
    QTest::newRow("reverse multi-byte and NUL")
        << QStringList{"cipher", "reverse"} << QByteArray("a\0摩尔\r\n", 10) << QByteArray("\n\r尔摩\0a", 10)
        << QByteArray() << 0;
    // Encrypting moves the first three letters to the end. Decrypting goes the other way: a count
    // of 1 brings the last letter to the front.
    QTest::newRow("shift-encrypt") << QStringList{"cipher", "shift-encrypt", "3"} << utf8("abcde")
                                   << utf8("deabc") << QByteArray() << 0;
    // The word starts with a dash but must reach the operation as its count and not be taken for
    // an option. The text comes back unchanged.
    QTest::newRow("negative count taken as a count") << QStringList{"cipher", "shift-decrypt", "-3"}
                                                     << utf8("abcde") << utf8("abcde") << QByteArray() << 0;
    QTest::newRow("count after --") << QStringList{"cipher", "shift-decrypt", "--", " 1 "} << utf8("abcde")
                                    << utf8("eabcd") << QByteArray() << 0;
    // A count that is present but no number is refused with status 1, while a missing count is a
    // usage error with status 2.
    QTest::newRow("bad count") << QStringList{"cipher", "shift-encrypt", "three"} << utf8("abc")
                               << QByteArray() << utf8("错误: 请输入移动位数！\n") << 1;
    // The letters are taken in steps of three: positions 0 and 3, then 1 and 4, then 2.
    QTest::newRow("rail-encrypt") << QStringList{"cipher", "rail-encrypt"} << utf8("abcde") << utf8("adbec")
                                  << QByteArray() << 0;
    QTest::newRow("rail-decrypt of nothing is no refusal")
        << QStringList{"cipher", "rail-decrypt"} << QByteArray() << QByteArray() << QByteArray() << 0;
    QTest::newRow("vigenere-encrypt") << QStringList{"cipher", "vigenere-encrypt", "lemon"} << utf8("attack")
                                      << utf8("lxfop") << QByteArray() << 0;
    QTest::newRow("vigenere-decrypt takes the key first")
        << QStringList{"cipher", "vigenere-decrypt", "lemon"} << utf8("lxfopv") << utf8("attac")
        << QByteArray() << 0;
    QTest::newRow("empty key") << QStringList{"cipher", "vigenere-decrypt", ""} << utf8("abc") << QByteArray()
                               << utf8("提示: 请输入！      \n") << 1;
    // No output alone does not make a refusal: the status stays 0 and standard error stays empty.
    QTest::newRow("empty result without message") << QStringList{"cipher", "vigenere-encrypt", "abc"}
                                                  << utf8("123") << QByteArray() << QByteArray() << 0;

    // The table knows just two characters, so the x in a row below is sure to be unsupported.
    const QString table = QStringLiteral("--table=") + m_table;
    QTest::newRow("telegraph encode") << QStringList{"telegraph", "encode", table} << utf8("中文")
                                      << utf8("0022 2429 ") << QByteArray() << 0;
    QTest::newRow("telegraph decode") << QStringList{"telegraph", "decode", table} << utf8("0022 2429")
                                      << utf8("中文") << QByteArray() << 0;
    // A message with a result: not a refusal.
    QTest::newRow("telegraph per-item message")
        << QStringList{"telegraph", "encode", table} << utf8("中x") << utf8("0022 【此字符不支持转换：x】")
        << utf8("错误: 不支持的字符！！\n") << 0;
    // Two digits are too few for a four-digit group: nothing comes out, and that is no error.
    QTest::newRow("telegraph decode too short")
        << QStringList{"telegraph", "decode", table} << utf8("12") << QByteArray() << QByteArray() << 0;
    // A table the user named is named in the message; downloading the
    // program again would not bring it back.
    for (const QString &table : {m_dir.filePath("missing.txt"), m_dir.path(), QStringLiteral("/dev/null")}) {
        // The path goes into the row name to tell the three rows apart. A missing file, a
        // directory and a device must all give the same message. Inside the loop `table` is the
        // bare path and hides the option string above.
        QTest::addRow("telegraph table %s", qPrintable(table))
            << QStringList{"telegraph", "decode", "--table=" + table} << utf8("0022") << QByteArray()
            << QByteArray("错误: 找不到文件： " + table.toUtf8()
                          + " （不存在，或不是普通文件），请检查文件名！\n")
            << 1;
    }

    // Bytes that are not UTF-8 are replaced and counted, and the operation
    // still runs: an overlong form, a stray continuation byte, a surrogate, a
    // sequence cut short and one past U+10FFFF.
    const QByteArray invalid("a\xC0\xAF"
                             "b\x80"
                             "\xED\xA0\x80"
                             "\xE4\xB8"
                             "\xF4\x90\x80\x80"
                             "\xE4\xB8\xAD");
    // The expected text comes from Qt's own decoding. Reversing it by code units is sound because
    // it has no character beyond the BMP. The invalid bytes add up to 2 + 1 + 3 + 2 + 4 = 12, the
    // number in the message, while a, b and the last character survive.
    QString reversed = QString::fromUtf8(invalid);
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("invalid UTF-8")
        << QStringList{"cipher", "reverse"} << invalid << reversed.toUtf8()
        << utf8("vantrel-cli: standard input is not all UTF-8: 12 byte(s) replaced by U+FFFD\n") << 0;
    // One character each of one, two, three and four bytes. A shift by 0 must leave them as they
    // are and count nothing as replaced.
    QTest::newRow("valid UTF-8 of every length")
        << QStringList{"cipher", "shift-encrypt", "0"} << utf8("a\u00e9\u4e2d\U0001F600")
        << utf8("a\u00e9\u4e2d\U0001F600") << QByteArray() << 0;
}

void TestCli::operations()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, exitCode);

    // The comparisons are exact, down to trailing spaces. A failed QCOMPARE ends the test, so a
    // wrong text is reported before a wrong status.
    const Run run = runCli(args, input);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{"semaphore"};
    QTest::newRow("no operation") << QStringList{"morse"};
    QTest::newRow("unknown operation") << QStringList{"cipher", "rot13"};
    QTest::newRow("option without value") << QStringList{"morse", "encode", "--dot"};
    QTest::newRow("unknown option") << QStringList{"morse", "decode", "--space=x"};
    QTest::newRow("stray argument") << QStringList{"morse", "encode", "sos"};
    QTest::newRow("missing count") << QStringList{"cipher", "shift-encrypt"};
    QTest::newRow("two counts") << QStringList{"cipher", "shift-decrypt", "1", "2"};
    QTest::newRow("missing key") << QStringList{"cipher", "vigenere-encrypt"};
    QTest::newRow("argument to reverse") << QStringList{"cipher", "reverse", "x"};
    // A misspelt option must be refused, not ignored in favour of the default table.
    QTest::newRow("unknown telegraph option") << QStringList{"telegraph", "encode", "--tabel=x"};
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, args);
    // The input would be fine for encoding, so the arguments are the only fault.
    const Run run = runCli(args, "sos");
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith("vantrel-cli: "), run.err.constData());
}

void TestCli::help()
{
    const Run run = runCli({"--help"}, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.isEmpty());
    // Looks for fragments, so that the wording around them can change without breaking the test.
    for (const char *part :
         {"morse encode|decode", "--dot=T", "--dash=T", "--separator=T", "--short-digits",
          "cipher reverse|rail-encrypt|rail-decrypt", "shift-encrypt|shift-decrypt COUNT",
          "vigenere-encrypt|vigenere-decrypt KEY", "telegraph encode|decode [--table=FILE]",
          "vantrel-cli key", "--wav=-", "vantrel-cli decode-keying", "Exit status:\n  0  done", "\n  1  ",
          "\n  2  usage error"})
        QVERIFY2(run.out.contains(part), part);
}

void TestCli::failedOutput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("text command") << QStringList{"morse", "encode"};
    QTest::newRow("help") << QStringList{"--help"};
    // The WAV goes to a real file here, so the symbols are what meets the full disk. In the next
    // row it is the WAV itself.
    QTest::newRow("key, symbols") << QStringList{"key", "--wav=" + m_dir.filePath("full.wav"), "e"};
    QTest::newRow("key, WAV stream") << QStringList{"key", "--wav=-", "e"};
}

// A full disk behind standard output is a failure, said on standard error.
void TestCli::failedOutput()
{
    QFETCH(QStringList, args);
    // The device is not there on every platform, and without it there is no full disk to test
    // against.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    // Every write to this device fails for lack of space. Standard output is redirected, so
    // run.out stays empty and only the status and standard error are checked.
    const Run run = runCli(args, "sos", QStringLiteral("/dev/full"));
    QCOMPARE(run.exitCode, 1);
    // Compares only the end, which leaves room for lines written before the failure.
    QVERIFY2(run.err.endsWith("vantrel-cli: cannot write standard output\n"), run.err.constData());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
