// SPDX-License-Identifier: GPL-3.0-or-later
#include "pileupcommand.h"

#include "alphabet.h"
#include "bandmixer.h"
#include "cliio.h"
#include "commandoptions.h"
#include "keyingoutput.h"
#include "pileup.h"
#include "plantones.h"
#include "soundengine.h"
#include "timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThread>
#include <QtEndian>

#include <cmath>
#include <optional>

namespace vantrel::cli {

namespace {

// Each caller's pitch offset counts from this tone, so an offset of -150 gives a station at 450
// Hz.
constexpr int kLearnerPitchHz = 600;
// Silence kept after the last tone, so the band does not end on the edge of a signal.
constexpr qint64 kTailMs = 300;

// What the command line asked for. The seed and speed here are the defaults the usage text states;
// stations has none, and its 0 is replaced before use because the option is required. An empty
// snrDb means no noise, and an empty wavPath means the sound device.
struct PileupOptions {
    int stations = 0;
    quint64 seed = 1;
    double wpm = 25;
    std::optional<double> snrDb;
    std::optional<QString> wavPath;
};

int pileupUsageError(std::FILE *err, const QString &problem)
{
    return commandUsageError(err, "pileup", problem);
}

std::optional<double> readNumber(const QString &text, double low, double high)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < low || v > high)
        return std::nullopt;
    return v;
}

// Lays the samples out as WAV data wants them whatever the host's byte order: sample i fills bytes
// 2i and 2i+1, low byte first, so 0x1234 becomes 34 12.
QByteArray littleEndianSamples(const std::vector<qint16> &samples)
{
    QByteArray bytes(qsizetype(samples.size()) * 2, '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian<qint16>(samples[i], bytes.data() + 2 * i);
    return bytes;
}

// Plays the band on the sound device and waits until it has been heard.
QString playBand(const sound::BandSettings &band, const std::vector<sound::BandStation> &stations,
                 qint64 length)
{
    sound::SoundEngine &engine = sound::SoundEngine::instance();
    engine.beginRun(sound::toneAt(kLearnerPitchHz));
    engine.setBand(band);
    // All placed from one start, a little ahead of the device.
    const qint64 start = engine.nextStart();
    // Each station gets a voice of its own, but all share one start. Their staggering is already
    // in the tone positions, so asking for a new start inside the loop would shift the stations
    // against each other.
    for (const sound::BandStation &s : stations) {
        const int voice = engine.addStation(s.settings);
        sound::TonePiece piece{s.tones, 0};
        engine.keyStation(voice, piece, start);
    }
    // The station pieces carry length 0, so this piece without tones is what gives the run the
    // length of the whole band.
    sound::TonePiece silence{{}, length};
    engine.append(silence);
    engine.endRun();
    // This loop blocks the thread, so pending events are handled by hand on each pass; the short
    // sleep keeps the wait from using a full processor.
    while (engine.isPlaying()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    engine.stop();
    // Taken after the run, so a problem met while playing is included. An empty string means there
    // was none.
    return engine.takeProblem();
}

} // namespace

int runPileupCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    const QStringList known{QStringLiteral("stations"), QStringLiteral("seed"), QStringLiteral("wpm"),
                            QStringLiteral("snr"), QStringLiteral("wav")};
    // The form of the command line is settled first: unknown options, stray words and missing
    // values are refused before a value is read.
    const Options o(args, known);
    if (!o.unknown.isEmpty())
        return pileupUsageError(err, QStringLiteral("unknown option '%1'").arg(o.unknown));
    if (!o.words.isEmpty())
        return pileupUsageError(err,
                                QStringLiteral("takes no words, only options ('%1')").arg(o.words.first()));
    const QString misused = o.misused(known, {});
    if (!misused.isEmpty())
        return pileupUsageError(err, QStringLiteral("'%1' needs a value").arg(misused));
    PileupOptions p;
    if (!o.has("stations"))
        return pileupUsageError(err, QStringLiteral("--stations=N is needed"));
    // Read as a double and then tested for being whole, so "3.5" is refused while "4.0" and "1e1"
    // pass as 4 and 10. The cast to int below loses nothing after this test.
    const auto stations = readNumber(o.value("stations"), 1, sound::BandMixer::kMaxStations);
    if (!stations || *stations != std::floor(*stations))
        return pileupUsageError(err,
                                QStringLiteral("stations must be a whole number from 1 to %1, not '%2'")
                                    .arg(sound::BandMixer::kMaxStations)
                                    .arg(o.value("stations")));
    p.stations = int(*stations);
    // Read as an unsigned 64-bit integer and not through readNumber, since a double cannot hold
    // each large seed exactly.
    if (o.has("seed")) {
        bool ok = false;
        p.seed = o.value("seed").toULongLong(&ok);
        if (!ok)
            return pileupUsageError(
                err, QStringLiteral("seed must be a whole number, not '%1'").arg(o.value("seed")));
    }
    if (o.has("wpm")) {
        const auto wpm = readNumber(o.value("wpm"), 8, 45);
        if (!wpm)
            return pileupUsageError(err,
                                    QStringLiteral("wpm must be from 8 to 45, not '%1'").arg(o.value("wpm")));
        p.wpm = *wpm;
    }
    if (o.has("snr")) {
        p.snrDb = readNumber(o.value("snr"), -20, 60);
        if (!p.snrDb)
            return pileupUsageError(
                err, QStringLiteral("snr must be from -20 to 60 dB, not '%1'").arg(o.value("snr")));
    }
    if (o.has("wav")) {
        p.wavPath = o.value("wav");
        if (p.wavPath->isEmpty())
            return pileupUsageError(err, QStringLiteral("--wav needs a file name, or - for standard output"));
    }

    pileup::PileupSettings settings;
    settings.callers = p.stations;
    settings.seed = p.seed;
    settings.wpm = p.wpm;
    settings.answerChance = 1.0; // every one of them answers this CQ
    pileup::Pileup pile(settings, {});
    // The CQ is heard at time 0, so each startMs counts from its end and can be used directly as a
    // position in the band.
    const std::vector<pileup::Transmission> answers = pile.hear({pileup::MessageKind::Cq, {}}, 0);

    std::vector<sound::BandStation> band;
    QJsonArray described;
    qint64 length = 0;
    for (const pileup::Transmission &t : answers) {
        const pileup::Caller *c = pile.caller(t.callerId);
        // Rounded to a tenth before planning, so the speed printed in the JSON is exactly the
        // speed keyed: 23.456 becomes 23.5 in both.
        const double wpm = std::round(c->wpm * 10) / 10;
        const morse::KeyingPlan plan = morse::planTokens(morse::tokenize(t.text), morse::Speed{wpm, wpm});
        const sound::TonePiece piece = practice::planPiece(plan);
        const qint64 at = sound::msToSamples(t.startMs);
        sound::BandStation station;
        // The station's own seed is derived from the run's, so the same --seed repeats it: seed 2
        // and id 3 give 2003. Ids below 1000 keep the stations of one run apart.
        station.settings = sound::StationSettings{kLearnerPitchHz + c->pitchOffsetHz, c->strength, false,
                                                  p.seed * 1000 + quint64(c->id)};
        // The plan counts from the station's first moment; adding its start moves each tone to its
        // place in the shared band.
        for (const sound::ToneSpan &s : piece.tones)
            station.tones.push_back(sound::ToneSpan{at + s.on, at + s.off, s.ramp});
        // The band lasts until the latest end, which need not belong to the station that started
        // last: a short, fast answer can finish before an earlier, slow one.
        length = std::max(length, at + piece.end());
        band.push_back(std::move(station));
        described.append(QJsonObject{{QStringLiteral("call"), c->call},
                                     {QStringLiteral("pitch_hz"), kLearnerPitchHz + c->pitchOffsetHz},
                                     {QStringLiteral("wpm"), wpm},
                                     {QStringLiteral("start_ms"), t.startMs},
                                     {QStringLiteral("exchange"), c->rst + u' ' + c->exchange}});
    }
    length += sound::msToSamples(kTailMs);
    sound::BandSettings conditions;
    conditions.noiseSnrDb = p.snrDb;
    conditions.seed = p.seed;

    const QByteArray json =
        QJsonDocument(QJsonObject{{QStringLiteral("stations"), described}}).toJson(QJsonDocument::Compact)
        + '\n';
    // Testing the optional first matters, as it is empty when the band is to be played.
    const bool wavToStdout = p.wavPath && *p.wavPath == QLatin1String("-");
    if (p.wavPath) {
        const std::vector<qint16> samples = sound::renderBand(conditions, band, length);
        const QByteArray wav = practice::wavHeader(qint64(samples.size())) + littleEndianSamples(samples);
        if (wavToStdout) {
            if (std::fwrite(wav.constData(), 1, size_t(wav.size()), out) != size_t(wav.size())
                || std::fflush(out) != 0)
                return outputFailed(err);
        } else {
            // QSaveFile writes to a temporary file and replaces the named one in commit(), so
            // leaving early on a failed open or write keeps an existing file as it was.
            QSaveFile file(*p.wavPath);
            if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size() || !file.commit()) {
                std::fprintf(err, "vantrel-cli: pileup: cannot write '%s': %s\n", qPrintable(*p.wavPath),
                             qPrintable(file.errorString()));
                return kExitFailed;
            }
        }
    } else {
        const QString problem = playBand(conditions, band, length);
        // A sound device problem is only reported; the JSON still follows and the command ends
        // with kExitOk. A failed WAV, by contrast, returns before any JSON is written.
        if (!problem.isEmpty())
            std::fprintf(err, "vantrel-cli: pileup: %s\n", problem.toUtf8().constData());
    }
    // With the WAV on out, JSON there would become part of the sound data, so it moves to err.
    std::FILE *jsonOut = wavToStdout ? err : out;
    if (std::fwrite(json.constData(), 1, size_t(json.size()), jsonOut) != size_t(json.size())
        || std::fflush(jsonOut) != 0)
        return outputFailed(err);
    return kExitOk;
}

} // namespace vantrel::cli
