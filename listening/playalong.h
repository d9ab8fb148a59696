// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "listensession.h"
#include "sampleclip.h"

#include <QtGlobal>

#include <deque>
#include <vector>

namespace vantrel::sound {
class SoundEngine;
}

namespace vantrel::listening {

class WavReader;

// A recording played through the sound engine while it is read: the session
// is fed what the listener has heard and no more, so that what it reads
// comes with the sound. The file is read block by block as the sound needs
// it, a little ahead of the listener, so memory stays the same however long
// the recording.
class PlayAlong {
public:
    // `reader` is open at the first sample; the session reads at its rate.
    // Starts a run of the engine at `volume`.
    PlayAlong(WavReader &reader, ListenSession &session, sound::SoundEngine &engine, double volume = 1.0);
    // The sound stops with it.
    ~PlayAlong();
    PlayAlong(const PlayAlong &) = delete;
    PlayAlong &operator=(const PlayAlong &) = delete;

    // Keeps the engine fed and the session up with the listener: call
    // often (every few tens of milliseconds). False once everything has
    // been heard and read, or the sound was stopped elsewhere (then all
    // that was read from the file is fed at once). A file that fails part
    // way is played up to the damage; the reader's error() then says why.
    bool pump();
    // Stops the sound at once; what was not heard is not read.
    void stop();
    bool done() const { return m_done; }

    // The file position heard so far, in seconds of the recording.
    double heardSeconds() const;
    // Frames read from the file and not yet heard.
    qint64 framesAhead() const;

private:
    // A block of the file and where the engine plays it.
    struct Block {
        std::vector<float> samples; // at the file's rate
        qint64 start = 0; // run position of its sound
        qint64 length = 0; // its sound's length at the engine's rate
        qsizetype fed = 0; // samples the session has had
    };
    void feedHeard(qint64 played);
    void topUp(qint64 played);
    bool queue(Block block, std::shared_ptr<const sound::SampleClip> clip);

    WavReader &m_reader;
    ListenSession &m_session;
    sound::SoundEngine &m_engine;
    sound::StreamResampler m_resampler;
    std::deque<Block> m_blocks;
    qint64 m_queuedEnd = 0; // run position the queued sound reaches
    qint64 m_framesFed = 0;
    bool m_fileEnded = false; // a read came back empty, at the end or on an error
    bool m_runEnded = false;
    bool m_done = false;
};

} // namespace vantrel::listening
