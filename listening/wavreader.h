// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <vector>

namespace vantrel::listening {

// Reads a WAV stream front to back without seeking, so standard input
// works as well as a file, in blocks of constant size: PCM of 8, 16, 24 or
// 32 bits or 32-bit float, any number of channels (read as their mix, so
// a signal on either side of a stereo file is heard), at 8 to 96 kHz. A
// data chunk whose size is 0 or 0xFFFFFFFF, as a writer that cannot seek
// back leaves it, runs to the end of the stream.
class WavReader {
public:
    static constexpr int kLowestRate = 8000;
    static constexpr int kHighestRate = 96000;

    explicit WavReader(QIODevice *device) : m_device(device) {}

    // Reads the header up to the samples; false with error() set when the
    // stream is not a WAV this reader can read.
    bool open();
    // Up to `frames` frames as one sample each, in [-1, 1]; an empty
    // block at the end of the samples or on an error (then error() says
    // what).
    std::vector<float> read(qsizetype frames);

    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    int bitsPerSample() const { return m_bits; }
    bool isFloat() const { return m_float; }
    qint64 framesRead() const { return m_framesRead; }
    const QString &error() const { return m_error; }

private:
    bool readExactly(char *data, qint64 size);
    bool fail(const QString &why);

    QIODevice *m_device;
    int m_rate = 0, m_channels = 0, m_bits = 0;
    bool m_float = false;
    bool m_toEnd = false; // the data chunk did not say its size
    qint64 m_dataLeft = 0;
    qint64 m_framesRead = 0;
    QByteArray m_buffer;
    QString m_error;
};

} // namespace vantrel::listening
