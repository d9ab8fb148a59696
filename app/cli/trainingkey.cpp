// SPDX-License-Identifier: GPL-3.0-or-later
#include "trainingcommands.h"

#include "alphabet.h"
#include "cliio.h"
#include "commandoptions.h"
#include "keying.h"
#include "numbertext.h"
#include "planoutput.h"
#include "timing.h"

#include <optional>
#include <variant>

namespace vantrel::cli {

bool isWpmKeyCommand(const QStringList &args)
{
    for (const QString &a : args) {
        if (a == QLatin1String("--"))
            break;
        if (a.startsWith(QLatin1String("--wpm=")) || a.startsWith(QLatin1String("--effective-wpm=")))
            return true;
    }
    return false;
}

namespace {

struct WpmKeyRequest {
    morse::Speed speed;
    int frequencyHz = 600;
    QString wavPath; // empty: the sound device; "-": standard output
    QStringList words;
};

// The request the words after "key" make, or the exit status of a usage
// error already reported.
std::variant<WpmKeyRequest, int> readRequest(const QStringList &args, std::FILE *err)
{
    const Options o(args,
                    {QStringLiteral("wpm"), QStringLiteral("effective-wpm"), QStringLiteral("frequency"),
                     QStringLiteral("wav")});
    if (!o.unknown.isEmpty())
        return commandUsageError(err, "key", QStringLiteral("unknown option '%1' with --wpm").arg(o.unknown));
    if (!o.has("wpm"))
        return commandUsageError(err, "key", QStringLiteral("--effective-wpm needs --wpm"));
    WpmKeyRequest r;
    r.words = o.words;
    const auto wpm = parseDecimal(o.value("wpm"));
    if (!wpm || *wpm < morse::kMinCharacterWpm || *wpm > morse::kMaxCharacterWpm)
        return commandUsageError(err, "key",
                                 QStringLiteral("character speed must be from %1 to %2 WPM, not '%3'")
                                     .arg(morse::kMinCharacterWpm)
                                     .arg(morse::kMaxCharacterWpm)
                                     .arg(o.value("wpm")));
    r.speed.characterWpm = r.speed.effectiveWpm = *wpm;
    if (o.has("effective-wpm")) {
        const auto effective = parseDecimal(o.value("effective-wpm"));
        if (!effective || *effective < morse::kMinEffectiveWpm || *effective > *wpm)
            return commandUsageError(
                err, "key",
                QStringLiteral("effective speed must be from %1 WPM to the character speed, not '%2'")
                    .arg(morse::kMinEffectiveWpm)
                    .arg(o.value("effective-wpm")));
        r.speed.effectiveWpm = *effective;
    }
    if (o.has("frequency")) {
        const auto hz = practice::readFrequencyHz(o.value("frequency"));
        if (!hz)
            return commandUsageError(
                err, "key",
                QStringLiteral("frequency must be a number of hertz from %1 to %2, not '%3'")
                    .arg(kLowestToneHz)
                    .arg(kHighestToneHz)
                    .arg(o.value("frequency")));
        r.frequencyHz = *hz;
    }
    if (o.has("wav") && o.value("wav").isEmpty())
        return commandUsageError(err, "key",
                                 QStringLiteral("--wav needs a file name, or - for standard output"));
    r.wavPath = o.value("wav");
    return r;
}

// Text is tokenized and keyed this many code units at a time.
constexpr qsizetype kPartSize = 4096;

// The codes of the tokens, "/" at word breaks, after `codes`; the signs
// without a code are left out and gathered in `unknown`.
void addCodes(const QList<morse::Token> &tokens, QString &codes, QStringList &unknown)
{
    for (const morse::Token &t : tokens) {
        if (t.wordBreak || !t.code.isEmpty()) {
            if (!codes.isEmpty())
                codes += u' ';
            codes += t.wordBreak ? QStringLiteral("/") : t.code;
        } else {
            unknown << t.sign;
        }
    }
}

} // namespace

int runWpmKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err)
{
    auto read = readRequest(args, err);
    if (const int *status = std::get_if<int>(&read))
        return *status;
    const WpmKeyRequest &request = std::get<WpmKeyRequest>(read);

    const std::optional<QString> text = wordsOrInput(request.words, in, err);
    if (!text)
        return kExitFailed;
    // The codes and the signs without one, before anything sounds; the
    // tokens themselves are made again part by part as they are keyed.
    QString codes;
    QStringList unknown;
    {
        morse::PartTokenizer parts(*text, kPartSize);
        while (const auto tokens = parts.next())
            addCodes(*tokens, codes, unknown);
    }
    LineNotifier notifier(err);
    if (!unknown.isEmpty())
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"),
                        QStringLiteral("没有电码的字符未发送：%1").arg(unknown.join(u' ')));
    if (!codes.contains(u'.') && !codes.contains(u'-')) {
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"), QStringLiteral("没有可以发送的字符。"));
        return kExitFailed;
    }

    morse::TokenPlanner planner(request.speed, kSampleRate, false);
    morse::PartTokenizer parts(*text, kPartSize);
    const auto planNextPart = [&] {
        const auto tokens = parts.next();
        if (!tokens) {
            planner.finish();
            return false;
        }
        for (const morse::Token &t : *tokens)
            planner.add(t);
        return true;
    };
    const int messagesBefore = notifier.count;
    const int status = keyPlanInParts(planner.builder(), planNextPart, request.frequencyHz, request.wavPath,
                                      notifier, out, err);
    // The codes follow the sound, so a learner copies before reading them;
    // without a sound device the time has still passed and they still show.
    const bool soundDone = status == kExitOk || notifier.count > messagesBefore;
    if (!soundDone || request.wavPath == QLatin1String("-"))
        return status;
    if (!writeText(out, codes + u'\n'))
        return outputFailed(err);
    return status;
}

} // namespace vantrel::cli
