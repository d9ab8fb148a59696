// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyingoutput.h"

#include "plantones.h"
#include "soundengine.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace vantrel::practice {

KeyingOutput::~KeyingOutput() = default;

EngineOutput::EngineOutput(sound::SoundEngine &engine) : m_engine(engine) {}

QString EngineOutput::begin(const sound::ToneSettings &tone)
{
    // A missing device is found on the audio thread and comes back through
    // takeProblem() a moment later.
    m_engine.beginRun(tone);
    return {};
}

qint64 EngineOutput::append(const vantrel::morse::KeyingPlan &piece, qint64 length)
{
    return m_engine.append(planPiece(piece, length));
}

qint64 EngineOutput::played()
{
    return m_engine.playedSamples();
}

qint64 EngineOutput::lead() const
{
    return m_engine.lead();
}

QString EngineOutput::takeProblem()
{
    return m_engine.takeProblem();
}

void EngineOutput::end()
{
    m_engine.endRun();
}

void EngineOutput::silence()
{
    m_engine.shutdown();
}

QString RenderingOutput::begin(const sound::ToneSettings &tone)
{
    m_generator.setSettings(tone);
    m_runStart = m_track.cursor();
    return {};
}

qint64 RenderingOutput::append(const vantrel::morse::KeyingPlan &piece, qint64 length)
{
    const qint64 start = m_track.queuedEnd();
    m_track.add(planPiece(piece, length), start);
    // A block at a time: a long piece never needs its whole sound in memory.
    constexpr qint64 kBlock = 16384;
    m_buffer.resize(size_t(kBlock));
    for (qint64 left = m_track.queuedEnd() - m_track.cursor(); left > 0;) {
        const qint64 count = std::min(left, kBlock);
        m_track.render(m_generator, count, m_buffer.data());
        consume(m_buffer.data(), count);
        left -= count;
    }
    return start - m_runStart;
}

QByteArray wavHeader(qint64 samples)
{
    constexpr quint32 kMaxData = std::numeric_limits<quint32>::max() - 36;
    // Sizes past what 32 bits can hold are written as the largest that fits;
    // players then read the file as far as it goes.
    const quint32 dataBytes = quint32(std::min<qint64>(samples * 2, kMaxData));
    QByteArray h(44, '\0');
    char *p = h.data();
    auto put32 = [](char *at, quint32 v) { qToLittleEndian<quint32>(v, at); };
    auto put16 = [](char *at, quint16 v) { qToLittleEndian<quint16>(v, at); };
    memcpy(p, "RIFF", 4);
    put32(p + 4, 36 + dataBytes);
    memcpy(p + 8, "WAVEfmt ", 8);
    put32(p + 16, 16); // fmt chunk size
    put16(p + 20, 1); // PCM
    put16(p + 22, 1); // mono
    put32(p + 24, kSampleRate);
    put32(p + 28, kSampleRate * 2); // bytes per second
    put16(p + 32, 2); // bytes per frame
    put16(p + 34, 16); // bits per sample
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
    if (m_error.isEmpty())
        m_error = m_file.errorString();
}

void WavFileOutput::consume(const qint16 *samples, qint64 count)
{
    if (count <= 0)
        return;
    m_samples += count;
    if (!ok())
        return;
    QByteArray bytes(count * 2, Qt::Uninitialized);
    qToLittleEndian<qint16>(samples, count, bytes.data());
    if (m_file.write(bytes) != bytes.size())
        fail();
}

void WavFileOutput::end()
{
    if (!ok())
        return;
    const qint64 at = m_file.pos();
    if (!m_file.seek(0) || m_file.write(wavHeader(m_samples)) != 44 || !m_file.seek(at) || !m_file.flush())
        fail();
}

} // namespace vantrel::practice
