// SPDX-License-Identifier: GPL-3.0-or-later
#include "wavreader.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace vantrel::listening {

namespace {

// Turns a WAV stream into single-channel float samples. open() must come first: it walks the
// chunks with readExactly(), takes the sample layout from the fmt chunk and leaves the device at
// the first sample byte. Each read() carries on from there, decodes a block by sample width and
// averages the channels. Both report trouble through fail(), and once an error is stored read()
// gives only empty blocks.
constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatFloat = 3;
constexpr quint16 kFormatExtensible = 0xFFFE;
// Chunks before the samples (lists, cues) are skipped; one this large is
// not a WAV chunk but a broken header.
constexpr quint32 kLargestSkippedChunk = 1 << 24;

} // namespace

// Keeps the first reason given, so a later failure cannot hide the cause. Returning false lets
// open() fail in one statement.
bool WavReader::fail(const QString &why)
{
    if (m_error.isEmpty())
        m_error = why;
    return false;
}

// Loops because a device may hand over fewer bytes than asked. On false, bytes already read are
// gone from the device, so callers give up instead of trying again.
bool WavReader::readExactly(char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 got = m_device->read(data + done, size - done);
        if (got < 0)
            return false;
        // Zero bytes may only mean that none have arrived yet, so this waits without a time limit
        // before judging the end.
        if (got == 0 && !m_device->waitForReadyRead(-1) && m_device->atEnd())
            return false;
        done += got;
        if (got == 0 && m_device->atEnd())
            return false;
    }
    return true;
}

bool WavReader::open()
{
    char riff[12];
    if (!readExactly(riff, 12)) {
        return fail(m_device->size() == 0 && !m_device->isSequential()
                        ? QStringLiteral("not a WAV file (empty)")
                        : QStringLiteral("not a WAV file (too short)"));
    }
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return fail(QStringLiteral("not a WAV file (no RIFF/WAVE header)"));
    bool haveFormat = false;
    for (;;) {
        char head[8];
        if (!readExactly(head, 8))
            return fail(haveFormat ? QStringLiteral("truncated: no data chunk")
                                   : QStringLiteral("truncated: no fmt chunk"));
        const quint32 size = qFromLittleEndian<quint32>(head + 4);
        if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat)
                return fail(QStringLiteral("data chunk before the fmt chunk"));
            m_toEnd = size == 0 || size == 0xFFFFFFFFu;
            m_dataLeft = size;
            return true;
        }
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (size < 16 || size > 1024)
                return fail(QStringLiteral("broken fmt chunk (%1 bytes)").arg(size));
            // Chunks are padded to an even length: a size of 17 takes 18 bytes. Without the pad
            // byte the next chunk head would be read one byte off.
            QByteArray fmt(qsizetype(size + (size & 1)), '\0');
            if (!readExactly(fmt.data(), fmt.size()))
                return fail(QStringLiteral("truncated fmt chunk"));
            quint16 format = qFromLittleEndian<quint16>(fmt.constData());
            m_channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
            m_rate = int(qFromLittleEndian<quint32>(fmt.constData() + 4));
            const quint16 blockAlign = qFromLittleEndian<quint16>(fmt.constData() + 12);
            m_bits = qFromLittleEndian<quint16>(fmt.constData() + 14);
            // A chunk too short to hold the sub-format keeps 0xFFFE and is refused below as
            // unsupported.
            if (format == kFormatExtensible && size >= 26)
                format = qFromLittleEndian<quint16>(fmt.constData() + 24); // the sub-format's first two bytes
            m_float = format == kFormatFloat;
            const bool pcm =
                format == kFormatPcm && (m_bits == 8 || m_bits == 16 || m_bits == 24 || m_bits == 32);
            if (!pcm && !(m_float && m_bits == 32))
                return fail(
                    QStringLiteral("unsupported encoding (format %1, %2 bits): PCM of 8, 16, 24 or 32 bits "
                                   "or 32-bit float only")
                        .arg(format)
                        .arg(m_bits));
            // read() steps by channels times sample bytes, so the header has to agree: 16-bit
            // stereo must say 2 * 16 / 8 = 4.
            if (m_channels < 1 || blockAlign != m_channels * m_bits / 8)
                return fail(QStringLiteral("broken fmt chunk (%1 channels, %2 bytes a frame)")
                                .arg(m_channels)
                                .arg(blockAlign));
            // A stored rate of 2^31 or more turns negative in m_rate, and the lower bound catches
            // it.
            if (m_rate < kLowestRate || m_rate > kHighestRate)
                return fail(QStringLiteral("unsupported sample rate %1 Hz (8000 to 96000 only)").arg(m_rate));
            haveFormat = true;
            continue;
        }
        if (size > kLargestSkippedChunk)
            return fail(QStringLiteral("broken header (a chunk of %1 bytes before the data)").arg(size));
        // Read and dropped, since a pipe cannot seek. The size check comes first, so a broken
        // header cannot ask for a buffer of gigabytes.
        QByteArray skipped(qsizetype(size + (size & 1)), '\0');
        if (!readExactly(skipped.data(), skipped.size()))
            return fail(QStringLiteral("truncated header"));
    }
}

std::vector<float> WavReader::read(qsizetype frames)
{
    std::vector<float> out;
    // Without a successful open() there may be no channels, and the frame size divided by below
    // would be 0.
    if (!m_error.isEmpty() || m_channels == 0)
        return out;
    const qint64 frameBytes = qint64(m_channels) * (m_bits / 8);
    qint64 want = qint64(frames) * frameBytes;
    if (!m_toEnd)
        want = std::min(want, m_dataLeft);
    if (want <= 0)
        return out;
    m_buffer.resize(qsizetype(want));
    qint64 got = 0;
    while (got < want) {
        const qint64 n = m_device->read(m_buffer.data() + got, want - got);
        if (n < 0) {
            fail(QStringLiteral("read error: %1").arg(m_device->errorString()));
            return {};
        }
        if (n == 0) {
            if (m_device->isSequential() && m_device->waitForReadyRead(-1))
                continue;
            break;
        }
        got += n;
    }
    if (!m_toEnd) {
        // Subtracted before the test so that the message counts the missing bytes: 100 left and 60
        // got reports 40. The frames that did arrive are dropped.
        m_dataLeft -= got;
        if (got < want) {
            fail(QStringLiteral("truncated: the data chunk ends %1 bytes early").arg(m_dataLeft));
            return {};
        }
    } else if (got % frameBytes != 0) {
        fail(QStringLiteral("truncated: the last frame is cut off"));
        return {};
    }
    // Rounds down: the last 10 bytes of a sized chunk with 4-byte frames give 2 frames, and the
    // odd 2 bytes are ignored.
    const qint64 count = got / frameBytes;
    out.resize(std::size_t(count));
    const char *p = m_buffer.constData();
    const int bytes = m_bits / 8;
    // An average, not a sum, so full-scale channels cannot add up past full scale; 0.8 on one side
    // of a stereo file becomes 0.4.
    const float share = 1.0f / float(m_channels);
    for (qint64 f = 0; f < count; ++f) {
        float sum = 0;
        for (int c = 0; c < m_channels; ++c, p += bytes) {
            switch (bytes) {
            case 1: sum += (float(quint8(*p)) - 128) / 128; break;
            case 2: sum += float(qFromLittleEndian<qint16>(p)) / 32768; break;
            case 3: {
                // The bytes fill the top of the word so that the shift back carries the sign down:
                // FF FF FF becomes 0xFFFFFF00, then -1.
                const qint32 v = qint32(quint32(quint8(p[0])) << 8 | quint32(quint8(p[1])) << 16
                                        | quint32(quint8(p[2])) << 24)
                    >> 8;
                sum += float(v) / 8388608;
                break;
            }
            default:
                if (m_float) {
                    float v;
                    const quint32 bits = qFromLittleEndian<quint32>(p);
                    std::memcpy(&v, &bits, 4);
                    // One NaN or infinity would spoil the whole frame's sum, so it counts as
                    // silence.
                    sum += std::isfinite(v) ? v : 0;
                } else {
                    sum += float(double(qFromLittleEndian<qint32>(p)) / 2147483648.0);
                }
            }
        }
        out[std::size_t(f)] = sum * share;
    }
    m_framesRead += count;
    return out;
}

} // namespace vantrel::listening
