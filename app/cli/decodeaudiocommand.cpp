// SPDX-License-Identifier: GPL-3.0-or-later
#include "decodeaudiocommand.h"

#include "audiodecoder.h"
#include "cliio.h"
#include "commandoptions.h"
#include "wavreader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace vantrel::cli {

namespace {

// Frames read and decoded at a time: memory stays the same for any length.
constexpr qsizetype kBlockFrames = 8192;

// Scales, rounds to the nearest whole number and scales back: 0.876 to two decimals becomes 87.6,
// then 88, then 0.88.
double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Both texts go in by one arg() call, so a file name that contains "%2" is not filled in with the
// reason.
int failed(std::FILE *err, const QString &file, const QString &why)
{
    writeText(err, QStringLiteral("vantrel-cli decode-audio: %1: %2\n").arg(file, why));
    return kExitFailed;
}

} // namespace

// Reads the sound block by block: WavReader gives samples, AudioDecoder turns them into
// characters, and writeHeard prints or stores them. Usage errors return 2 before a file is opened;
// failures to open, read or write return 1.
int runDecodeAudioCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err)
{
    const Options options(args, {QStringLiteral("pitch"), QStringLiteral("report"), QStringLiteral("help")});
    // Help is answered before the other checks, so it works without a FILE and beside an unknown
    // option.
    if (options.has("help")) {
        if (!writeText(out, decodeAudioCommandUsage()))
            return outputFailed(err);
        return kExitOk;
    }
    if (!options.unknown.isEmpty())
        return commandUsageError(err, "decode-audio",
                                 QStringLiteral("unknown option '%1'").arg(options.unknown));
    // Stays 0 when no --pitch is given, and is passed to the decoder like that.
    double pitch = 0;
    if (options.has("pitch")) {
        bool ok = false;
        pitch = options.value("pitch").toDouble(&ok);
        if (!ok
            || !(pitch >= listening::AudioDecoder::kLowestPitchHz
                 && pitch <= listening::AudioDecoder::kHighestPitchHz))
            return commandUsageError(
                err, "decode-audio",
                QStringLiteral("--pitch must be a number of hertz from 200 to 1200, not '%1'")
                    .arg(options.value("pitch")));
    }
    // A single "-" does not start with "--", so Options keeps it as a word. A file whose name
    // starts with "--" can be given after a separate "--".
    if (options.words.size() != 1)
        return commandUsageError(err, "decode-audio",
                                 QStringLiteral("needs one FILE (or - for standard input)"));
    const QString path = options.words.first();
    const bool fromInput = path == QLatin1String("-");
    const QString name = fromInput ? QStringLiteral("standard input") : path;

    QFile file;
    // The comma expression sets the name before it opens the file. Opened on `in`, QFile does not
    // own the handle and leaves it open for the caller when it is destroyed.
    const bool opened = fromInput ? file.open(in, QIODevice::ReadOnly)
                                  : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        return failed(err, name, QStringLiteral("cannot open: %1").arg(file.errorString()));
    // The reader works through a pointer to `file`, so `file` must outlive it. open() comes before
    // sampleRate(), which the decoder needs when it is built.
    listening::WavReader reader(&file);
    if (!reader.open())
        return failed(err, name, reader.error());
    const bool report = options.has("report");
    listening::AudioDecoder decoder(reader.sampleRate(), pitch);
    // The text alone is written as it is read, so an hour of sound needs no
    // more memory than a minute; the report needs all of it at the end.
    decoder.setKeepsText(report);
    std::vector<listening::HeardCharacter> heard;
    bool written = true, wroteAny = false;
    // Run after each feed() and once more after finish(). Without --report it prints the new
    // characters, with a space before each that starts a word: "a", then "b" with wordBefore set,
    // gives "a b". With --report it stores them and `part` stays empty, so nothing is printed
    // ahead of the JSON.
    auto writeHeard = [&] {
        QString part;
        for (const listening::HeardCharacter &c : decoder.takeCharacters()) {
            if (report) {
                heard.push_back(c);
                continue;
            }
            if (c.wordBefore)
                part += u' ';
            part += c.text;
        }
        if (!part.isEmpty()) {
            // After one failed write no further piece is tried; the failure is reported at the
            // end.
            written = written && writeText(out, part);
            wroteAny = true;
        }
    };
    for (;;) {
        const std::vector<float> block = reader.read(kBlockFrames);
        // The error is tested before the empty block, so that a fault is not mistaken for the end
        // of the sound. In report mode a fault means no JSON at all.
        if (!reader.error().isEmpty()) {
            // What was read before the fault stays on its own line.
            if (wroteAny)
                writeText(out, QStringLiteral("\n"));
            return failed(err, name, reader.error());
        }
        if (block.empty())
            break;
        decoder.feed(block.data(), qsizetype(block.size()));
        writeHeard();
    }
    decoder.finish();
    // Collects what finish() completes; without this call the last characters could be missing
    // from the output.
    writeHeard();

    QString output;
    // The decoder's text() is used here alone, which is why setKeepsText() is given `report`. The
    // confidences follow the order in which the characters were heard.
    if (report) {
        QJsonObject o;
        o.insert(QStringLiteral("text"), decoder.text());
        QJsonArray confidence;
        for (const listening::HeardCharacter &c : heard)
            confidence.append(rounded(c.confidence, 2));
        o.insert(QStringLiteral("confidence"), confidence);
        o.insert(QStringLiteral("pitch_hz"), rounded(decoder.pitchHz(), 1));
        o.insert(QStringLiteral("wpm"), rounded(decoder.wpm(), 1));
        o.insert(QStringLiteral("snr_db"), rounded(decoder.snrDb(), 1));
        o.insert(QStringLiteral("duration_s"), rounded(decoder.durationSeconds(), 3));
        output = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + u'\n';
    } else {
        // Ends the line that writeHeard built up; when nothing was heard, this is the empty line
        // the usage text promises.
        output = QStringLiteral("\n");
    }
    if (!written || !writeText(out, output))
        return outputFailed(err);
    return kExitOk;
}

// The pitch limits appear here as plain numbers, as they do in the error message above, and
// neither follows the constants by itself.
QString decodeAudioCommandUsage()
{
    return QStringLiteral("vantrel-cli decode-audio [--pitch=HZ] [--report] FILE|-\n"
                          "  Reads Morse code from the sound of a WAV file, or of standard input (-),\n"
                          "  read as it streams. The WAV may be PCM of 8, 16, 24 or 32 bits or 32-bit\n"
                          "  float, at any rate from 8000 to 96000 Hz; stereo (or more channels) is\n"
                          "  read as the mix of its channels. A data chunk of size 0 or 0xFFFFFFFF\n"
                          "  (as a writer to a pipe leaves it) runs to the end of the stream. The\n"
                          "  strongest keyed tone between 200 and 1200 Hz is found and followed as it\n"
                          "  drifts, and its speed found (5 to 60 WPM) and followed. Prints the text on\n"
                          "  one line: letters in lower case, words split by one space, prosigns that\n"
                          "  share no code with a character as <SK>, a code no sign has as *. No\n"
                          "  samples or no signal: an empty line.\n"
                          "  --pitch=HZ   read only the signal at this pitch (200 to 1200 Hz)\n"
                          "  --report     print one JSON object instead: text, pitch_hz, wpm, snr_db\n"
                          "               (the tone's power over the noise's in 2500 Hz), duration_s\n"
                          "               and confidence (from 0 to 1 for each sign of the text, in\n"
                          "               order; a prosign such as <SK> is one sign)\n"
                          "  Exit status: 0 done; 1 the input is not a WAV, is truncated, uses an\n"
                          "  encoding or rate not read, or could not be read (the message names it\n"
                          "  and why), or standard output could not be written; 2 usage error.\n");
}

} // namespace vantrel::cli
