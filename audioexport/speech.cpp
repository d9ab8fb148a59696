// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech.h"

#include "tonegenerator.h"

#include <espeak-ng/speak_lib.h>

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vantrel::audioexport {

namespace {

QMutex &speechLock()
{
    static QMutex lock;
    return lock;
}

// eSpeak NG's own rate, or 0 when it could not start. Initialised once: the
// library cannot be started again after espeak_Terminate within a process.
int speechRate()
{
    static const int rate = [] {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        return r > 0 ? r : 0;
    }();
    return rate;
}

int collect(short *wav, int count, espeak_EVENT *events)
{
    if (wav && count > 0 && events && events->user_data) {
        auto *out = static_cast<std::vector<qint16> *>(events->user_data);
        out->insert(out->end(), wav, wav + count);
    }
    return 0;
}

bool selectVoice(Voice voice)
{
    const QByteArray name = voiceName(voice).toLatin1();
    return espeak_SetVoiceByName(name.constData()) == EE_OK;
}

// Linear interpolation is enough for speech: its energy lies well below the
// 11 kHz where the lower rate stops.
std::vector<qint16> resample(const std::vector<qint16> &in, int fromRate, int toRate)
{
    if (in.empty() || fromRate == toRate)
        return in;
    const qint64 outCount = qint64(in.size()) * toRate / fromRate;
    std::vector<qint16> out(size_t(std::max<qint64>(outCount, 0)));
    const double step = double(fromRate) / toRate;
    for (size_t i = 0; i < out.size(); ++i) {
        const double at = double(i) * step;
        const size_t k = size_t(at);
        const double frac = at - double(k);
        const double a = in[std::min(k, in.size() - 1)];
        const double b = in[std::min(k + 1, in.size() - 1)];
        out[i] = qint16(std::lround(a + (b - a) * frac));
    }
    return out;
}

} // namespace

Speech::Speech(SpokenAnswer answer)
{
    if (answer == SpokenAnswer::None)
        return;
    QMutexLocker locker(&speechLock());
    if (speechRate() == 0) {
        m_problem = QStringLiteral("语音库 eSpeak NG 无法启动，请安装 espeak-ng-data。");
        return;
    }
    QList<Voice> needed{Voice::English};
    if (answer == SpokenAnswer::Mandarin)
        needed.prepend(Voice::Mandarin);
    for (Voice v : needed) {
        if (!selectVoice(v)) {
            m_problem = QStringLiteral("找不到 eSpeak NG 的语音“%1”，请安装 espeak-ng-data；"
                                       "不要朗读答案时可选“不朗读”。")
                            .arg(voiceName(v));
            return;
        }
    }
    espeak_SetSynthCallback(collect);
}

std::vector<qint16> Speech::say(const QList<SpeechPiece> &pieces)
{
    std::vector<qint16> all;
    if (!ok())
        return all;
    QMutexLocker locker(&speechLock());
    const int rate = speechRate();
    for (const SpeechPiece &piece : pieces) {
        if (!selectVoice(piece.voice))
            continue;
        const QByteArray text = piece.text.toUtf8();
        std::vector<qint16> raw;
        espeak_SetSynthCallback(collect);
        espeak_Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                     nullptr, &raw);
        espeak_Synchronize();
        const std::vector<qint16> resampled = resample(raw, rate, kSampleRate);
        all.insert(all.end(), resampled.begin(), resampled.end());
    }
    // As loud as the tones: eSpeak NG speaks well below full scale, and an
    // answer much softer than the Morse is lost in a street's noise.
    int peak = 0;
    for (qint16 v : all)
        peak = std::max(peak, std::abs(int(v)));
    if (peak > 0) {
        const double gain = std::min(4.0, sound::ToneGenerator::kCleanAmplitude / peak);
        for (qint16 &v : all)
            v = qint16(std::lround(v * gain));
    }
    return all;
}

} // namespace vantrel::audioexport
