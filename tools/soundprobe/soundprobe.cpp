// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the sound library's path on the running sound server:
// what reaches the sink, and when. Not part of the test run: it needs a
// PulseAudio server, and reports figures instead of passing or failing.
//
//   vantrel-soundprobe sidetone [N]   key-down to first sound at the sink
//   vantrel-soundprobe idle [N] [MS]  the same after MS (60000) ms of an
//                                     open, idle keying run each time, and
//                                     holes inside the 60 ms tones
//   vantrel-soundprobe first-tone [N] play() on a closed device to first sound
//   vantrel-soundprobe station [N] [MS] a band station keyed "now" to first
//                                     sound, every MS (3000) ms, N (10) times
//   vantrel-soundprobe block [MS]     key a message at speed 60 through the
//                                     practice sender, the window thread
//                                     blocked MS (2000) in the middle of it
//   vantrel-soundprobe run [TEXT]     key TEXT (or a 60 s message) at speed
//                                     60, 1200 Hz, and print what was shown
//   vantrel-soundprobe repeat [N]     key "paris" N (4) times, 3 s apart, in
//                                     one process (stop or start the sound
//                                     server in between)
//   vantrel-soundprobe exit           hold a tone, then end as the main
//                                     menu's exit does
//
// The first two listen to the default sink's monitor themselves, through
// `parec` with a 1 ms fragment: the time from the call to the arrival of the
// block holding the first non-zero sample, less the samples that follow it
// in that block. That is the call-to-sink time plus the monitor's delivery
// (about a millisecond), so it is an upper bound. The others are recorded
// from outside (see tools/README.md).

#include "keying.h"
#include "keyingoutput.h"
#include "notifier.h"
#include "sender.h"
#include "soundengine.h"
#include "tonetrack.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantrel::practice;
using namespace vantrel::sound;

namespace {

const char kUsage[] = "Usage: vantrel-soundprobe MODE [N|TEXT]\n"
                      "  Measures the sound library's path on the running PulseAudio-compatible\n"
                      "  server.\n"
                      "  sidetone [N]    key-down to first sound at the sink, N times (30)\n"
                      "  idle [N] [MS]   the same after MS (60000) ms of an open, idle keying run\n"
                      "                  each time, N times (3), and holes inside the 60 ms tones\n"
                      "  first-tone [N]  a tone started on a closed device to first sound, N times (10)\n"
                      "  station [N] [MS] a band station keyed now to first sound, every MS (3000) ms,\n"
                      "                  N times (10)\n"
                      "  block [MS]      key a message at speed 60, the window thread blocked MS (2000)\n"
                      "                  in the middle of it\n"
                      "  run [TEXT]      key TEXT (or a 60 s message) at speed 60, 1200 Hz, and print\n"
                      "                  what was shown\n"
                      "  repeat [N]      key \"paris\" N (4) times, 3 s apart, in one process\n"
                      "  exit            hold a tone, then end as the main menu's exit does\n"
                      "  sidetone, idle and first-tone listen to the default sink's monitor through\n"
                      "  parec; the others are recorded from outside (see tools/README.md).\n";

class StderrNotifier : public vantrel::Notifier {
public:
    void notify(vantrel::MessageIcon, const QString &title, const QString &text) override
    {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
    }
};

// Reads the sink's monitor as it plays.
class Monitor {
public:
    bool start()
    {
        m_parec.start(QStringLiteral("parec"),
                      {QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                       QStringLiteral("--format=s16le"),
                       QStringLiteral("--rate=%1").arg(vantrel::kSampleRate), QStringLiteral("--channels=1"),
                       QStringLiteral("--latency-msec=1")});
        if (!m_parec.waitForStarted(3000))
            return false;
        // Wait until the recording flows.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000) {
            if (m_parec.waitForReadyRead(50) && m_parec.readAll().size() > 0 && t.elapsed() > 300)
                return true;
        }
        return false;
    }
    void stop()
    {
        m_parec.kill();
        m_parec.waitForFinished(1000);
    }
    void drain() { m_parec.readAll(); }
    // Nanoseconds after `since` at which the first sample above `level` was
    // played, or -1 on timeout. What arrived from that sample on is kept
    // for collect().
    qint64 waitForSound(const QElapsedTimer &since, int level, int timeoutMs)
    {
        m_heard.clear();
        while (since.elapsed() < timeoutMs) {
            if (!m_parec.waitForReadyRead(1))
                continue;
            const qint64 arrived = since.nsecsElapsed();
            const QByteArray bytes = m_parec.readAll();
            const auto *s = reinterpret_cast<const qint16 *>(bytes.constData());
            const qsizetype n = bytes.size() / 2;
            for (qsizetype i = 0; i < n; ++i) {
                if (std::abs(s[i]) > level) {
                    m_heard.assign(s + i, s + n);
                    return arrived - (n - i) * 1'000'000'000LL / vantrel::kSampleRate;
                }
            }
        }
        return -1;
    }
    // The samples from the first one waitForSound() found, `ms` of them.
    std::vector<qint16> collect(int ms)
    {
        const size_t want = size_t(msToSamples(ms));
        QElapsedTimer t;
        t.start();
        while (m_heard.size() < want && t.elapsed() < ms + 2000) {
            if (!m_parec.waitForReadyRead(5))
                continue;
            const QByteArray bytes = m_parec.readAll();
            const auto *s = reinterpret_cast<const qint16 *>(bytes.constData());
            m_heard.insert(m_heard.end(), s, s + bytes.size() / 2);
        }
        m_heard.resize(std::min(m_heard.size(), want));
        return m_heard;
    }
    // parec ends with its server: start it again after a restart, giving
    // the new server a few tries to come up.
    bool ensureRunning()
    {
        for (int i = 0; i < 10 && m_parec.state() != QProcess::Running; ++i) {
            if (start())
                return true;
            QThread::msleep(500);
        }
        return m_parec.state() == QProcess::Running;
    }
    // Waits until the sink has been silent for `ms`.
    void waitForSilence(int ms)
    {
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < ms) {
            if (!m_parec.waitForReadyRead(5))
                continue;
            const QByteArray bytes = m_parec.readAll();
            const auto *s = reinterpret_cast<const qint16 *>(bytes.constData());
            for (qsizetype i = 0; i < bytes.size() / 2; ++i)
                if (s[i] != 0)
                    quiet.restart();
        }
    }

private:
    QProcess m_parec;
    std::vector<qint16> m_heard;
};

// Silences of a millisecond or more between the first and the last sound:
// holes in what should be one tone (a tone's own zero crossings are single
// samples).
int holes(const std::vector<qint16> &s)
{
    const auto first = std::find_if(s.begin(), s.end(), [](qint16 v) { return v != 0; });
    const auto last = std::find_if(s.rbegin(), s.rend(), [](qint16 v) { return v != 0; }).base();
    int count = 0;
    qint64 run = 0;
    for (auto it = first; it < last; ++it) {
        run = *it == 0 ? run + 1 : 0;
        if (run == kSamplesPerMs)
            ++count;
    }
    return count;
}

void report(const char *what, std::vector<double> ms)
{
    if (ms.empty()) {
        std::printf("%s: no sound arrived\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::printf("%s over %zu tries: min %.1f ms, median %.1f ms, mean %.1f ms, max %.1f ms\n", what,
                ms.size(), ms.front(), ms[ms.size() / 2], sum / double(ms.size()), ms.back());
}

int sidetone(int count, int idleMs)
{
    Monitor monitor;
    if (!monitor.start()) {
        std::fprintf(stderr, "cannot record the sink's monitor with parec\n");
        return 1;
    }
    SoundEngine engine(SoundEngine::systemOptions());
    // A keying page opens its run when it is shown, so the device is ready
    // before the first key-down.
    engine.beginRun(toneAt(700), SoundEngine::RunKind::Keying);
    QThread::msleep(500);
    std::vector<double> ms;
    int holeCount = 0;
    int silent = 0;
    for (int i = 0; i < count; ++i) {
        monitor.waitForSilence(idleMs);
        if (!monitor.ensureRunning()) {
            std::fprintf(stderr, "cannot record the sink's monitor with parec\n");
            return 1;
        }
        monitor.drain();
        QElapsedTimer since;
        since.start();
        engine.keyDown();
        const qint64 at = monitor.waitForSound(since, 0, 2000);
        QThread::msleep(60);
        engine.keyUp();
        if (at >= 0) {
            ms.push_back(double(at) / 1e6);
            holeCount += holes(monitor.collect(80));
        } else {
            ++silent;
        }
    }
    std::printf("after %d ms idle each: ", idleMs);
    report("key-down to first sound at the sink", ms);
    std::printf("silent key-downs: %d, holes of 1 ms or more inside the tones: %d, underruns: %d\n", silent,
                holeCount, engine.underruns());
    engine.stop();
    monitor.stop();
    return 0;
}

int firstTone(int count)
{
    Monitor monitor;
    if (!monitor.start()) {
        std::fprintf(stderr, "cannot record the sink's monitor with parec\n");
        return 1;
    }
    SoundEngine engine(SoundEngine::systemOptions());
    const TonePiece dot{{keyedSpan(0, msToSamples(100))}, msToSamples(100)};
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        // Until the engine has closed its device after the last run.
        QThread::msleep(400);
        monitor.waitForSilence(100);
        monitor.drain();
        QElapsedTimer since;
        since.start();
        engine.play(dot, toneAt(1200));
        const qint64 at = monitor.waitForSound(since, 0, 3000);
        if (at >= 0)
            ms.push_back(double(at) / 1e6);
        while (engine.isPlaying())
            QThread::msleep(5);
    }
    report("play() on a closed device to first sound at the sink", ms);
    monitor.stop();
    return 0;
}

// A station on the band, as the pileup page keys its voices: asked to start
// as soon as it can, it should sound a fill and a couple of turns later,
// however long the run has been open.
int stationDelay(int count, int everyMs)
{
    Monitor monitor;
    if (!monitor.start()) {
        std::fprintf(stderr, "cannot record the sink's monitor with parec\n");
        return 1;
    }
    SoundEngine engine(SoundEngine::systemOptions());
    engine.beginRun(toneAt(600), SoundEngine::RunKind::Keying);
    engine.setBand(BandSettings{});
    const int voice = engine.addStation(StationSettings{800, 1.0, false, 1});
    const TonePiece dot{{keyedSpan(0, msToSamples(60))}, msToSamples(60)};
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        monitor.waitForSilence(everyMs);
        monitor.drain();
        QElapsedTimer since;
        since.start();
        const qint64 start = engine.keyStation(voice, dot, 0);
        const qint64 at = monitor.waitForSound(since, 0, 30000);
        std::printf("try %d: keyed at run sample %lld, heard after %.1f ms\n", i + 1,
                    static_cast<long long>(start), double(at) / 1e6);
        std::fflush(stdout);
        if (at >= 0)
            ms.push_back(double(at) / 1e6);
    }
    report("station keyed now to first sound at the sink", ms);
    std::printf("underruns: %d\n", engine.underruns());
    engine.stop();
    monitor.stop();
    return 0;
}

// Keys `text` as the practice window does, at speed 60 and 1200 Hz, printing
// each symbol with the time it was shown. With blockMs > 0 the window thread
// is held that long before the tenth symbol is queued, while the ninth sounds.
int keyText(const QString &text, int blockMs)
{
    StderrNotifier notifier;
    EngineOutput output(SoundEngine::instance());
    RandomSource random;
    KeyingTimes times;
    speedPreset(60, times);
    times.FrequencyHz = 1200;
    QElapsedTimer clock;
    clock.start();
    int pumps = 0;
    SenderHooks hooks;
    hooks.showSymbol = [&](const QString &s) {
        std::printf("%9.3f %s\n", double(clock.nsecsElapsed()) / 1e9, qPrintable(s));
        std::fflush(stdout);
    };
    hooks.pumpEvents = [&] {
        QCoreApplication::processEvents();
        if (++pumps == 10 && blockMs > 0) {
            std::printf("%9.3f blocking the window thread for %d ms\n", double(clock.nsecsElapsed()) / 1e9,
                        blockMs);
            QThread::msleep(blockMs);
        }
    };
    Practice run{notifier, output, random, hooks, QString()};
    const qint64 keyed = keyMessage(text, times, run);
    std::printf("%9.3f done; %lld code units keyed\n", double(clock.nsecsElapsed()) / 1e9,
                static_cast<long long>(keyed));
    std::printf("underruns: %d\n", SoundEngine::instance().underruns());
    return 0;
}

int holdThenExit()
{
    SoundEngine &engine = SoundEngine::instance();
    engine.setToneSettings(toneAt(1200));
    engine.keyDown();
    QThread::msleep(700);
    // What the main menu's exit button does: the exit hooks, then _Exit.
    engine.shutdown();
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    const int n = args.value(1).toInt();
    if (mode == QLatin1String("sidetone"))
        return sidetone(n > 0 ? n : 30, 150);
    if (mode == QLatin1String("idle")) {
        const int idleMs = args.value(2).toInt();
        return sidetone(n > 0 ? n : 3, idleMs > 0 ? idleMs : 60000);
    }
    if (mode == QLatin1String("first-tone"))
        return firstTone(n > 0 ? n : 10);
    if (mode == QLatin1String("station")) {
        const int everyMs = args.value(2).toInt();
        return stationDelay(n > 0 ? n : 10, everyMs > 0 ? everyMs : 3000);
    }
    if (mode == QLatin1String("block"))
        return keyText(QStringLiteral("paris paris paris"), n > 0 ? n : 2000);
    if (mode == QLatin1String("run")) {
        QString text = args.mid(1).join(u' ');
        if (text.isEmpty()) {
            // A little over 60 s at speed 60.
            for (int i = 0; i < 5; ++i)
                text += QStringLiteral("the quick brown fox ");
            text = text.trimmed();
        }
        return keyText(text, 0);
    }
    if (mode == QLatin1String("repeat")) {
        const int runs = n > 0 ? n : 4;
        for (int i = 0; i < runs; ++i) {
            std::printf("run %d\n", i + 1);
            keyText(QStringLiteral("paris"), 0);
            QThread::sleep(3);
        }
        return 0;
    }
    if (mode == QLatin1String("exit"))
        return holdThenExit();
    if (mode == QLatin1String("--help") || mode == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: vantrel-soundprobe sidetone|idle|first-tone|block|run|repeat|exit [N [MS]|TEXT]\n"
                 "Try 'vantrel-soundprobe --help'.\n");
    return 2;
}
