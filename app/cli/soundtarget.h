// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keyingoutput.h"

#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

// Where the key commands send their sound: the sound device, a WAV on
// standard output, or a WAV file that appears only when complete.
namespace vantrel::cli {

// WAV on a stream that cannot seek back to its header: the header goes first
// with the sizes a stream of unknown length carries (all bits set, as
// streaming encoders write them), and the samples follow as they come.
class WavStreamOutput : public practice::RenderingOutput {
public:
    explicit WavStreamOutput(std::FILE *out);

    // False once a write or the final flush failed.
    bool ok() const { return m_ok; }
    void end() override;

protected:
    void consume(const qint16 *samples, qint64 count) override;

private:
    void put(const char *data, qsizetype size);

    std::FILE *m_out;
    bool m_ok = true;
};

// A WAV file written beside its final name and renamed onto it only when
// complete, so that a refusal or a failure never leaves a partial file or
// destroys the one already there.
class WavFileTarget {
public:
    // Nothing (after a message on `err`) when `path` cannot take a WAV file:
    // only regular files do.
    static std::unique_ptr<WavFileTarget> open(const QString &path, std::FILE *err);

    practice::KeyingOutput &output() { return *m_output; }

    // Completes the file and puts it in place; false after a message.
    bool commit(std::FILE *err);

private:
    WavFileTarget(const QString &path, const QString &target);

    QString m_path; // as the user gave it, for messages
    QString m_target; // where the file ends up, links resolved
    QTemporaryFile m_temporary;
    std::unique_ptr<practice::WavFileOutput> m_output;
};

// The sound of one key command, chosen by its --wav value: empty for the
// sound device, "-" for a WAV on standard output, else a WAV file's path.
class SoundTarget {
public:
    // Nothing (after a message on `err`) when the WAV file cannot be made.
    static std::unique_ptr<SoundTarget> open(const QString &wavPath, std::FILE *out, std::FILE *err);

    practice::KeyingOutput &output() { return *m_output; }
    // The WAV goes to standard output, so nothing else may be written there.
    bool onStandardOutput() const { return m_stream != nullptr; }

    // Ends the target: flushes a stream, and puts a file in place when
    // `keep` (otherwise the partial file goes). kExitOk, or kExitFailed after
    // a message on `err`.
    int finish(std::FILE *err, bool keep);

private:
    SoundTarget() = default;

    std::unique_ptr<practice::KeyingOutput> m_device;
    std::unique_ptr<WavStreamOutput> m_stream;
    std::unique_ptr<WavFileTarget> m_file;
    practice::KeyingOutput *m_output = nullptr;
};

} // namespace vantrel::cli
