// SPDX-License-Identifier: GPL-3.0-or-later
#include "trainingcommands.h"

#include "alphabet.h"
#include "cliio.h"
#include "commandoptions.h"
#include "keying.h"
#include "numbertext.h"
#include "keyingoutput.h"
#include "soundengine.h"
#include "timing.h"
#include "tonegenerator.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>
#include <optional>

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

// Plays or writes a plan through an output and waits until it is heard.
QString playPlan(const morse::KeyingPlan &plan, int frequencyHz, practice::KeyingOutput &output)
{
    const QString problem = output.begin(practice::toneAt(frequencyHz));
    const qint64 end = output.append(plan, plan.length) + plan.length;
    while (output.played() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    output.end();
    return problem.isEmpty() ? output.takeProblem() : problem;
}

} // namespace

int runWpmKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err)
{
    const Options o(args, {QStringLiteral("wpm"), QStringLiteral("effective-wpm"), QStringLiteral("frequency"),
                           QStringLiteral("wav")});
    if (!o.unknown.isEmpty())
        return commandUsageError(err, "key", QStringLiteral("unknown option '%1' with --wpm").arg(o.unknown));
    if (!o.has("wpm"))
        return commandUsageError(err, "key", QStringLiteral("--effective-wpm needs --wpm"));
    morse::Speed speed;
    const auto wpm = parseDecimal(o.value("wpm"));
    if (!wpm || *wpm < morse::kMinCharacterWpm || *wpm > morse::kMaxCharacterWpm)
        return commandUsageError(err, "key", QStringLiteral("character speed must be from %1 to %2 WPM, not '%3'")
                                                     .arg(morse::kMinCharacterWpm)
                                                     .arg(morse::kMaxCharacterWpm)
                                                     .arg(o.value("wpm")));
    speed.characterWpm = speed.effectiveWpm = *wpm;
    if (o.has("effective-wpm")) {
        const auto effective = parseDecimal(o.value("effective-wpm"));
        if (!effective || *effective < morse::kMinEffectiveWpm || *effective > *wpm)
            return commandUsageError(err, "key", QStringLiteral("effective speed must be from %1 WPM to the character speed, not '%2'")
                                                         .arg(morse::kMinEffectiveWpm)
                                                         .arg(o.value("effective-wpm")));
        speed.effectiveWpm = *effective;
    }
    int frequency = 600;
    if (o.has("frequency")) {
        const auto hz = practice::readFrequencyHz(o.value("frequency"));
        if (!hz)
            return commandUsageError(err, "key", QStringLiteral("frequency must be a number of hertz from %1 to %2, not '%3'")
                                                         .arg(practice::LowestToneHz)
                                                         .arg(practice::HighestToneHz)
                                                         .arg(o.value("frequency")));
        frequency = *hz;
    }
    if (o.has("wav") && o.value("wav").isEmpty())
        return commandUsageError(err, "key", QStringLiteral("--wav needs a file name"));

    QString text;
    if (!o.words.isEmpty()) {
        text = o.words.join(u' ');
    } else {
        const std::optional<QByteArray> input = readAllBytes(in);
        if (!input) {
            writeText(err, QStringLiteral("vantrel-cli: key: cannot read standard input\n"));
            return kExitFailed;
        }
        text = QString::fromUtf8(*input);
    }

    const QList<morse::Token> tokens = morse::tokenize(text);
    QStringList codes;
    QStringList unknown;
    for (const morse::Token &t : tokens) {
        if (t.wordBreak)
            codes << QStringLiteral("/");
        else if (t.code.isEmpty())
            unknown << t.sign;
        else
            codes << t.code;
    }
    LineNotifier notifier(err);
    if (!unknown.isEmpty())
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"),
                        QStringLiteral("没有电码的字符未发送：%1").arg(unknown.join(u' ')));
    const morse::KeyingPlan plan = morse::planTokens(tokens, speed);
    if (plan.tones.empty()) {
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"), QStringLiteral("没有可以发送的字符。"));
        return kExitFailed;
    }

    std::unique_ptr<QCoreApplication> ownApp;
    static int argc = 1;
    static char name[] = "vantrel-cli";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        ownApp = std::make_unique<QCoreApplication>(argc, argv);

    std::unique_ptr<practice::KeyingOutput> output;
    if (o.has("wav")) {
        auto file = std::make_unique<practice::WavFileOutput>(o.value("wav"));
        if (!file->ok()) {
            writeText(err, QStringLiteral("vantrel-cli: key: cannot write %1: %2\n").arg(o.value("wav"), file->errorString()));
            return kExitFailed;
        }
        output = std::move(file);
    } else {
        output = std::make_unique<practice::EngineOutput>(practice::SoundEngine::instance());
    }
    const QString problem = playPlan(plan, frequency, *output);
    if (auto *wav = dynamic_cast<practice::WavFileOutput *>(output.get()); wav && !wav->ok()) {
        writeText(err, QStringLiteral("vantrel-cli: key: cannot write %1: %2\n").arg(o.value("wav"), wav->errorString()));
        return kExitFailed;
    }
    if (!problem.isEmpty())
        notifier.notify(MessageIcon::Warning, QStringLiteral("提示"), problem);
    writeText(out, codes.join(u' ') + u'\n');
    return kExitOk;
}

} // namespace vantrel::cli
