// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deviceport.h"
#include "tonegenerator.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace vantrel::sound {

// Where the feeder takes its samples: the engine's track, under its lock.
class SampleSource {
public:
    virtual ~SampleSource();
    // The samples from the source's position on; moves the position on.
    virtual void render(qint64 count, qint16 *out) = 0;
    // Moves the position on without sound.
    virtual void skip(qint64 count) = 0;
    // Nothing sounds now and nothing is queued to sound: a gap in what the
    // device plays would go unheard.
    virtual bool quiet() const { return false; }
};

// Keeps a sound device fed from a source, on the audio thread, and knows at
// any time which stream position the listener has heard.
//
// While a device plays, it is kept `fill` samples ahead of the listener. When
// there is no device, or the one there was stops (its stream fails, or it
// plays nothing for `stall` although it has sound queued), the feeder goes on
// silently on its clock, at the same absolute pace, so that whoever shows
// symbols as they are heard stays in step with the schedule. Each start()
// looks for a device again, and so does every `retry` while the feeder is
// silent and its owner wants sound: a server that comes back is heard again
// without anyone asking.
class DeviceFeeder {
public:
    struct Config {
        qint64 fill = msToSamples(60);
        qint64 stallNs = 2'000'000'000;
        qint64 retryNs = 1'000'000'000;
    };

    // Silence that opens every stream: a stream that has just been connected
    // loses the first few milliseconds it is given (10 ms on PulseAudio
    // here), which must not be the start of the first tone.
    static constexpr qint64 kPreRollSamples = msToSamples(30);

    using PortFactory = std::function<std::unique_ptr<DevicePort>()>;

    DeviceFeeder(const Clock &clock, PortFactory openPort, Config config);
    ~DeviceFeeder();

    // Begins sound at stream position `position` (the source's position),
    // kept `fill` samples ahead of the listener: opens the device afresh
    // unless one is playing. Returns a message for the user
    // when there is none and the run will be silent.
    QString start(qint64 position, qint64 fill);
    // How far ahead of the listener to keep the device from now on.
    void setFill(qint64 fill) { m_config.fill = fill; }
    // Whether a silent feeder should keep looking for a device.
    void setWantsDevice(bool wants) { m_wantsDevice = wants; }
    // One turn of the audio thread: watches the device, tops it up.
    void service(SampleSource &source);
    // Closes the device; the position stands still until the next start().
    void stop();

    // The stream position the listener has heard up to.
    qint64 played() const;
    // The stream position the source has been rendered (or skipped) up to.
    qint64 written() const { return m_written; }
    bool running() const { return m_mode != Mode::Stopped; }
    bool audible() const { return m_mode == Mode::Audible; }
    // Times the device had played all it was given before it got more.
    int underruns() const { return m_underruns; }
    // The device was lost during the run: a message for the user, once.
    QString takeProblem();

    static QString noDeviceMessage();
    static QString lostDeviceMessage();

private:
    enum class Mode { Stopped, Audible, Silent };
    void goSilent(qint64 from, const QString &problem);
    bool openPort();
    void topUp(SampleSource &source);
    void retry(SampleSource &source, qint64 now);
    void narrowAllowance(const SampleSource &source, qint64 now);
    qint64 clockPosition() const;

    const Clock &m_clock;
    PortFactory m_openPort;
    Config m_config;
    std::unique_ptr<DevicePort> m_port;
    Mode m_mode = Mode::Stopped;

    qint64 m_written = 0; // stream position rendered up to
    qint64 m_openedAt = 0; // stream position of the device's first sample
    qint64 m_heard = 0; // last heard position seen (audible), or where it stood
    std::vector<qint16> m_pending; // rendered, not yet taken by the device
    std::vector<qint16> m_buffer;

    qint64 m_silentFrom = 0; // silent clock: position at m_silentSince
    qint64 m_silentSince = 0;

    bool m_wantsDevice = false;
    qint64 m_lastTryNs = 0;
    qint64 m_lastProgressNs = 0;
    // Kept ahead beyond `fill` for a device that reports late (see service()).
    qint64 m_reportAllowance = 0;
    qint64 m_leftAtLastTurn = -1; // queued at the device after the last turn; -1: none yet
    qint64 m_lastWideningNs = 0;
    qint64 m_lastNarrowingNs = std::numeric_limits<qint64>::min() / 2;
    // The allowance a narrowing proved the device needs: not tried again.
    qint64 m_allowanceFloor = 0;
    qint64 m_lastServiceNs = 0;
    int m_underruns = 0;
    QString m_problem;
};

} // namespace vantrel::sound
