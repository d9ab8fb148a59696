// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spokenanswer.h"
#include "timing.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QIODevice;

namespace vantrel {
class Notifier;
}

// Morse lessons written to sound files to take along: every item (a word,
// a code group, a telegram character) keyed as the practice pages key it,
// optionally followed by its spoken answer.
namespace vantrel::audioexport {

enum class AudioFormat { Wav, Ogg, Mp3 };

// "wav", "ogg", "mp3" (any case) and back.
std::optional<AudioFormat> formatFromName(const QString &name);
QString formatName(AudioFormat format);
// The format a file name's extension asks for (".oga" counts as OGG).
std::optional<AudioFormat> formatFromPath(const QString &path);

struct ExportSettings {
    AudioFormat format = AudioFormat::Wav;
    morse::Speed speed;
    int frequencyHz = 600;
    // Each Chinese character as its four-digit telegraph group (short digit
    // codes, the drills' group gap); otherwise Latin text, word by word.
    bool telegraph = false;
    // Spoken answers letter by letter, for code groups and call signs.
    bool spell = false;
    // Silence added to the usual gap between two items (word or group gap).
    double extraGapMs = 0;
    SpokenAnswer answer = SpokenAnswer::None;
    // From the end of an item's Morse to its spoken answer: time to copy it.
    double answerPauseMs = 1000;
    // Silence after the last item, so that a player does not clip it.
    double tailMs = 500;
};

// Called after every item with the input read so far and its whole size in
// bytes (0 when the size is unknown, as for a pipe). Returning false cancels
// the export.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

enum class ExportStatus { Done, Cancelled, Failed };

struct ExportResult {
    ExportStatus status = ExportStatus::Failed;
    qint64 items = 0; // items keyed
    qint64 frames = 0; // samples written, at kSampleRate
};

// Reads UTF-8 text from `input` and writes it as sound to `path`, block by
// block: memory stays the same however long the text. The file appears only
// once it is complete; a failed or cancelled export leaves no file and an
// existing file of that name as it was. Problems (an unwritable target, a
// missing voice, no keyable text) are told to `notifier` and give Failed;
// signs without a code are skipped, named once at the end.
ExportResult exportAudio(QIODevice &input, const QString &path, const ExportSettings &settings,
                         Notifier &notifier, const ExportProgress &progress = {});
ExportResult exportAudio(const QString &text, const QString &path, const ExportSettings &settings,
                         Notifier &notifier, const ExportProgress &progress = {});

// The Morse of the first `maxItems` items, spaced as in the file without
// its spoken answers, for a preview through the sound engine.
morse::KeyingPlan previewPlan(const QString &text, const ExportSettings &settings, int maxItems);

} // namespace vantrel::audioexport
