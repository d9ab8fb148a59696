// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegramcommands.h"

#include "cliio.h"
#include "codetable.h"
#include "keying.h"
#include "planoutput.h"
#include "telegram.h"
#include "tonerange.h"

#include <cmath>
#include <optional>

namespace vantrel::cli {

namespace {

constexpr int kDefaultToneHz = 600;
constexpr double kDefaultWpm = 20;

int usage(std::FILE *err, const QString &command, const QString &problem)
{
    return usageError(err, command + QStringLiteral(": ") + problem);
}

std::optional<double> readNumber(const QString &text, double low, double high)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

int runTelegraphKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err)
{
    const QString command = QStringLiteral("key --telegraph");
    telegram::TelegramKeying keying;
    keying.speed = morse::Speed{kDefaultWpm, 0};
    int frequencyHz = kDefaultToneHz;
    QString wavPath;
    bool toWav = false;
    QStringList words;
    bool optionsEnded = false;
    for (const QString &arg : args) {
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            words << arg;
        } else if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg == QLatin1String("--telegraph")) {
            continue;
        } else if (arg == QLatin1String("--long-digits")) {
            keying.shortDigits = false;
        } else if (arg.startsWith(QLatin1String("--group-gap-dots="))) {
            bool ok = false;
            const int dots = arg.sliced(17).toInt(&ok);
            if (!ok || dots < telegram::kMinGroupGapDots || dots > telegram::kMaxGroupGapDots)
                return usage(err, command,
                             QStringLiteral("group gap must be %1 to %2 dots, not '%3'")
                                 .arg(telegram::kMinGroupGapDots)
                                 .arg(telegram::kMaxGroupGapDots)
                                 .arg(arg.sliced(17)));
            keying.groupGapDots = dots;
        } else if (arg.startsWith(QLatin1String("--wpm="))) {
            const auto wpm = readNumber(arg.sliced(6), morse::kMinCharacterWpm, morse::kMaxCharacterWpm);
            if (!wpm)
                return usage(err, command,
                             QStringLiteral("character speed must be %1 to %2 WPM, not '%3'")
                                 .arg(morse::kMinCharacterWpm)
                                 .arg(morse::kMaxCharacterWpm)
                                 .arg(arg.sliced(6)));
            keying.speed.characterWpm = *wpm;
        } else if (arg.startsWith(QLatin1String("--effective-wpm="))) {
            const auto wpm = readNumber(arg.sliced(16), morse::kMinEffectiveWpm, morse::kMaxCharacterWpm);
            if (!wpm)
                return usage(err, command,
                             QStringLiteral("effective speed must be %1 to %2 WPM, not '%3'")
                                 .arg(morse::kMinEffectiveWpm)
                                 .arg(morse::kMaxCharacterWpm)
                                 .arg(arg.sliced(16)));
            keying.speed.effectiveWpm = *wpm;
        } else if (arg.startsWith(QLatin1String("--frequency="))) {
            const auto hz = practice::readFrequencyHz(arg.sliced(12));
            if (!hz)
                return usage(err, command,
                             QStringLiteral("frequency must be a number of hertz from %1 to %2, not '%3'")
                                 .arg(kLowestToneHz)
                                 .arg(kHighestToneHz)
                                 .arg(arg.sliced(12)));
            frequencyHz = *hz;
        } else if (arg.startsWith(QLatin1String("--wav="))) {
            wavPath = arg.sliced(6);
            toWav = true;
            if (wavPath.isEmpty())
                return usage(err, command,
                             QStringLiteral("--wav needs a file name, or - for standard output"));
        } else {
            return usage(err, command, QStringLiteral("unknown option '%1'").arg(arg));
        }
    }
    if (keying.speed.effectiveWpm <= 0)
        keying.speed.effectiveWpm = keying.speed.characterWpm;
    if (keying.speed.effectiveWpm > keying.speed.characterWpm)
        return usage(err, command,
                     QStringLiteral("effective speed %1 WPM is above the character speed %2 WPM")
                         .arg(keying.speed.effectiveWpm)
                         .arg(keying.speed.characterWpm));

    QString text;
    if (!words.isEmpty()) {
        text = words.join(u' ');
    } else {
        const std::optional<QString> input = readUtf8Input(in, err);
        if (!input)
            return kExitFailed;
        text = *input;
    }

    const telegram::CodeTable table = telegram::CodeTable::load();
    if (!table.ok()) {
        writeText(err, QStringLiteral("vantrel-cli: key: %1\n").arg(table.error()));
        return kExitFailed;
    }
    const QList<telegram::TelegramGroup> groups = telegram::encodeTelegram(text, table);
    QStringList skipped;
    for (const telegram::TelegramGroup &g : groups) {
        if (!g.keyed() && !skipped.contains(g.character))
            skipped << g.character;
    }
    if (!skipped.isEmpty())
        writeText(
            err,
            QStringLiteral("vantrel-cli: key: 电码表中没有这些字，已跳过：%1\n").arg(skipped.join(u' ')));
    if (telegram::keyedCharacters(groups).isEmpty()) {
        writeText(err, QStringLiteral("vantrel-cli: key: 没有可以拍发的字\n"));
        return kExitFailed;
    }
    // With the WAV on standard output, the groups would corrupt it.
    const bool wavOnOutput = toWav && wavPath == QLatin1String("-");
    if (!wavOnOutput && !writeText(out, telegram::groupsText(groups) + u'\n'))
        return outputFailed(err);

    LineNotifier notifier(err);
    return keyPlan(telegram::planTelegram(groups, keying), frequencyHz, toWav ? wavPath : QString(), notifier,
                   out, err);
}

} // namespace vantrel::cli
