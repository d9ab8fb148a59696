/*
 * Takes a run's samples either into memory or into a WAV file. In both, write() returns the
 * running sample count that played() also reports, so whatever is queued counts as heard at once.
 * The file opens with a header for zero samples, and end() rewrites it from the count so far.
 */
#include "soundoutput.h"

#include "tonegenerator.h"

#include <QtEndian>
#include <limits>

namespace B {

SoundOutput::~SoundOutput() = default;

QString RecordingOutput::begin()
{
    ++m_runsBegun;
    return {};
}

qint64 RecordingOutput::write(const qint16 *samples, qsizetype count)
{
    m_samples.insert(m_samples.end(), samples, samples + count);
    return qint64(m_samples.size());
}

QByteArray wavHeader(qint64 samples)
{
    // The RIFF size field holds 36 + dataBytes, so 36 is kept free or that sum would wrap. 48000
    // samples give 96000 and 96036.
    constexpr quint32 maxData = std::numeric_limits<quint32>::max() - 36;
    // Sizes past what 32 bits can hold are written as the largest that fits;
    // players then read the file as far as it goes.
    const quint32 dataBytes = quint32(std::min<qint64>(samples * 2, maxData));
    QByteArray h(44, '\0');
    char *p = h.data();
    auto put32 = [](char *at, quint32 v) { qToLittleEndian<quint32>(v, at); };
    auto put16 = [](char *at, quint16 v) { qToLittleEndian<quint16>(v, at); };
    memcpy(p, "RIFF", 4);
    put32(p + 4, 36 + dataBytes);
    memcpy(p + 8, "WAVEfmt ", 8);
    put32(p + 16, 16);              // fmt chunk size
    put16(p + 20, 1);               // PCM
    put16(p + 22, 1);               // mono
    put32(p + 24, SampleRate);
    put32(p + 28, SampleRate * 2);  // bytes per second
    put16(p + 32, 2);               // bytes per frame
    put16(p + 34, 16);              // bits per sample
    memcpy(p + 36, "data", 4);
    put32(p + 40, dataBytes);
    return h;
}

WavFileOutput::WavFileOutput(const QString &path) : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail();
        return;
    }
    if (m_file.write(wavHeader(0)) != 44)
        fail();
}

WavFileOutput::~WavFileOutput()
{
    if (m_file.isOpen()) {
        end();
        m_file.close();
    }
}

void WavFileOutput::fail()
{
    // The first error is kept, and ok() stays false from then on.
    if (m_error.isEmpty())
        m_error = m_file.errorString();
}

qint64 WavFileOutput::write(const qint16 *samples, qsizetype count)
{
    // After a failure samples are still counted, so played() moves on and the run keeps its
    // timing.
    if (!ok() || count <= 0)
        return m_samples += std::max<qsizetype>(count, 0);
    QByteArray bytes(count * 2, Qt::Uninitialized);
    qToLittleEndian<qint16>(samples, count, bytes.data());
    if (m_file.write(bytes) != bytes.size())
        fail();
    return m_samples += count;
}

void WavFileOutput::end()
{
    if (!ok())
        return;
    // Returning to this position lets the next run append; otherwise its samples would overwrite
    // the first ones from byte 44.
    const qint64 at = m_file.pos();
    if (!m_file.seek(0) || m_file.write(wavHeader(m_samples)) != 44 || !m_file.seek(at)
        || !m_file.flush())
        fail();
}

} // namespace B
