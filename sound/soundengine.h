// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bandmixer.h"
#include "devicefeeder.h"
#include "sampleclip.h"
#include "spscqueue.h"
#include "tonegenerator.h"
#include "tonetrack.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <array>
#include <atomic>
#include <deque>
#include <memory>

namespace vantrel::sound {

class AudioWorker;

// The program's one sound path. Samples are made and handed to the device on
// an audio thread of the engine's own, so nothing the window thread does,
// however long it blocks, can cut a tone short: the window thread only queues
// what should sound and reads back what has been heard. The two threads share
// no lock: what the window thread asks for goes to the audio thread through
// a lock-free ring, and what the audio thread has done comes back in atomics.
//
// Positions are stream samples at kSampleRate, counted from the start of the
// current run. A run is a play() or playClip(), a streamed run (beginRun() to
// endRun(), fed with append() or appendClip()), or
// a held session of keyDown()/keyUp(); each looks for a device afresh when
// there was none before, and tells of a missing or lost device once through
// problem() (and takeProblem()). Where there is no device the run goes on
// silently at the same pace, and the device is looked for again every
// retryMs: sound comes back by itself once the server is there.
//
// Every public function is for the thread that made the engine.
class SoundEngine : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Sound held ahead of the listener: how long the audio thread may be
        // held up (a busy machine) without a gap in the sound. Keying runs
        // keep little, for a short key-down latency; other runs keep more,
        // as nothing waits on it.
        int keyingFillMs = 15;
        int playingFillMs = 200;
        // How often the audio thread tops the device up, for each margin.
        int keyingTickMs = 4;
        int playingTickMs = 20;
        // How long a device may take nothing, with room for more and sound
        // queued, before it is taken as lost and opened again.
        int stallMs = 2000;
        // How often a run without a device looks for one again.
        int retryMs = 1000;
        DeviceFeeder::PortFactory openPort; // null: no device, every run silent
        const Clock *clock = nullptr; // null: the steady clock
        // False: the engine starts no thread, and its owner runs each turn
        // of the audio thread itself with runAudioTurn() (tests, on their
        // own clock).
        bool ownThread = true;
    };

    explicit SoundEngine(QObject *parent = nullptr);
    explicit SoundEngine(Options options, QObject *parent = nullptr);
    ~SoundEngine() override;

    // The engine of the program, on the system's sound device, made on first
    // use and deleted with the application object. Part of the device
    // library (vantrel_sound_device), so that code which never plays live
    // links no sound server's client.
    static SoundEngine &instance();
    // Options for an engine on the system's device (device library too).
    static Options systemOptions();

    // Plays a piece, its start `startDelay` samples after now (after fading
    // out whatever sounds). Returns at once; finished() follows once the
    // piece's end has been heard.
    void play(const TonePiece &piece, const ToneSettings &tone, qint64 startDelay = 0);
    // Fades out what sounds (within 5 ms) and ends the run.
    void stop();
    bool isPlaying() const;
    // The run position the listener has heard up to: a played piece's tone
    // has been heard once this reaches startDelay + its end.
    qint64 playedSamples() const;

    // Sidetone: a tone from now until keyUp(), with the shortest latency the
    // device allows. A key-down outside a run starts a keying run, which
    // keeps the device open until stop(); a page that keys calls
    // beginRun(tone, RunKind::Keying) when it opens, so that the first
    // key-down does not wait for the device to open.
    void keyDown();
    void keyUp();
    void setToneSettings(const ToneSettings &tone);

    // A run fed piece by piece, for callers that decide what comes next as
    // they go (the practice sender). Each piece is placed right after the
    // previous one, or, when the listener is already about to reach that
    // point, as soon after now as the audio thread can still take it whole;
    // it sounds from `start` (returned, in run samples) to start + piece.end().
    // A keying run (for a sidetone) keeps the device's latency short; a
    // playing run keeps a larger margin against a busy machine.
    enum class RunKind { Playing, Keying };
    void beginRun(const ToneSettings &tone, RunKind kind = RunKind::Playing);
    qint64 append(const TonePiece &piece);
    // How much sound a streaming caller should keep queued ahead of the
    // listener so that the device never waits for the next piece.
    qint64 lead() const;
    // Nothing more will be appended: finished() once all is heard.
    void endRun();
    // A missing or lost device, once per run; empty otherwise.
    QString takeProblem();

    // Recorded sound, a clip, placed in the current run right after what was
    // queued before, as append() places a piece; sounds at the run's volume.
    // Returns where it starts, or -1 (nothing queued) when no run is open or
    // kMaxClips clips are still waiting to be heard: a streaming caller keeps
    // about lead() queued, in blocks far fewer than that. The engine keeps
    // the clip until the audio thread is done with it, so it is never freed
    // there.
    static constexpr int kMaxClips = 64;
    qint64 appendClip(std::shared_ptr<const SampleClip> clip);
    // A clip as a run of its own; finished() once it has all been heard.
    void playClip(std::shared_ptr<const SampleClip> clip, double volume = 1.0);
    // Clips the engine still keeps alive (queued, sounding, or fading).
    int clipsHeld() const;

    // A band under the run's own sound (the sidetone and what append()
    // queues, which stay on top): noise, static and flutter from now on,
    // and stations keyed on it, all mixed on the audio thread, so that a
    // station added, keyed or removed never breaks another one's sound or
    // the sidetone. Everything of the band belongs to the current run and
    // goes with it (a new run starts without a band). Call after
    // beginRun().
    void setBand(const BandSettings &band);
    // A voice for one station: its id, or -1 when all BandMixer::kMaxStations
    // are in use.
    int addStation(const StationSettings &station);
    // Keys a piece on a station, from run position `at` or, when the
    // listener is about to reach that, as soon after now as the audio thread
    // can take it whole. Returns where it starts (run samples).
    qint64 keyStation(int voice, const TonePiece &piece, qint64 at);
    // The station falls silent within a ramp; its voice is free again.
    void removeStation(int voice);
    // The earliest run position a piece queued now would start at whole.
    qint64 nextStart() const { return earliestStart(); }

    // Times the device had played everything it was given before it got
    // more, since the engine was made.
    int underruns() const;
    // A device is playing (false while there is none, or while silent).
    bool audible() const;

    // The program is ending: fades out what sounds and waits (briefly) until
    // the fade has been heard, then closes the device.
    void shutdown();

    // One turn of the audio thread, for an engine made without its own.
    void runAudioTurn();

signals:
    void finished();
    void problem(const QString &message);
    // A device started or stopped playing (lost, or found again).
    void audibleChanged(bool audible);

private:
    friend class AudioWorker;

    // What the window thread asks of the audio thread. Positions are run
    // positions of run `run`.
    struct Command {
        enum class Kind : quint8 {
            BeginRun,
            Tone,
            Reserve,
            EndRun,
            Stop,
            KeyDown,
            KeyUp,
            Settings,
            Band,
            StationOpen,
            StationTone,
            StationClose,
            Clip
        };
        Kind kind = Kind::Stop;
        quint64 run = 0;
        ToneSpan span; // Tone
        qint64 at = 0; // Reserve, EndRun: up to where the run's sound goes
        qint64 fill = 0; // BeginRun
        ToneSettings tone; // BeginRun, Settings
        BandSettings band; // Band
        StationSettings station; // StationOpen
        int voice = 0; // Station*
        const SampleClip *clip = nullptr; // Clip, from run position `at`
    };

    void send(const Command &command);
    void startRun(const ToneSettings &tone, bool keying);
    void queuePiece(const TonePiece &piece, qint64 at);
    // The earliest run position a piece queued now is sure to be taken
    // whole at.
    qint64 earliestStart() const;
    bool runOpen() const;
    void wake();
    // Lets go of the clips the audio thread has finished with.
    void releaseClips() const;

    Options m_options;
    QThread m_thread;
    AudioWorker *m_worker = nullptr;

    // The window thread's side.
    SpscQueue<Command, 4096> m_commands;
    quint64 m_sent = 0;
    quint64 m_run = 0;
    bool m_runActive = false;
    qint64 m_runFill = 0;
    qint64 m_queuedEnd = 0; // run position where the last queued piece ends
    ToneSettings m_tone;
    QString m_problem;
    std::array<bool, BandMixer::kMaxStations> m_voiceTaken{};
    // Every clip sent and not yet known to be done with, in the order sent;
    // m_clipsSent - its size have been let go.
    mutable std::deque<std::shared_ptr<const SampleClip>> m_heldClips;
    quint64 m_clipsSent = 0;

    // Written by the audio thread only.
    std::atomic<quint64> m_applied{0}; // commands taken from the ring
    std::atomic<quint64> m_startedRun{0}; // the run m_runStart belongs to
    std::atomic<qint64> m_runStart{0}; // stream position of that run's start
    std::atomic<quint64> m_finishedRun{0};
    std::atomic<qint64> m_heard{0};
    std::atomic<qint64> m_soundEnd{0};
    std::atomic<int> m_underruns{0};
    std::atomic<bool> m_audible{false};
    // Clips the audio thread is done with, in the order they were sent.
    std::atomic<quint64> m_clipsRetired{0};
};

} // namespace vantrel::sound
