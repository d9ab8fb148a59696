// SPDX-License-Identifier: GPL-3.0-or-later
#include "keycommand.h"

#include "cliio.h"
#include "keying.h"
#include "sender.h"
#include "soundtarget.h"
#include "telegramcommands.h"
#include "trainingcommands.h"

#include <QCoreApplication>

#include <memory>
#include <optional>
#include <variant>

namespace vantrel::cli {

namespace {

// Runs the key command: text goes in, and Morse comes out on the sound device, in a WAV file or on
// standard output. runKeyCommand first passes the telegraph and WPM forms on to their own
// functions and handles the preset speeds itself. For those, parseKeyOptions fills this structure,
// readKeyMessage finds the text, and keyMessage drives the opened target through a Practice built
// from local objects. Usage errors are found before any input is read, and the target is finished
// only after keying has ended.
struct KeyOptions {
    practice::KeyingTimes times;
    QString wavPath; // empty: the sound device; "-": standard output
    QStringList words;
};

int keyUsageError(std::FILE *err, const QString &problem)
{
    return usageError(err, QStringLiteral("key: ") + problem);
}

// The options and words after "key", or the exit status of a usage error
// already reported.
std::variant<KeyOptions, int> parseKeyOptions(const QStringList &args, std::FILE *err)
{
    // The defaults go in before the loop so that an option replaces them; when an option is
    // repeated, the last one wins.
    KeyOptions options;
    practice::speedPreset(60, options.times);
    options.times.FrequencyHz = 1200;
    bool optionsEnded = false;
    for (const QString &arg : args) {
        // Only two hyphens at the front make an option, so "-5" is text even before "--".
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            options.words << arg;
        } else if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg.startsWith(QLatin1String("--speed="))) {
            // The prefix "--speed=" has 8 characters, so "--speed=75" leaves "75". An empty value
            // fails toInt and ends in the same message as an unknown preset.
            const QString value = arg.sliced(8);
            bool ok = false;
            const int name = value.toInt(&ok);
            if (!ok || !practice::speedPreset(name, options.times))
                return keyUsageError(err, QStringLiteral("speed must be 30, 60 or 75, not '%1'").arg(value));
        } else if (arg.startsWith(QLatin1String("--frequency="))) {
            const QString value = arg.sliced(12);
            const auto hz = practice::readFrequencyHz(value);
            if (!hz)
                return keyUsageError(
                    err,
                    QStringLiteral("frequency must be a number of hertz from %1 to %2, not '%3'")
                        .arg(kLowestToneHz)
                        .arg(kHighestToneHz)
                        .arg(value));
            // The cast to 16 bits relies on readFrequencyHz having refused numbers outside the
            // tone range, whose upper limit must stay within 32767.
            options.times.FrequencyHz = qint16(*hz);
        } else if (arg.startsWith(QLatin1String("--wav="))) {
            options.wavPath = arg.sliced(6);
            // An empty wavPath stands for the sound device, so "--wav=" has to be refused here or
            // it would play aloud instead of writing.
            if (options.wavPath.isEmpty())
                return keyUsageError(err,
                                     QStringLiteral("--wav needs a file name, or - for standard output"));
        } else {
            return keyUsageError(err, QStringLiteral("unknown option '%1'").arg(arg));
        }
    }
    return options;
}

// The message to key: the words joined by spaces, or else all of `in` less
// its final line break.
std::optional<QString> readKeyMessage(const KeyOptions &options, std::FILE *in, std::FILE *err)
{
    // Words on the command line win; standard input is then not read at all.
    if (!options.words.isEmpty())
        return options.words.join(u' ');
    std::optional<QString> message = readUtf8Input(in, err);
    if (!message)
        return std::nullopt;
    // One line break goes at most: "SOS\r\n" loses two characters, while "SOS\n\n" keeps its first
    // line break.
    if (message->endsWith(u'\n'))
        message->chop(message->endsWith(QLatin1String("\r\n")) ? 2 : 1);
    return message;
}

} // namespace

int runKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err)
{
    const qsizetype telegraph = args.indexOf(QLatin1String("--telegraph"));
    // A "--telegraph" that comes after "--" is text to key. With the arguments "--", "--telegraph"
    // the index is 1 and the one argument before it is "--", so this form is not chosen.
    if (telegraph >= 0 && !args.first(telegraph).contains(QLatin1String("--")))
        return runTelegraphKeyCommand(args, in, out, err);
    if (isWpmKeyCommand(args))
        return runWpmKeyCommand(args, in, out, err);
    auto parsed = parseKeyOptions(args, err);
    if (const int *status = std::get_if<int>(&parsed))
        return *status;
    const KeyOptions &options = std::get<KeyOptions>(parsed);

    // Input is read before the target is opened, so a failed read ends the command with no sound
    // device or file opened.
    const std::optional<QString> message = readKeyMessage(options, in, err);
    if (!message)
        return kExitFailed;

    const std::unique_ptr<SoundTarget> target = SoundTarget::open(options.wavPath, out, err);
    if (!target)
        return kExitFailed;

    // The symbols go to standard output as they sound, unless the sound
    // itself does.
    OutputStream symbols(out);
    LineNotifier notifier(err);
    practice::SenderHooks hooks;
    // With the WAV on standard output the hook stays unset, since symbols written between the
    // samples would spoil the stream.
    if (!target->onStandardOutput())
        hooks.showSymbol = [&symbols](const QString &symbol) { symbols.write(symbol); };
    // This function starts no event loop of its own, so pending Qt events are handled through this
    // hook.
    hooks.pumpEvents = [] { QCoreApplication::processEvents(); };
    practice::Practice run{notifier, target->output(), practice::processRandom(), hooks, QString()};
    const qint64 keyed = practice::keyMessage(*message, options.times, run);
    if (keyed > 0 && !target->onStandardOutput())
        symbols.write(QStringLiteral("\n"));

    // Lost symbols end the command here, before finish is called on the target.
    if (!target->onStandardOutput() && !symbols.ok())
        return outputFailed(err);
    // Nothing keyed: no file either.
    if (const int status = target->finish(err, keyed > 0); status != kExitOk)
        return status;
    if (keyed == 0)
        return kExitFailed;
    // A message during keying makes the status a failure even though the sound has been finished
    // by now.
    return notifier.count > 0 ? kExitFailed : kExitOk;
}

} // namespace vantrel::cli
