// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-cli: the text operations of the desktop program, for scripts.
// Standard input is the operation's text, byte for byte; standard output is
// its result, nothing added; every message the operation would show in a box
// becomes one line on standard error.
//
// A script may call this once per line, so a text command must start fast:
// this program links neither the sound engine nor anything else it does not
// need, and makes no QCoreApplication (its start-up and plugins cost more than
// most calls). Commands that play sound or need an event loop run in
// vantrel-cli-sound beside it, which this program turns into (execv), so that
// the caller sees one process with one exit status.

#include "callsigncommand.h"
#include "cliio.h"
#include "datafile.h"
#include "decodeaudiocommand.h"
#include "decodekeyingcommand.h"
#include "exportaudiocommand.h"
#include "fyq.h"
#include "jjm.h"
#include "keycommand.h"
#include "messages.h"
#include "notifier.h"
#include "pileupcommand.h"
#include "qzm.h"
#include "telegramcommands.h"
#include "trainingcommands.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <unistd.h>

namespace {

using vantrel::cli::kExitOk;
using vantrel::cli::kExitUsage;
// Takes the first argument as the command, answers requests for help, and then replaces the
// process with the sound program, calls a command's own function, or runs a text operation itself.
// The text operations check their arguments first and only then go through runOnInput, which reads
// standard input, calls the operation and writes the result, so a usage error never waits for
// input. There is no shared state beyond the constant help texts; every outcome travels back to
// main as an exit status.
constexpr int kExitRefused = vantrel::cli::kExitFailed;

// Shown only in the full help. The list is kept by hand: a new command needs a line here, a branch
// in commandHelp, its text in fullHelp, and a branch in main.
const char kSynopsis[] =
    "Usage:\n"
    "  vantrel-cli morse encode|decode [--dot=T] [--dash=T] [--separator=T] [--short-digits]\n"
    "  vantrel-cli cipher reverse|rail-encrypt|rail-decrypt\n"
    "  vantrel-cli cipher shift-encrypt|shift-decrypt COUNT\n"
    "  vantrel-cli cipher vigenere-encrypt|vigenere-decrypt KEY\n"
    "  vantrel-cli telegraph encode|decode [--table=FILE]\n"
    "  vantrel-cli telegraph cards [--top=N]\n"
    "  vantrel-cli key ...\n"
    "  vantrel-cli pileup --stations=N [--seed=S] [--wpm=W] [--snr=DB] [--wav=FILE|-]\n"
    "  vantrel-cli score SENT COPIED\n"
    "  vantrel-cli koch --lesson=N\n"
    "  vantrel-cli drill ...\n"
    "  vantrel-cli callsigns --count=N [--seed=S] [--china]\n"
    "  vantrel-cli decode-keying [--wpm=HINT] [--report]\n"
    "  vantrel-cli decode-audio [--pitch=HZ] [--report] FILE|-\n"
    "  vantrel-cli export-audio ... --output=FILE [TEXT...|-]\n"
    "  vantrel-cli --help\n"
    "  vantrel-cli COMMAND --help      the help of one command (-h too)\n"
    "\n";

// What the text operations (morse, cipher, telegraph encode|decode) share.
const char kTextInput[] = "The text to work on is all of standard input, read as UTF-8 byte for byte:\n"
                          "nothing is trimmed, so a final newline is part of the text. The result is\n"
                          "written to standard output exactly as the operation returns it, with nothing\n"
                          "added. Every message the operation shows is written to standard error as one\n"
                          "line: its title, \": \", then its text exactly (trailing spaces kept).\n"
                          "\n";

// The defaults named here are set in runMorse, and the two places have to agree.
const char kMorseUsage[] = "morse encode      plain text to Morse code; \"/\" marks every word break\n"
                           "morse decode      Morse code to plain text\n"
                           "  --dot=T         text of a dot (default \".\")\n"
                           "  --dash=T        text of a dash (default \"-\")\n"
                           "  --separator=T   word separator (default \"/\")\n"
                           "  --short-digits  short digit codes (0 -, 1 .-, 2 ..-, 8 -.., 9 -.) instead of\n"
                           "                  the five-mark ones\n"
                           "                  Option values may be empty (--dot=).\n"
                           "\n";

// The note on "--" is needed because main looks for a request for help before runCipher sees the
// key or count.
const char kCipherUsage[] =
    "cipher reverse            code units in reverse order (its own inverse)\n"
    "cipher shift-encrypt N    rotate left by N positions\n"
    "cipher shift-decrypt N    rotate right by N positions\n"
    "                          N is a decimal number (sign, fraction, exponent and\n"
    "                          blanks allowed), rounded to the nearest whole number,\n"
    "                          halves away from zero. A count of 0 or less, or of\n"
    "                          the text's length or more, leaves the text unchanged.\n"
    "cipher rail-encrypt       interleave the first and second halves\n"
    "cipher rail-decrypt       odd positions, then even positions\n"
    "cipher vigenere-encrypt KEY   Vigenere square, plaintext from standard input\n"
    "cipher vigenere-decrypt KEY   Vigenere square, ciphertext from standard input\n"
    "                          Only a to z are letters; the key is used once, never\n"
    "                          repeated; spaces follow the plaintext (encryption) or\n"
    "                          the key (decryption).\n"
    "                          A KEY or COUNT that looks like an option (-h, --help)\n"
    "                          goes after \"--\": cipher vigenere-encrypt -- --help\n"
    "\n";

// The file name in this text is Chinese, and the text is read with fromUtf8, so this source file
// must stay saved as UTF-8.
const char kTelegraphUsage[] =
    "telegraph encode  Chinese characters to four-digit telegraph codes\n"
    "telegraph decode  four-digit telegraph codes to Chinese characters\n"
    "  --table=FILE    code table file (GBK); default: 千字码.txt beside this program\n"
    "\n";

// Status 1 for a refused input is decided in runOnInput, from an empty result together with a
// message.
const char kTextExit[] = "Standard input that is not all UTF-8 is read with U+FFFD in place of each\n"
                         "byte that is not, and a line on standard error says how many there were.\n"
                         "\n"
                         "Exit status:\n"
                         "  0  done (messages about single items may still have been written)\n"
                         "  1  the operation refused its input (an empty result after a message),\n"
                         "     the table file is missing or unreadable, standard input could not\n"
                         "     be read, or standard output could not be written\n"
                         "  2  usage error\n";

// Fixes the stream to standard error and passes the status on, so that a caller can report and
// return in one statement.
int usageError(const QString &problem)
{
    return vantrel::cli::usageError(stderr, problem);
}

QString fullHelp()
{
    using namespace vantrel::cli;
    // The notes on input and exit status stand once around the three text operations here, while
    // commandHelp repeats them for each. The blocks before kTextExit end in a blank line of their
    // own, so line breaks are added only from there on.
    return QString::fromUtf8(kSynopsis) + QString::fromUtf8(kTextInput) + QString::fromUtf8(kMorseUsage)
        + QString::fromUtf8(kCipherUsage) + QString::fromUtf8(kTelegraphUsage) + QString::fromUtf8(kTextExit)
        + u'\n' + keyCommandUsage() + u'\n' + pileupCommandUsage() + u'\n'
        + QString::fromUtf8(scoreCommandUsage()) + u'\n' + QString::fromUtf8(kochCommandUsage()) + u'\n'
        + QString::fromUtf8(drillCommandUsage()) + u'\n' + QString::fromUtf8(callsignsCommandUsage()) + u'\n'
        + decodeKeyingCommandUsage() + u'\n' + decodeAudioCommandUsage() + u'\n' + telegraphCardsUsage()
        + u'\n' + exportAudioCommandUsage();
}

// The help of one command, or nothing when there is no such command.
std::optional<QString> commandHelp(const QString &command, const QStringList &args)
{
    using namespace vantrel::cli;
    // Puts a text operation's own lines between the two shared notes, so "morse --help" alone
    // still explains input and exit status.
    const auto textOperation = [](const char *usage) {
        return QString::fromUtf8(kTextInput) + QString::fromUtf8(usage) + QString::fromUtf8(kTextExit);
    };
    if (command == QLatin1String("morse"))
        return textOperation(kMorseUsage);
    if (command == QLatin1String("cipher"))
        return textOperation(kCipherUsage);
    if (command == QLatin1String("telegraph")) {
        // value(0) gives an empty string for an empty list, so no size check is needed. "telegraph
        // cards --help" shows the cards help alone; "telegraph --help" has "--help" in first place
        // and gets both texts.
        if (args.value(0) == QLatin1String("cards"))
            return telegraphCardsUsage();
        return textOperation(kTelegraphUsage) + u'\n' + telegraphCardsUsage();
    }
    if (command == QLatin1String("key"))
        return keyCommandUsage();
    if (command == QLatin1String("pileup"))
        return pileupCommandUsage();
    if (command == QLatin1String("score"))
        return QString::fromUtf8(scoreCommandUsage());
    if (command == QLatin1String("koch"))
        return QString::fromUtf8(kochCommandUsage());
    if (command == QLatin1String("drill"))
        return QString::fromUtf8(drillCommandUsage());
    if (command == QLatin1String("callsigns"))
        return QString::fromUtf8(callsignsCommandUsage());
    if (command == QLatin1String("decode-keying"))
        return decodeKeyingCommandUsage();
    if (command == QLatin1String("decode-audio"))
        return decodeAudioCommandUsage();
    if (command == QLatin1String("export-audio"))
        return exportAudioCommandUsage();
    // Not an error yet: main goes on with the command, and a name it does not know ends there as a
    // usage error.
    return std::nullopt;
}

// Help that was asked for is a result, so it goes to standard output with status 0, unless the
// writing fails.
int printHelp(const QString &help)
{
    if (!vantrel::cli::writeText(stdout, help))
        return vantrel::cli::outputFailed(stderr);
    return kExitOk;
}

// Runs one text operation on standard input and writes its result.
template <typename Operation> int runOnInput(Operation operation)
{
    // All of the input is read before the operation starts, so nothing is written until standard
    // input has ended.
    std::optional<QString> input = vantrel::cli::readUtf8Input(stdin, stderr);
    if (!input)
        return kExitRefused;
    // Prints the messages and counts them; the count is needed for the exit status below.
    vantrel::cli::LineNotifier notifier(stderr);
    // The text is moved out of the optional, so input must not be used after this call.
    const QString result = operation(std::move(*input), notifier);
    if (!vantrel::cli::writeText(stdout, result))
        return vantrel::cli::outputFailed(stderr);
    // An empty result alone is no failure. Empty input that gives an empty result without a
    // message returns 0, and so does a result that came with messages about single items; only an
    // empty result after at least one message returns 1.
    return result.isEmpty() && notifier.count > 0 ? kExitRefused : kExitOk;
}

int runMorse(const QString &op, const QStringList &options)
{
    // Checked before the options, and the options before any reading, so a mistyped call returns
    // at once. After this test the operation can only be encode or decode.
    if (op != QLatin1String("encode") && op != QLatin1String("decode"))
        return usageError(QStringLiteral("unknown morse operation '%1'").arg(op));
    QString dot = QStringLiteral(".");
    QString dash = QStringLiteral("-");
    QString separator = QStringLiteral("/");
    // A flag of 0 or 1, passed as a number to the fyq functions.
    qint16 shortDigits = 0;
    for (const QString &option : options) {
        // Each slice starts at the length of its prefix: "--dot=" has 6 characters, so "--dot=*"
        // gives "*" and "--dot=" gives an empty text, which is allowed. A repeated option replaces
        // the earlier value.
        if (option.startsWith(QLatin1String("--dot=")))
            dot = option.sliced(6);
        else if (option.startsWith(QLatin1String("--dash=")))
            dash = option.sliced(7);
        else if (option.startsWith(QLatin1String("--separator=")))
            separator = option.sliced(12);
        else if (option == QLatin1String("--short-digits"))
            shortDigits = 1;
        else
            return usageError(QStringLiteral("unknown morse option '%1'").arg(option));
    }
    if (op == QLatin1String("encode")) {
        // The lambda holds references to the locals of this function; that works because
        // runOnInput calls it before returning.
        return runOnInput([&](QString text, vantrel::Notifier &n) {
            return fyq::TextToMorse(text, dot, dash, separator, shortDigits, n);
        });
    }
    return runOnInput([&](QString code, vantrel::Notifier &n) {
        return fyq::MorseToText(code, dot, dash, separator, shortDigits, n);
    });
}

// The arguments come by value because a leading "--" is removed from them.
int runCipher(const QString &op, QStringList rest)
{
    // "--" lets a count or key that looks like an option through unchanged;
    // it is not needed for one like "-3", which is always taken as it stands.
    if (!rest.isEmpty() && rest.first() == QLatin1String("--"))
        rest.removeFirst();

    using Plain = QString (*)(QString, vantrel::Notifier &);
    using WithArgument = QString (*)(QString, QString, vantrel::Notifier &);
    // After the chain below exactly one of the two pointers is set, as an unknown name returns
    // from it. Which one is set tells whether the cipher takes an argument.
    Plain plain = nullptr;
    WithArgument withArgument = nullptr;
    bool argumentFirst = false; // VigenereDecrypt takes the key first
    // Used only in the message about a wrong number of arguments.
    const char *argumentName = "";

    // The branches with an argument use the comma operator to set two or three variables in one
    // statement; without braces, a semicolon in place of a comma would break the else chain.
    if (op == QLatin1String("reverse"))
        plain = jjm::ReverseText;
    else if (op == QLatin1String("rail-encrypt"))
        plain = jjm::RailEncrypt;
    else if (op == QLatin1String("rail-decrypt"))
        plain = jjm::RailDecrypt;
    else if (op == QLatin1String("shift-encrypt"))
        withArgument = jjm::ShiftEncrypt, argumentName = "COUNT";
    else if (op == QLatin1String("shift-decrypt"))
        withArgument = jjm::ShiftDecrypt, argumentName = "COUNT";
    else if (op == QLatin1String("vigenere-encrypt"))
        withArgument = jjm::VigenereEncrypt, argumentName = "KEY";
    else if (op == QLatin1String("vigenere-decrypt"))
        withArgument = jjm::VigenereDecrypt, argumentName = "KEY", argumentFirst = true;
    else
        return usageError(QStringLiteral("unknown cipher operation '%1'").arg(op));

    if (plain) {
        // A lone "--" has been removed by now, so "cipher reverse --" is accepted.
        if (!rest.isEmpty())
            return usageError(QStringLiteral("cipher %1 takes no arguments").arg(op));
        return runOnInput([plain](QString text, vantrel::Notifier &n) { return plain(text, n); });
    }
    // "shift-encrypt -- -3" leaves one argument, "-3", and passes; "shift-encrypt 3 4" leaves two
    // and is refused. An empty key given as "" counts as one argument.
    if (rest.size() != 1)
        return usageError(
            QStringLiteral("cipher %1 needs exactly one %2").arg(op, QLatin1String(argumentName)));
    const QString argument = rest.first();
    return runOnInput([&](QString text, vantrel::Notifier &n) {
        // Text and argument have the same type, so the compiler would not notice them in the wrong
        // order.
        return argumentFirst ? withArgument(argument, text, n) : withArgument(text, argument, n);
    });
}

int runTelegraph(const QString &op, const QStringList &options)
{
    if (op != QLatin1String("encode") && op != QLatin1String("decode"))
        return usageError(QStringLiteral("unknown telegraph operation '%1'").arg(op));
    // Set first so that --table can replace it. Naming the default path explicitly is the same as
    // leaving the option out, since the check below compares paths.
    QString table = qzm::defaultTablePath();
    for (const QString &option : options) {
        if (option.startsWith(QLatin1String("--table=")))
            table = option.sliced(8);
        else
            return usageError(QStringLiteral("unknown telegraph option '%1'").arg(option));
    }
    // The operations' message for a missing table is about the file that
    // belongs beside the program; a file the user named gets one naming it.
    if (table != qzm::defaultTablePath()) {
        // This notifier serves only the two checks on the table. They come before runOnInput, so a
        // wrong file name is reported without waiting for standard input.
        vantrel::cli::LineNotifier notifier(stderr);
        // Tested apart from opening, so that a missing file and one that cannot be read get
        // different messages.
        if (!vantrel::dataFileExists(table)) {
            notifier.notify(vantrel::MessageIcon::Warning, QStringLiteral("错误"),
                            vantrel::missingFileMessage(table));
            return kExitRefused;
        }
        // Opened only to see whether reading is possible. The file closes at the end of this
        // statement, and the operation is given the path, not the open file.
        if (QFile file(table); !file.open(QIODevice::ReadOnly)) {
            notifier.notify(vantrel::MessageIcon::Warning, QStringLiteral("错误"),
                            vantrel::unreadableFileMessage(table));
            return kExitRefused;
        }
    }
    if (op == QLatin1String("encode")) {
        return runOnInput(
            [&](QString text, vantrel::Notifier &n) { return qzm::ChineseToTelegraph(text, table, n); });
    }
    // The table path is captured by reference, as in the encode branch, and is used while this
    // function is still running.
    return runOnInput(
        [&](QString codes, vantrel::Notifier &n) { return qzm::TelegraphToChinese(codes, table, n); });
}

// Hands the command to vantrel-cli-sound with the same arguments; returns
// only when that program could not be started.
int runInSoundProgram(char **argv)
{
    // The full path is built from this program's own directory, because execv does not search
    // PATH. The new program receives argv whole, so argv[0] is still the name this one was called
    // by and the command is argv[1].
    const QString program = vantrel::executableDir() + QStringLiteral("/vantrel-cli-sound");
    // The encoded path needs a variable of its own: execv gets a pointer into it, which must stay
    // valid during the call.
    const QByteArray path = QFile::encodeName(program);
    ::execv(path.constData(), argv);
    vantrel::cli::writeText(stderr,
                            QStringLiteral("vantrel-cli: cannot start %1: %2\n")
                                .arg(program, QString::fromLocal8Bit(std::strerror(errno))));
    return kExitRefused;
}

} // namespace

// The order of the tests matters: help comes first, then the commands that replace the process,
// then those with a function of their own, and last the text operations, which also need an
// operation name.
int main(int argc, char **argv)
{
    QStringList args;
    // Starts at 1 to leave out the program name. The arguments are decoded in the locale's
    // encoding, unlike standard input, which is read as UTF-8.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // Also guards takeFirst below, which must not be called on an empty list.
    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const QString group = args.takeFirst();
    if (group == QLatin1String("--help") || group == QLatin1String("-h") || group == QLatin1String("help"))
        return printHelp(fullHelp());
    // Before handing a command on, so that its help needs no sound program.
    if (vantrel::cli::asksForHelp(args)) {
        // With a name that has no help, such as "foo --help", control falls through to the message
        // about an unknown command.
        if (const std::optional<QString> help = commandHelp(group, args))
            return printHelp(*help);
    }
    // Nothing may be read from standard input before this point: bytes already in the stdio buffer
    // would be lost when the process is replaced.
    if (group == QLatin1String("key") || group == QLatin1String("export-audio")
        || group == QLatin1String("pileup"))
        return runInSoundProgram(argv);
    if (group == QLatin1String("decode-keying"))
        return vantrel::cli::runDecodeKeyingCommand(args, stdin, stdout, stderr);
    if (group == QLatin1String("decode-audio"))
        return vantrel::cli::runDecodeAudioCommand(args, stdin, stdout, stderr);
    if (group == QLatin1String("score"))
        return vantrel::cli::runScoreCommand(args, stdin, stdout, stderr);
    if (group == QLatin1String("koch"))
        return vantrel::cli::runKochCommand(args, stdout, stderr);
    if (group == QLatin1String("drill"))
        return vantrel::cli::runDrillCommand(args, stdout, stderr);
    if (group == QLatin1String("callsigns"))
        return vantrel::cli::runCallsignsCommand(args, stdout, stderr);
    // Tested before the operation is asked for, so that "foo" alone is reported as an unknown
    // command and not as one lacking an operation.
    if (group != QLatin1String("morse") && group != QLatin1String("cipher")
        && group != QLatin1String("telegraph"))
        return usageError(QStringLiteral("unknown command '%1'").arg(group));
    if (args.isEmpty())
        return usageError(QStringLiteral("%1 needs an operation").arg(group));
    // Once the operation is taken off, args holds only what belongs to it.
    const QString op = args.takeFirst();
    // Must come before runTelegraph, which knows only encode and decode and would refuse "cards".
    if (group == QLatin1String("telegraph") && op == QLatin1String("cards"))
        return vantrel::cli::runTelegraphCardsCommand(args, stdout, stderr);
    if (group == QLatin1String("morse"))
        return runMorse(op, args);
    if (group == QLatin1String("cipher"))
        return runCipher(op, args);
    // Only telegraph is left here, since the other two names have returned and the rest were
    // refused above.
    return runTelegraph(op, args);
}
