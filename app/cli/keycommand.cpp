#include "keycommand.h"

#include "cliio.h"
#include "deviceoutput.h"
#include "keying.h"
#include "sender.h"
#include "soundoutput.h"
#include "telegramcommands.h"

#include <QCoreApplication>
#include <memory>

namespace vantrel::cli {

namespace {

int keyUsageError(std::FILE *err, const QString &problem)
{
    return vantrel::cli::usageError(err, QStringLiteral("key: ") + problem);
}

} // namespace

int runKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err)
{
    const qsizetype telegraph = args.indexOf(QLatin1String("--telegraph"));
    if (telegraph >= 0 && !args.first(telegraph).contains(QLatin1String("--")))
        return runTelegraphKeyCommand(args, in, out, err);
    B::KeyingTimes times;
    B::speedPreset(60, times);
    times.FrequencyHz = 1200;
    QString wavPath;
    bool toWav = false;
    QStringList words;
    bool optionsEnded = false;
    for (const QString &arg : args) {
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            words << arg;
        } else if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg.startsWith(QLatin1String("--speed="))) {
            const QString value = arg.sliced(8);
            bool ok = false;
            const int name = value.toInt(&ok);
            if (!ok || !B::speedPreset(name, times))
                return keyUsageError(err, QStringLiteral("speed must be 30, 60 or 75, not '%1'").arg(value));
        } else if (arg.startsWith(QLatin1String("--frequency="))) {
            const QString value = arg.sliced(12);
            const auto hz = B::readFrequencyHz(value);
            if (!hz)
                return keyUsageError(err, QStringLiteral("frequency must be a number of hertz from %1 to %2, not '%3'")
                                               .arg(B::LowestToneHz).arg(B::HighestToneHz).arg(value));
            times.FrequencyHz = qint16(*hz);
        } else if (arg.startsWith(QLatin1String("--wav="))) {
            wavPath = arg.sliced(6);
            toWav = true;
            if (wavPath.isEmpty())
                return keyUsageError(err, QStringLiteral("--wav needs a file name"));
        } else {
            return keyUsageError(err, QStringLiteral("unknown option '%1'").arg(arg));
        }
    }

    QString message;
    if (!words.isEmpty()) {
        message = words.join(u' ');
    } else {
        const std::optional<QByteArray> input = readAllBytes(in);
        if (!input) {
            writeText(err, QStringLiteral("vantrel-cli: key: cannot read standard input\n"));
            return kExitFailed;
        }
        message = QString::fromUtf8(*input);
        // The line break that ends the input is not part of the message.
        if (message.endsWith(u'\n'))
            message.chop(message.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    }

    // The sound device and the waits between symbols need an application
    // object; the program's main() has one, a test calling in may not.
    std::unique_ptr<QCoreApplication> ownApp;
    static int argc = 1;
    static char name[] = "vantrel-cli";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        ownApp = std::make_unique<QCoreApplication>(argc, argv);

    std::unique_ptr<B::SoundOutput> output;
    B::WavFileOutput *wav = nullptr;
    if (toWav) {
        auto file = std::make_unique<B::WavFileOutput>(wavPath);
        if (!file->ok()) {
            writeText(err, QStringLiteral("vantrel-cli: key: cannot write %1: %2\n").arg(wavPath, file->errorString()));
            return kExitFailed;
        }
        wav = file.get();
        output = std::move(file);
    } else {
        output = std::make_unique<B::DeviceOutput>();
    }

    LineNotifier notifier(err);
    B::SenderHooks hooks;
    hooks.appendToT2 = [out](const QString &symbol) { writeText(out, symbol); };
    hooks.pumpEvents = [] { QCoreApplication::processEvents(); };
    B::Practice practice{notifier, *output, B::processRandom(), hooks, QString()};
    const QString code = B::KeyMessage(message, times, practice);
    if (!code.isEmpty())
        writeText(out, QStringLiteral("\n"));
    if (wav) {
        wav->end();
        if (!wav->ok()) {
            writeText(err, QStringLiteral("vantrel-cli: key: cannot write %1: %2\n").arg(wavPath, wav->errorString()));
            return kExitFailed;
        }
    }
    return notifier.count > 0 ? kExitFailed : kExitOk;
}

const char *keyCommandUsage()
{
    return "vantrel-cli key [--speed=30|60|75] [--frequency=HZ] [--wav=FILE] [TEXT...]\n"
           "  Keys TEXT (its words joined by single spaces), or else all of standard\n"
           "  input less its final line break, as Morse tones, exactly as the practice\n"
           "  window keys one message: lower-case letters and digits (five-mark digit\n"
           "  codes), one dot of silence inside a character, a dash of silence after\n"
           "  it, the word gap at a space; other characters are shown as no-code\n"
           "  markers without sound. The keyed symbols (\xC2\xB7 \xE2\x80\x94 /) are written to\n"
           "  standard output as they sound, then a line break.\n"
           "  --speed=30|60|75  dot, dash and word gap of 200/600/1000 ms, 100/300/500 ms\n"
           "                    (the default) or 80/200/300 ms\n"
           "  --frequency=HZ    tone pitch from 37 to 20000 Hz, default 1200 (a decimal\n"
           "                    number, rounded to the nearest whole hertz)\n"
           "  --wav=FILE        write the sound to a WAV file (48 kHz, 16-bit, mono)\n"
           "                    at once instead of playing it on the sound device\n"
           "  Exit status: 0 done; 1 nothing to key, no sound device, or the WAV file\n"
           "  could not be written; 2 usage error.\n";
}

} // namespace vantrel::cli
