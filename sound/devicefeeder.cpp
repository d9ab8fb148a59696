// SPDX-License-Identifier: GPL-3.0-or-later
#include "devicefeeder.h"

#include "soundlog.h"

#include <algorithm>

namespace vantrel::sound {

Q_LOGGING_CATEGORY(soundLog, "vantrel.sound", QtWarningMsg)

namespace {

// How long a device may report no progress, with sound queued, before it is
// taken as waiting for more; and how much more is then kept ahead of its
// report, each time, up to a limit.
constexpr qint64 kStarvedNs = 20'000'000;
constexpr qint64 kAllowanceStep = msToSamples(5);
constexpr qint64 kMaxReportAllowance = msToSamples(100);
// An allowance is given back a step at a time, while nothing sounds, once
// the device has gone this long without needing more; a widening this soon
// after a step back shows the step was one too many.
constexpr qint64 kNarrowingNs = 2'000'000'000;
constexpr qint64 kNarrowingProvedWrongNs = 1'000'000'000;

} // namespace

SampleSource::~SampleSource() = default;

DeviceFeeder::DeviceFeeder(const Clock &clock, PortFactory openPort, Config config)
    : m_clock(clock), m_openPort(std::move(openPort)), m_config(config)
{}

DeviceFeeder::~DeviceFeeder()
{
    stop();
}

QString DeviceFeeder::noDeviceMessage()
{
    return QStringLiteral("没有找到可用的声音设备（或者声音服务没有运行），"
                          "本次练习不会发出声音，电码仍会照常显示。");
}

QString DeviceFeeder::lostDeviceMessage()
{
    return QStringLiteral("声音设备停止了工作，重新连接上之前不会发出声音，"
                          "电码仍会照常显示。");
}

qint64 DeviceFeeder::clockPosition() const
{
    return m_silentFrom + (m_clock.nanoseconds() - m_silentSince) * kSampleRate / 1'000'000'000;
}

qint64 DeviceFeeder::played() const
{
    switch (m_mode) {
    case Mode::Silent: return clockPosition();
    default: return m_heard;
    }
}

bool DeviceFeeder::openPort()
{
    m_lastTryNs = m_clock.nanoseconds();
    std::unique_ptr<DevicePort> port = m_openPort ? m_openPort() : nullptr;
    if (!port)
        return false;
    // The learner is told only that there is no sound (noDeviceMessage());
    // the device's own words are for the log.
    if (const Status opened = port->open(); !opened) {
        qCInfo(soundLog).noquote() << "sound device not opened:" << opened.message();
        return false;
    }
    m_port = std::move(port);
    m_pending.clear();
    m_reportAllowance = 0;
    m_allowanceFloor = 0;
    m_lastNarrowingNs = std::numeric_limits<qint64>::min() / 2;
    m_leftAtLastTurn = -1;
    m_mode = Mode::Audible;
    // Heard before the stream's first sample of the source.
    const std::vector<qint16> preRoll(size_t(kPreRollSamples), 0);
    const qint64 taken = std::max<qint64>(0, m_port->write(preRoll.data(), kPreRollSamples));
    m_openedAt = m_written - taken;
    m_heard = m_openedAt;
    const qint64 now = m_clock.nanoseconds();
    m_lastProgressNs = now;
    m_lastServiceNs = now;
    return true;
}

QString DeviceFeeder::start(qint64 position, qint64 fill)
{
    m_problem.clear();
    m_config.fill = fill;
    if (m_mode == Mode::Audible)
        return {};
    if (m_mode == Mode::Silent)
        m_heard = clockPosition();
    m_port.reset();
    m_pending.clear();
    m_written = std::max(m_written, position);
    m_heard = std::min(m_heard, m_written);
    const qint64 now = m_clock.nanoseconds();
    m_lastServiceNs = now;
    m_lastProgressNs = now;

    if (openPort())
        return {};
    // The silent clock starts where the sound would have started.
    m_mode = Mode::Stopped;
    goSilent(m_written, QString());
    return noDeviceMessage();
}

void DeviceFeeder::retry(SampleSource &source, qint64 now)
{
    if (!m_wantsDevice || now - m_lastTryNs < m_config.retryNs)
        return;
    // The stream takes over where the silent clock stands, a pre-roll
    // later, so the heard position never goes back.
    const qint64 from = clockPosition() + kPreRollSamples;
    if (from > m_written) {
        source.skip(from - m_written);
        m_written = from;
    }
    m_heard = clockPosition();
    if (!openPort())
        m_lastTryNs = now;
}

void DeviceFeeder::goSilent(qint64 from, const QString &problem)
{
    if (m_port)
        m_port->close();
    m_port.reset();
    m_pending.clear();
    m_mode = Mode::Silent;
    m_silentFrom = from;
    m_silentSince = m_clock.nanoseconds();
    m_lastTryNs = m_silentSince;
    if (!problem.isEmpty())
        m_problem = problem;
}

void DeviceFeeder::service(SampleSource &source)
{
    const qint64 now = m_clock.nanoseconds();
    const qint64 sinceLastTurn = now - m_lastServiceNs;
    // A long gap between two turns means this thread got no processor time;
    // the device cannot be blamed for not moving meanwhile.
    if (sinceLastTurn > m_config.stallNs / 2)
        m_lastProgressNs = now;
    m_lastServiceNs = now;

    if (m_mode == Mode::Stopped)
        return;

    if (m_mode == Mode::Audible) {
        if (m_port->failed()) {
            goSilent(m_heard, lostDeviceMessage());
        } else {
            const qint64 heard = std::min(m_openedAt + m_port->played(), m_written);
            if (heard > m_heard) {
                m_heard = heard;
                m_lastProgressNs = now;
            } else if (m_written > m_heard && now - m_lastProgressNs > m_config.stallNs) {
                goSilent(m_heard, lostDeviceMessage());
            } else if (m_written > m_heard
                       && now - m_lastProgressNs
                           > std::max(kStarvedNs, (m_written - m_heard) * 1'000'000'000 / kSampleRate)
                       && now - m_lastWideningNs > kStarvedNs && sinceLastTurn < kStarvedNs / 2) {
                // Nothing heard for longer than all that was queued would
                // last, and this thread has been turning on time: the device
                // tells what it has played later than all we keep ahead of
                // it (a server's own buffer), has played it all and waits for
                // more. Keeping a little more ahead of its report feeds it,
                // without adding latency at the sink. A device that reports
                // in steps stops widening once the margin spans a step.
                // (Turns that come late are this machine being busy, not the
                // device.)
                m_reportAllowance = std::min(m_reportAllowance + kAllowanceStep, kMaxReportAllowance);
                if (now - m_lastNarrowingNs < kNarrowingProvedWrongNs)
                    m_allowanceFloor = m_reportAllowance;
                m_lastWideningNs = now;
            }
        }
    }

    // The device had at most this much left at the last turn (its report of
    // what it has played is late, if anything): a turn that comes later than
    // that finds it has played everything and waited.
    if (m_mode == Mode::Audible && m_leftAtLastTurn >= 0
        && sinceLastTurn * kSampleRate / 1'000'000'000 > m_leftAtLastTurn)
        ++m_underruns;

    if (m_mode == Mode::Silent)
        retry(source, now);

    if (m_mode == Mode::Silent) {
        // Nobody hears it, but the source keeps its place on the clock so that
        // later sound is placed and shown at the right time.
        const qint64 target = clockPosition() + m_config.fill;
        if (target > m_written) {
            source.skip(target - m_written);
            m_written = target;
        }
        return;
    }

    narrowAllowance(source, now);
    topUp(source);
    m_leftAtLastTurn = m_written - qint64(m_pending.size()) - m_heard;
}

// The allowance also grows when the server is held up for a moment (a busy
// machine), and for a device that reports on time every sample kept ahead
// is latency at the sink: what was added for a passing reason is given back
// a step at a time, in silence, where a step too far goes unheard.
void DeviceFeeder::narrowAllowance(const SampleSource &source, qint64 now)
{
    if (m_reportAllowance <= m_allowanceFloor || !source.quiet() || now - m_lastWideningNs < kNarrowingNs
        || now - m_lastNarrowingNs < kNarrowingNs)
        return;
    m_reportAllowance = std::max(m_reportAllowance - kAllowanceStep, m_allowanceFloor);
    m_lastNarrowingNs = now;
}

void DeviceFeeder::topUp(SampleSource &source)
{
    // Hand over what the device did not take last time first.
    if (!m_pending.empty()) {
        const qint64 taken = std::max<qint64>(0, m_port->write(m_pending.data(), qint64(m_pending.size())));
        m_pending.erase(m_pending.begin(),
                        m_pending.begin() + qsizetype(std::min<qint64>(taken, qint64(m_pending.size()))));
        if (!m_pending.empty())
            return;
    }
    const qint64 ahead = m_written - m_heard;
    const qint64 want = std::min(m_config.fill + m_reportAllowance - ahead, m_port->samplesFree());
    if (want <= 0)
        return;
    m_buffer.resize(size_t(want));
    source.render(want, m_buffer.data());
    m_written += want;
    const qint64 taken = std::clamp<qint64>(m_port->write(m_buffer.data(), want), 0, want);
    if (taken < want)
        m_pending.assign(m_buffer.begin() + qsizetype(taken), m_buffer.end());
}

void DeviceFeeder::stop()
{
    if (m_mode == Mode::Silent)
        m_heard = clockPosition();
    if (m_port)
        m_port->close();
    m_port.reset();
    m_pending.clear();
    m_mode = Mode::Stopped;
}

QString DeviceFeeder::takeProblem()
{
    return std::exchange(m_problem, QString());
}

} // namespace vantrel::sound
