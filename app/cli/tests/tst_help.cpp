// SPDX-License-Identifier: GPL-3.0-or-later
// Every program of the build, and every command and subcommand of
// vantrel-cli, answers --help and -h with its help on standard output and
// exit status 0, without doing anything else.

#include "clitestsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Beside vantrel-cli: every executable of the build lands in one folder.
QString program(const QString &name)
{
    // VANTREL_CLI_PATH is set by the build. Only its folder is used, so a program that is built
    // elsewhere is not found.
    return QFileInfo(QStringLiteral(VANTREL_CLI_PATH)).dir().filePath(name);
}

} // namespace

// Checks both sides of one rule: a help switch among the arguments wins over the work the command
// would do, but after "--" the same word is plain data. The first side is a table of programs and
// arguments, the second a few commands whose output shows that the word was used.
class TestHelp : public QObject {
    Q_OBJECT

private slots:
    void answersHelp_data();
    void answersHelp();
    void helpWordAfterDoubleDashIsText();
};

void TestHelp::answersHelp_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("expected");

    struct Case {
        const char *program;
        QStringList before; // the words before the help switch
        QStringList after; // and after it
        // A piece of the help that must occur somewhere in the output. It is chosen to tell this
        // help from that of other commands, so rewording a help text can mean changing it here.
        const char *expected;
    };
    // Several rows are incomplete on purpose, such as koch without a lesson or shift-encrypt
    // without its number: help has to come before the check for required arguments. The key
    // command has more than one help, and --wpm or --telegraph ahead of the switch selects which
    // is shown.
    const QList<Case> cases{
        {"vantrel-cli", {}, {}, "vantrel-cli COMMAND --help"},
        {"vantrel-cli", {"morse"}, {}, "morse encode      plain text to Morse code"},
        {"vantrel-cli", {"morse", "encode"}, {}, "--short-digits"},
        {"vantrel-cli", {"morse", "decode", "--dot=x"}, {}, "morse decode      Morse code"},
        {"vantrel-cli", {"cipher"}, {}, "cipher rail-encrypt"},
        {"vantrel-cli", {"cipher", "reverse"}, {}, "cipher reverse"},
        {"vantrel-cli", {"cipher", "shift-encrypt"}, {}, "cipher shift-encrypt N"},
        {"vantrel-cli", {"cipher", "vigenere-decrypt"}, {"lemon"}, "cipher vigenere-decrypt KEY"},
        {"vantrel-cli", {"telegraph"}, {}, "telegraph encode  Chinese characters"},
        {"vantrel-cli", {"telegraph", "decode"}, {}, "--table=FILE"},
        {"vantrel-cli", {"telegraph", "cards"}, {}, "vantrel-cli telegraph cards [--top=N]"},
        {"vantrel-cli", {"key"}, {}, "vantrel-cli key [--speed=30|60|75]"},
        {"vantrel-cli", {"key", "--speed=30"}, {"sos"}, "vantrel-cli key [--speed=30|60|75]"},
        {"vantrel-cli", {"key", "--wpm=20"}, {}, "vantrel-cli key --wpm=C"},
        {"vantrel-cli", {"key", "--telegraph"}, {}, "vantrel-cli key --telegraph"},
        {"vantrel-cli", {"score"}, {}, "vantrel-cli score [--] SENT COPIED"},
        {"vantrel-cli", {"koch"}, {}, "vantrel-cli koch --lesson=N"},
        {"vantrel-cli", {"drill", "--lesson=2"}, {}, "vantrel-cli drill --lesson=N"},
        {"vantrel-cli", {"decode-keying"}, {}, "vantrel-cli decode-keying [--wpm=HINT]"},
        {"vantrel-cli", {"decode-keying", "--report"}, {}, "vantrel-cli decode-keying [--wpm=HINT]"},
        {"vantrel-cli", {"decode-audio"}, {}, "vantrel-cli decode-audio [--pitch=HZ]"},
        {"vantrel-cli", {"decode-audio", "--report"}, {}, "vantrel-cli decode-audio [--pitch=HZ]"},
        {"vantrel-cli-sound", {}, {}, "Usage: vantrel-cli-sound key"},
        {"vantrel-cli-sound", {"key"}, {}, "vantrel-cli key --telegraph"},
        {"vantrel", {}, {}, "Usage: vantrel [Qt options]"},
        {"vantrel-decoding-accuracy", {}, {}, "Usage: vantrel-decoding-accuracy"},
        {"vantrel-soundprobe", {}, {}, "Usage: vantrel-soundprobe MODE"},
#ifdef VANTREL_WITH_BENCH
        {"vantrel-bench", {}, {}, "--benchmark_filter"},
        {"vantrel-textbox-latency", {}, {}, "Usage: vantrel-textbox-latency"},
#endif
    };
    // Each case becomes two rows, one for each spelling of the switch.
    for (const Case &c : cases) {
        for (const char *help : {"--help", "-h"}) {
            // The switch may stand in the middle: "key --speed=30" with "sos" after it becomes
            // "key --speed=30 -h sos".
            const QStringList args = c.before + QStringList{QLatin1String(help)} + c.after;
            // The whole command line is the row's name, so the two spellings get different names
            // and a failure can be repeated by hand.
            QTest::addRow("%s %s", c.program, qPrintable(args.join(u' ')))
                << program(QLatin1String(c.program)) << args << QByteArray(c.expected);
        }
    }
}

void TestHelp::answersHelp()
{
    // Here `program` is the full path from the table and hides the helper function of that name.
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, expected);
    // Input that any command would act on, were it not asked for help.
    const Run run = runProgram(program, args, QByteArray("1000 1060\n"));
    QCOMPARE(run.exitCode, 0);
    // Help that was asked for is a normal result, so none of it may go to standard error.
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QVERIFY2(run.out.contains(expected), run.out.constData());
}

// After "--" a word like -h is a cipher key or a text to score, as it stands.
void TestHelp::helpWordAfterDoubleDashIsText()
{
    const Run cipher = runCli({"cipher", "shift-encrypt", "--", "-h"}, QByteArray("abc"));
    // "-h" is no number, so the cipher fails with its own message, which asks for the shift. That
    // message proves the word arrived as the key.
    QCOMPARE(cipher.exitCode, 1);
    QCOMPARE(cipher.out, QByteArray());
    QCOMPARE(cipher.err, QByteArray("错误: 请输入移动位数！\n"));

    const Run vigenere = runCli({"cipher", "vigenere-encrypt", "--", "--help"}, QByteArray("abc"));
    // "--help" contains letters and so works as a Vigenere key. The test only asks for output that
    // is not the usage text.
    QCOMPARE(vigenere.exitCode, 0);
    QVERIFY(!vigenere.out.contains("Usage"));
    QVERIFY(!vigenere.out.isEmpty());

    const Run score = runCli({"score", "--", "-h", "-H"}, {});
    QCOMPARE(score.exitCode, 0);
    // The two words differ only in case and still score full accuracy. The 2 under "sent" counts
    // the hyphen and the letter.
    QCOMPARE(score.out, QByteArray("{\"accuracy\":1,\"distance\":0,\"sent\":2,\"errors\":[]}\n"));
}

// No display is needed, even for the rows that start vantrel: the programs run as processes of
// their own.
QTEST_GUILESS_MAIN(TestHelp)
#include "tst_help.moc"
