// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegramcommands.h"

#include "cliio.h"
#include "codetable.h"
#include "commandoptions.h"
#include "keying.h"
#include "planoutput.h"
#include "telegram.h"
#include "tonerange.h"

#include <cmath>
#include <optional>
#include <variant>

namespace vantrel::cli {

namespace {

constexpr int kDefaultToneHz = 600;
constexpr double kDefaultWpm = 20;
const char kCommand[] = "key --telegraph";

std::optional<double> readNumber(const QString &text, double low, double high)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

struct TelegraphKeyRequest {
    telegram::TelegramKeying keying;
    int frequencyHz = kDefaultToneHz;
    std::optional<QString> wavPath; // none: the sound device; "-": standard output
    QStringList words;
};

// The request the words after "key" make, or the exit status of a usage
// error already reported.
std::variant<TelegraphKeyRequest, int> readRequest(const QStringList &args, std::FILE *err)
{
    const QStringList known{
        QStringLiteral("telegraph"), QStringLiteral("long-digits"),   QStringLiteral("group-gap-dots"),
        QStringLiteral("wpm"),       QStringLiteral("effective-wpm"), QStringLiteral("frequency"),
        QStringLiteral("wav")};
    const Options o(args, known);
    QString unknown = o.unknown;
    if (unknown.isEmpty())
        unknown = o.misused(known, {QStringLiteral("telegraph"), QStringLiteral("long-digits")});
    if (!unknown.isEmpty())
        return commandUsageError(err, kCommand, QStringLiteral("unknown option '%1'").arg(unknown));

    TelegraphKeyRequest r;
    r.keying.speed = morse::Speed{kDefaultWpm, 0};
    r.words = o.words;
    if (o.has("long-digits"))
        r.keying.shortDigits = false;
    if (o.has("group-gap-dots")) {
        bool ok = false;
        const int dots = o.value("group-gap-dots").toInt(&ok);
        if (!ok || dots < telegram::kMinGroupGapDots || dots > telegram::kMaxGroupGapDots)
            return commandUsageError(err, kCommand,
                                     QStringLiteral("group gap must be %1 to %2 dots, not '%3'")
                                         .arg(telegram::kMinGroupGapDots)
                                         .arg(telegram::kMaxGroupGapDots)
                                         .arg(o.value("group-gap-dots")));
        r.keying.groupGapDots = dots;
    }
    if (o.has("wpm")) {
        const auto wpm = readNumber(o.value("wpm"), morse::kMinCharacterWpm, morse::kMaxCharacterWpm);
        if (!wpm)
            return commandUsageError(err, kCommand,
                                     QStringLiteral("character speed must be %1 to %2 WPM, not '%3'")
                                         .arg(morse::kMinCharacterWpm)
                                         .arg(morse::kMaxCharacterWpm)
                                         .arg(o.value("wpm")));
        r.keying.speed.characterWpm = *wpm;
    }
    if (o.has("effective-wpm")) {
        const auto wpm =
            readNumber(o.value("effective-wpm"), morse::kMinEffectiveWpm, morse::kMaxCharacterWpm);
        if (!wpm)
            return commandUsageError(err, kCommand,
                                     QStringLiteral("effective speed must be %1 to %2 WPM, not '%3'")
                                         .arg(morse::kMinEffectiveWpm)
                                         .arg(morse::kMaxCharacterWpm)
                                         .arg(o.value("effective-wpm")));
        r.keying.speed.effectiveWpm = *wpm;
    }
    if (o.has("frequency")) {
        const auto hz = practice::readFrequencyHz(o.value("frequency"));
        if (!hz)
            return commandUsageError(
                err, kCommand,
                QStringLiteral("frequency must be a number of hertz from %1 to %2, not '%3'")
                    .arg(kLowestToneHz)
                    .arg(kHighestToneHz)
                    .arg(o.value("frequency")));
        r.frequencyHz = *hz;
    }
    if (o.has("wav")) {
        if (o.value("wav").isEmpty())
            return commandUsageError(err, kCommand,
                                     QStringLiteral("--wav needs a file name, or - for standard output"));
        r.wavPath = o.value("wav");
    }
    if (r.keying.speed.effectiveWpm <= 0)
        r.keying.speed.effectiveWpm = r.keying.speed.characterWpm;
    if (r.keying.speed.effectiveWpm > r.keying.speed.characterWpm)
        return commandUsageError(err, kCommand,
                                 QStringLiteral("effective speed %1 WPM is above the character speed %2 WPM")
                                     .arg(r.keying.speed.effectiveWpm)
                                     .arg(r.keying.speed.characterWpm));
    return r;
}

// One group per character of `text`; the characters the table lacks are
// named on `err`. Nothing (after a message) when none can be keyed.
std::optional<QList<telegram::TelegramGroup>> keyableGroups(const QString &text, std::FILE *err)
{
    const telegram::CodeTable table = telegram::CodeTable::load();
    if (!table.ok()) {
        writeText(err, QStringLiteral("vantrel-cli: key: %1\n").arg(table.error()));
        return std::nullopt;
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
        return std::nullopt;
    }
    return groups;
}

} // namespace

int runTelegraphKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err)
{
    auto read = readRequest(args, err);
    if (const int *status = std::get_if<int>(&read))
        return *status;
    const TelegraphKeyRequest &request = std::get<TelegraphKeyRequest>(read);

    const std::optional<QString> text = wordsOrInput(request.words, in, err);
    if (!text)
        return kExitFailed;
    const std::optional<QList<telegram::TelegramGroup>> groups = keyableGroups(*text, err);
    if (!groups)
        return kExitFailed;

    // With the WAV on standard output, the groups would corrupt it.
    const bool wavOnOutput = request.wavPath == QLatin1String("-");
    if (!wavOnOutput && !writeText(out, telegram::groupsText(*groups) + u'\n'))
        return outputFailed(err);

    LineNotifier notifier(err);
    return keyPlan(telegram::planTelegram(*groups, request.keying), request.frequencyHz,
                   request.wavPath.value_or(QString()), notifier, out, err);
}

} // namespace vantrel::cli
