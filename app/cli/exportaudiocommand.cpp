// SPDX-License-Identifier: GPL-3.0-or-later
#include "exportaudiocommand.h"

#include "audioexport.h"
#include "cliio.h"
#include "commandoptions.h"
#include "keying.h"
#include "numbertext.h"

#include <QBuffer>
#include <QFile>

#include <cmath>
#include <optional>
#include <variant>

namespace vantrel::cli {

namespace {

const char kCommand[] = "export-audio";
// One minute, the upper limit for both --extra-gap and --answer-pause.
constexpr double kMaxExtraGapMs = 60000;
// Smaller inputs finish in a moment; their progress would only be noise.
constexpr qint64 kProgressFromBytes = 100 * 1024;

// What the command line asks for once it has been checked. Empty `words` mean that the text comes
// from standard input.
struct ExportRequest {
    audioexport::ExportSettings settings;
    QString output;
    QStringList words;
};

// Both ends are allowed: "0" and "60000" pass, "60001" gives nullopt. The caller prints the
// message, since it knows the option's name.
std::optional<double> readMs(const QString &text)
{
    const auto value = parseDecimal(text);
    if (!value || !std::isfinite(*value) || *value < 0 || *value > kMaxExtraGapMs)
        return std::nullopt;
    return value;
}

// Gives either a complete request or the exit status to return. In the second case the message is
// already on `err`, so the caller prints nothing more. The first bad option ends the reading.
std::variant<ExportRequest, int> readRequest(const QStringList &args, std::FILE *err)
{
    const QStringList known{QStringLiteral("format"),        QStringLiteral("wpm"),
                            QStringLiteral("effective-wpm"), QStringLiteral("speak"),
                            QStringLiteral("telegraph"),     QStringLiteral("spell"),
                            QStringLiteral("frequency"),     QStringLiteral("extra-gap"),
                            QStringLiteral("answer-pause"),  QStringLiteral("output")};
    const Options o(args, known);
    QString unknown = o.unknown;
    // The two switches must come without "=", all the other options with it: "--spell=yes" and a
    // bare "--wpm" are both refused as unknown.
    if (unknown.isEmpty())
        unknown = o.misused(known, {QStringLiteral("telegraph"), QStringLiteral("spell")});
    if (!unknown.isEmpty())
        return commandUsageError(err, kCommand, QStringLiteral("unknown option '%1'").arg(unknown));

    ExportRequest r;
    r.words = o.words;
    // A lone "-" means standard input, the same as no words. Next to other words it stays part of
    // the text.
    if (r.words == QStringList{QStringLiteral("-")})
        r.words.clear();
    audioexport::ExportSettings &s = r.settings;
    // Presence is enough here, because misused() has already turned away a switch that was given a
    // value.
    s.telegraph = o.has("telegraph");
    s.spell = o.has("spell");

    r.output = o.value("output");
    // An absent option reads as an empty string, so this catches "--output=" as well.
    if (r.output.isEmpty())
        return commandUsageError(err, kCommand, QStringLiteral("--output=FILE is needed"));
    if (o.has("format")) {
        const auto format = audioexport::formatFromName(o.value("format"));
        if (!format)
            return commandUsageError(
                err, kCommand,
                QStringLiteral("format must be wav, ogg or mp3, not '%1'").arg(o.value("format")));
        s.format = *format;
    } else {
        // Without --format the output name decides, and WAV is used if it names no known format.
        // An explicit --format wins over the name.
        s.format = audioexport::formatFromPath(r.output).value_or(audioexport::AudioFormat::Wav);
    }

    s.speed = morse::Speed{20, 20};
    if (o.has("wpm")) {
        const auto wpm = parseDecimal(o.value("wpm"));
        if (!wpm || *wpm < morse::kMinCharacterWpm || *wpm > morse::kMaxCharacterWpm)
            return commandUsageError(err, kCommand,
                                     QStringLiteral("character speed must be from %1 to %2 WPM, not '%3'")
                                         .arg(morse::kMinCharacterWpm)
                                         .arg(morse::kMaxCharacterWpm)
                                         .arg(o.value("wpm")));
        // Both speeds are set, so --wpm=25 alone gives 25/25; adding --effective-wpm=10 makes it
        // 25/10.
        s.speed = morse::Speed{*wpm, *wpm};
    }
    if (o.has("effective-wpm")) {
        const auto effective = parseDecimal(o.value("effective-wpm"));
        // The upper bound is the character speed settled just above, so --wpm must be handled
        // first, wherever it stands on the command line. Without it the bound is 20, and
        // --effective-wpm=22 is refused.
        if (!effective || *effective < morse::kMinEffectiveWpm || *effective > s.speed.characterWpm)
            return commandUsageError(
                err, kCommand,
                QStringLiteral("effective speed must be from %1 WPM to the character speed, not '%2'")
                    .arg(morse::kMinEffectiveWpm)
                    .arg(o.value("effective-wpm")));
        s.speed.effectiveWpm = *effective;
    }
    if (o.has("speak")) {
        const QString v = o.value("speak");
        if (v == QLatin1String("cmn"))
            s.answer = audioexport::SpokenAnswer::Mandarin;
        else if (v == QLatin1String("en"))
            s.answer = audioexport::SpokenAnswer::English;
        else if (v == QLatin1String("none"))
            s.answer = audioexport::SpokenAnswer::None;
        else
            return commandUsageError(err, kCommand,
                                     QStringLiteral("--speak must be cmn, en or none, not '%1'").arg(v));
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
        s.frequencyHz = *hz;
    }
    // Pairs each option with the field it fills, so both share one check and one message. The
    // pointers lead into r.settings; an option that is not given leaves its field at the default.
    const std::pair<const char *, double *> durations[] = {{"extra-gap", &s.extraGapMs},
                                                           {"answer-pause", &s.answerPauseMs}};
    for (const auto &[name, target] : durations) {
        if (!o.has(name))
            continue;
        const auto ms = readMs(o.value(name));
        if (!ms)
            return commandUsageError(err, kCommand,
                                     QStringLiteral("--%1 must be 0 to %2 ms, not '%3'")
                                         .arg(QLatin1String(name))
                                         .arg(kMaxExtraGapMs)
                                         .arg(o.value(name)));
        *target = *ms;
    }
    return r;
}

// Progress lines on `err` in steps of ten percent, or every megabyte when
// the size is unknown.
class ProgressLines {
public:
    explicit ProgressLines(std::FILE *err) : m_err(err) {}

    // Called again and again with the bytes done so far. It prints only when a new step is
    // reached, and returns true on every path.
    bool operator()(qint64 done, qint64 total)
    {
        if (total > 0) {
            if (total < kProgressFromBytes)
                return true;
            // Multiplying before dividing keeps the whole-number result useful: 350 of 1000 gives
            // step 3, printed as 30 %, where done / total would stay 0 until the end. A jump over
            // several steps prints one line, for the latest.
            const int step = int(done * 10 / total);
            if (step > m_step) {
                m_step = step;
                writeText(m_err, QStringLiteral("vantrel-cli: export-audio: %1 %\n").arg(step * 10));
            }
            return true;
        }
        // Reached when total is 0 or less, meaning the size is unknown. Whole megabytes are
        // counted, so 2.5 MB shows as 2.
        const qint64 megabytes = done / (1024 * 1024);
        if (megabytes > m_step) {
            m_step = int(megabytes);
            writeText(m_err, QStringLiteral("vantrel-cli: export-audio: %1 MB read\n").arg(megabytes));
        }
        return true;
    }

private:
    std::FILE *m_err;
    // The last step printed, in tenths of the total or in megabytes, whichever applies. Starting
    // at 0 keeps a "0 %" line from appearing.
    int m_step = 0;
};

} // namespace

// Takes no output stream: the sound goes to the file named by --output, and messages and progress
// go to `err`.
int runExportAudioCommand(const QStringList &args, std::FILE *in, std::FILE *err)
{
    auto read = readRequest(args, err);
    if (const int *status = std::get_if<int>(&read))
        return *status;
    const ExportRequest &request = std::get<ExportRequest>(read);

    LineNotifier notifier(err);
    ProgressLines progress(err);
    // Captures `progress` by reference, so copies of this callback share one m_step and no step is
    // printed twice.
    const auto report = [&progress](qint64 done, qint64 total) { return progress(done, total); };
    audioexport::ExportResult result;
    if (!request.words.isEmpty()) {
        result = audioexport::exportAudio(request.words.join(u' '), request.output, request.settings,
                                          notifier, report);
    } else {
        // Streamed, never read whole: the input may be a book.
        QFile input;
        // QFile only borrows `in` here and does not close it when it goes out of scope.
        if (!input.open(in, QIODevice::ReadOnly)) {
            writeText(err,
                      QStringLiteral("vantrel-cli: export-audio: cannot read standard input: %1\n")
                          .arg(input.errorString()));
            return kExitFailed;
        }
        result = audioexport::exportAudio(input, request.output, request.settings, notifier, report);
    }
    // Every status other than Done becomes exit status 1.
    return result.status == audioexport::ExportStatus::Done ? kExitOk : kExitFailed;
}

} // namespace vantrel::cli
