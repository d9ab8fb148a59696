// SPDX-License-Identifier: GPL-3.0-or-later
#include "playalong.h"

#include "soundengine.h"
#include "wavreader.h"

#include <algorithm>
#include <limits>

namespace vantrel::listening {

namespace {

// A tenth of a second a block: a handful cover the engine's lead, far fewer
// than it takes at once.
constexpr int kBlocksPerSecond = 10;

} // namespace

PlayAlong::PlayAlong(WavReader &reader, ListenSession &session, sound::SoundEngine &engine, double volume)
    : m_reader(reader), m_session(session), m_engine(engine), m_resampler(reader.sampleRate())
{
    sound::ToneSettings tone;
    tone.volume = volume;
    m_engine.beginRun(tone);
    topUp(0);
}

PlayAlong::~PlayAlong()
{
    stop();
}

void PlayAlong::stop()
{
    if (m_done)
        return;
    m_done = true;
    m_blocks.clear();
    m_engine.stop();
}

double PlayAlong::heardSeconds() const
{
    return double(m_framesFed) / m_resampler.rate();
}

qint64 PlayAlong::framesAhead() const
{
    qint64 n = 0;
    for (const Block &b : m_blocks)
        n += qint64(b.samples.size()) - b.fed;
    return n;
}

bool PlayAlong::pump()
{
    if (m_done)
        return false;
    const qint64 played = m_engine.playedSamples();
    // Read before asking whether it still plays: a run that ended in
    // between has been heard to its end.
    const bool playing = m_engine.isPlaying();
    feedHeard(played);
    if (!playing) {
        // Heard to the end, or the sound was stopped: the session gets all
        // that was read.
        feedHeard(std::numeric_limits<qint64>::max());
        m_done = true;
        return false;
    }
    topUp(played);
    return true;
}

void PlayAlong::feedHeard(qint64 played)
{
    while (!m_blocks.empty()) {
        Block &b = m_blocks.front();
        const auto size = qsizetype(b.samples.size());
        qsizetype heard = size;
        if (played < b.start + b.length) {
            // The part of the block heard, in its own samples.
            const qint64 into = std::max<qint64>(0, played - b.start);
            heard = qsizetype(into * qint64(size) / std::max<qint64>(b.length, 1));
        }
        if (heard > b.fed) {
            m_session.feed(b.samples.data() + b.fed, heard - b.fed);
            m_framesFed += heard - b.fed;
            b.fed = heard;
        }
        if (b.fed < size)
            return;
        m_blocks.pop_front();
    }
}

void PlayAlong::topUp(qint64 played)
{
    const qint64 blockFrames = std::max(1, m_reader.sampleRate() / kBlocksPerSecond);
    while (!m_fileEnded && m_queuedEnd < played + m_engine.lead()
           && m_engine.clipsHeld() < sound::SoundEngine::kMaxClips / 2) {
        Block block;
        block.samples = m_reader.read(blockFrames);
        std::vector<float> sound;
        if (block.samples.empty()) {
            m_fileEnded = true;
            sound = m_resampler.finish();
        } else {
            sound = m_resampler.push(block.samples.data(), qint64(block.samples.size()));
        }
        if (!queue(std::move(block), sound::SampleClip::make(std::move(sound))))
            return;
    }
    if (m_fileEnded && !m_runEnded) {
        m_runEnded = true;
        m_engine.endRun();
    }
}

bool PlayAlong::queue(Block block, std::shared_ptr<const sound::SampleClip> clip)
{
    block.length = clip->length();
    block.start = m_engine.appendClip(std::move(clip));
    if (block.start < 0) {
        // The run was cut (the sound was stopped elsewhere): the next pump
        // finds it no longer playing.
        m_fileEnded = m_runEnded = true;
        return false;
    }
    m_queuedEnd = block.start + block.length;
    if (!block.samples.empty())
        m_blocks.push_back(std::move(block));
    return true;
}

} // namespace vantrel::listening
