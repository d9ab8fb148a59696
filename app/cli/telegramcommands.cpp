/*
 * Turns Chinese text into telegraph code groups and keys them as sound, and lists the most common
 * characters with their codes. The key command reads its options, takes the text from the words or
 * standard input, encodes it with the code table, prints the groups, then renders the whole
 * message into memory and either writes it as a WAV or plays it. Both commands load the code table
 * anew and stop with a message if that fails. Messages go to the error stream, leaving standard
 * output to the groups or the list.
 */
#include "telegramcommands.h"

#include "cliio.h"
#include "codetable.h"
#include "commonness.h"
#include "deviceoutput.h"
#include "keying.h"
#include "soundoutput.h"
#include "telegram.h"
#include "telegramsound.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cmath>
#include <optional>
#include <vector>

namespace vantrel::cli {

namespace {

constexpr int kDefaultToneHz = 600;
constexpr double kDefaultWpm = 20;

// Puts the command's name before the problem and hands back the usage status, so a caller can
// report and leave in one statement.
int usage(std::FILE *err, const QString &command, const QString &problem)
{
    return usageError(err, command + QStringLiteral(": ") + problem);
}

// Both bounds are allowed values. Text such as "nan" converts successfully and falls outside
// neither bound, which is why finiteness is tested separately.
std::optional<double> readNumber(const QString &text, double low, double high)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

// Builds the complete file in memory before opening it, then writes it in one go. On failure the
// reason is left in *error, which is not touched on success.
bool writeWav(const QString &path, const std::vector<qint16> &samples, QString *error)
{
    QFile file(path);
    QByteArray bytes = B::wavHeader(qint64(samples.size()));
    bytes.reserve(bytes.size() + qsizetype(samples.size() * 2));
    for (qint16 s : samples) {
        // Low byte first, as WAV wants it. The cast to quint16 makes the split work on the bit
        // pattern: -2 is 0xFFFE and is stored as FE FF.
        bytes.append(char(quint16(s) & 0xff));
        bytes.append(char(quint16(s) >> 8));
    }
    // QFile buffers what it is given, so the flush is part of the test: a full disk may show only
    // there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// Plays the samples on the sound device and returns once they have been
// heard; a device problem is reported and the time still passes.
void playSamples(const std::vector<qint16> &samples, std::FILE *err)
{
    B::DeviceOutput output;
    const QString problem = output.begin();
    // No return here: the samples are still written and waited for, so the command takes the same
    // time without a working device.
    if (!problem.isEmpty())
        writeText(err, QStringLiteral("vantrel-cli: key: %1\n").arg(problem));
    // The position at which the last sample ends, in the same count that played() reports, so the
    // loop below can compare the two.
    const qint64 end = output.write(samples.data(), qsizetype(samples.size()));
    output.flush();
    // Nothing else drives the output while this function blocks, so each pass services it and
    // handles pending events before a short sleep.
    while (output.played() < end) {
        output.service();
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // Asked for once the wait is over, so problems that arose during playing are reported too, and
    // before the output is ended.
    const QString late = output.takeProblem();
    if (!late.isEmpty())
        writeText(err, QStringLiteral("vantrel-cli: key: %1\n").arg(late));
    output.end();
}

} // namespace

int runTelegraphKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err)
{
    const QString command = QStringLiteral("key --telegraph");
    telegram::TelegramKeying keying;
    // An effective speed of 0 stands for "not given" and is settled after all options are read.
    keying.speed = morse::Speed{kDefaultWpm, 0};
    int frequencyHz = kDefaultToneHz;
    QString wavPath;
    bool toWav = false;
    QStringList words;
    bool optionsEnded = false;
    for (const QString &arg : args) {
        // Only two dashes mark an option, so an argument like "-5" is text. After a bare "--"
        // everything is text, even a second "--" or something that looks like an option.
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            words << arg;
        } else if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg == QLatin1String("--telegraph")) {
            // Accepted and passed over, because it only names the mode this function already
            // carries out.
            continue;
        } else if (arg == QLatin1String("--long-digits")) {
            keying.shortDigits = false;
        } else if (arg.startsWith(QLatin1String("--group-gap-dots="))) {
            bool ok = false;
            // The prefix is 17 characters long. toInt refuses fractions, so "4.5" is a usage error
            // and is not rounded.
            const int dots = arg.sliced(17).toInt(&ok);
            if (!ok || dots < telegram::kMinGroupGapDots || dots > telegram::kMaxGroupGapDots)
                return usage(err, command, QStringLiteral("group gap must be %1 to %2 dots, not '%3'")
                                                   .arg(telegram::kMinGroupGapDots)
                                                   .arg(telegram::kMaxGroupGapDots)
                                                   .arg(arg.sliced(17)));
            keying.groupGapDots = dots;
        } else if (arg.startsWith(QLatin1String("--wpm="))) {
            // Only the character speed is checked here; how it relates to the effective speed
            // cannot be judged until both are known.
            const auto wpm = readNumber(arg.sliced(6), morse::kMinCharacterWpm, morse::kMaxCharacterWpm);
            if (!wpm)
                return usage(err, command, QStringLiteral("character speed must be %1 to %2 WPM, not '%3'")
                                                   .arg(morse::kMinCharacterWpm)
                                                   .arg(morse::kMaxCharacterWpm)
                                                   .arg(arg.sliced(6)));
            keying.speed.characterWpm = *wpm;
        } else if (arg.startsWith(QLatin1String("--effective-wpm="))) {
            const auto wpm = readNumber(arg.sliced(16), morse::kMinEffectiveWpm, morse::kMaxCharacterWpm);
            if (!wpm)
                return usage(err, command, QStringLiteral("effective speed must be %1 to %2 WPM, not '%3'")
                                                   .arg(morse::kMinEffectiveWpm)
                                                   .arg(morse::kMaxCharacterWpm)
                                                   .arg(arg.sliced(16)));
            keying.speed.effectiveWpm = *wpm;
        } else if (arg.startsWith(QLatin1String("--frequency="))) {
            const auto hz = B::readFrequencyHz(arg.sliced(12));
            if (!hz)
                return usage(err, command, QStringLiteral("frequency must be a number of hertz from %1 to %2, not '%3'")
                                                   .arg(B::LowestToneHz)
                                                   .arg(B::HighestToneHz)
                                                   .arg(arg.sliced(12)));
            frequencyHz = *hz;
        } else if (arg.startsWith(QLatin1String("--wav="))) {
            wavPath = arg.sliced(6);
            // Kept apart from the path, so the choice between file and device does not rest on the
            // path's content.
            toWav = true;
            if (wavPath.isEmpty())
                return usage(err, command, QStringLiteral("--wav needs a file name"));
        } else {
            return usage(err, command, QStringLiteral("unknown option '%1'").arg(arg));
        }
    }
    // Done after the loop so the order of the options does not matter: --wpm=25 alone gives 25 for
    // both speeds, not the default 20 for the effective one.
    if (keying.speed.effectiveWpm <= 0)
        keying.speed.effectiveWpm = keying.speed.characterWpm;
    // The effective speed can only stretch the gaps, so it may equal the character speed but not
    // exceed it: --effective-wpm=25 with the default 20 is refused.
    if (keying.speed.effectiveWpm > keying.speed.characterWpm)
        return usage(err, command, QStringLiteral("effective speed %1 WPM is above the character speed %2 WPM")
                                           .arg(keying.speed.effectiveWpm)
                                           .arg(keying.speed.characterWpm));

    QString text;
    // Standard input is read only when no words were given, so a command with words does not wait
    // for a terminal or a pipe.
    if (!words.isEmpty()) {
        text = words.join(u' ');
    } else {
        // A read error gives no value and ends the command; empty input is a value and is caught
        // later, when no character can be keyed.
        const std::optional<QByteArray> input = readAllBytes(in);
        if (!input) {
            writeText(err, QStringLiteral("vantrel-cli: key: cannot read standard input\n"));
            return kExitFailed;
        }
        text = QString::fromUtf8(*input);
    }

    const telegram::CodeTable table = telegram::CodeTable::load();
    if (!table.ok()) {
        writeText(err, QStringLiteral("vantrel-cli: key: %1\n").arg(table.error()));
        return kExitFailed;
    }
    const QList<telegram::TelegramGroup> groups = telegram::encodeTelegram(text, table);
    QStringList skipped;
    // Each character without a code is named once, in the order of first appearance, however often
    // the text repeats it.
    for (const telegram::TelegramGroup &g : groups) {
        if (!g.keyed() && !skipped.contains(g.character))
            skipped << g.character;
    }
    if (!skipped.isEmpty())
        writeText(err, QStringLiteral("vantrel-cli: key: 电码表中没有这些字，已跳过：%1\n").arg(skipped.join(u' ')));
    // Stops before the groups are printed or a WAV is made, so text without a single usable
    // character produces neither.
    if (telegram::keyedCharacters(groups).isEmpty()) {
        writeText(err, QStringLiteral("vantrel-cli: key: 没有可以拍发的字\n"));
        return kExitFailed;
    }
    // Written before the sound is made, for a WAV as well as for playing. The groups include the
    // skipped characters, so the line accounts for the whole text.
    writeText(out, telegram::groupsText(groups) + u'\n');

    // The whole message is held as 16-bit samples, so memory grows with its length: at 48 kHz a
    // minute takes 5.76 million bytes.
    const std::vector<qint16> samples = telegram::renderPlan(telegram::planTelegram(groups, keying), frequencyHz);
    if (toWav) {
        QString error;
        if (!writeWav(wavPath, samples, &error)) {
            writeText(err, QStringLiteral("vantrel-cli: key: cannot write %1: %2\n").arg(wavPath, error));
            return kExitFailed;
        }
        return kExitOk;
    }
    // A device problem is reported inside and does not change the exit status; only a failed WAV
    // does.
    playSamples(samples, err);
    return kExitOk;
}

int runTelegraphCardsCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    const QString command = QStringLiteral("telegraph cards");
    // Used when --top is absent; the usage text repeats the number.
    qsizetype top = 500;
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("--top="))) {
            bool ok = false;
            // What follows the six characters of "--top=" must be a whole number: "--top=" alone
            // and "--top=0" are both usage errors.
            top = arg.sliced(6).toLongLong(&ok);
            if (!ok || top < 1)
                return usage(err, command, QStringLiteral("--top needs a whole number of at least 1, not '%1'")
                                                   .arg(arg.sliced(6)));
        } else {
            return usage(err, command, QStringLiteral("unknown option '%1'").arg(arg));
        }
    }
    const telegram::CodeTable table = telegram::CodeTable::load();
    const telegram::Commonness commonness = telegram::Commonness::load();
    // Both errors are checked before the tables are used, the code table's first; an empty error
    // means the table loaded.
    for (const QString &problem : {table.error(), commonness.error()}) {
        if (!problem.isEmpty()) {
            writeText(err, QStringLiteral("vantrel-cli: telegraph cards: %1\n").arg(problem));
            return kExitFailed;
        }
    }
    QString text;
    // The code table takes part in the choice, so characters without a code are left out and
    // codeOf is asked only about those returned.
    for (const telegram::CommonCharacter &c : commonness.mostCommonCoded(table, top))
        text += c.character + u' ' + table.codeOf(c.character) + u'\n';
    writeText(out, text);
    return kExitOk;
}

const char *telegramCommandsUsage()
{
    // The limits are written out here while the parser takes them from the morse and telegram
    // constants, so both must change together. In the escaped bytes, X can follow directly because
    // it is no hex digit; a letter from A to F there would be read as part of the escape.
    return "vantrel-cli key --telegraph [--long-digits] [--group-gap-dots=N] [--wpm=C]\n"
           "                [--effective-wpm=S] [--frequency=HZ] [--wav=FILE] [TEXT...]\n"
           "  Keys Chinese TEXT (or all of standard input) as a telegram: one\n"
           "  four-digit group per character from the code table, in order; white\n"
           "  space is dropped, and characters the table lacks are skipped and named\n"
           "  on standard error. The groups are written to standard output, a skipped\n"
           "  character shown as \xE3\x80\x90X\xE3\x80\x91.\n"
           "  Digits in the short telegraph codes (0 -, 1 .-, 2 ..-, 8 -.., 9 -.);\n"
           "  one dot between elements, three between digits, N between groups.\n"
           "  --long-digits       the five-element digit codes instead\n"
           "  --group-gap-dots=N  gap between groups, 3 to 7 dots (default 5)\n"
           "  --wpm=C             character speed, 5 to 60 WPM (default 20)\n"
           "  --effective-wpm=S   Farnsworth speed, 2 WPM up to C (default C): the\n"
           "                      gaps between digits and groups are stretched alike\n"
           "  --frequency=HZ      tone pitch (default 600)\n"
           "  --wav=FILE          write the sound to a WAV file (48 kHz, 16-bit, mono)\n"
           "                      instead of playing it\n"
           "  Exit status: 0 done; 1 nothing to key, no code table, or the WAV file\n"
           "  could not be written; 2 usage error.\n"
           "\n"
           "vantrel-cli telegraph cards [--top=N]\n"
           "  The N most common characters (default 500) that have a telegraph code,\n"
           "  most common first, one \"character code\" pair a line.\n";
}

} // namespace vantrel::cli
