// SPDX-License-Identifier: GPL-3.0-or-later
#include "codeplayer.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace vantrel::practice {

namespace {
// Longest single wait: the stop flag, the clock and dragging are served at
// least this often while a long tone plays.
constexpr int kMaxWaitMs = 10;
} // namespace

// Even a wait of 0 ms goes through the event loop, because the timer can only fire once exec()
// runs. Handlers that run meanwhile may call back into the waiting code's owner.
void waitRunningEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

CodePlayer::CodePlayer(KeyingOutput &output, vantrel::Notifier &notifier, Hooks hooks)
    : m_output(output), m_notifier(notifier), m_hooks(std::move(hooks))
{}

CodePlayer::~CodePlayer()
{
    // Blocks until the queued sound has been heard, so the output, the notifier and whatever the
    // hooks use must outlive the player.
    finish();
}

void CodePlayer::tellProblem(const QString &problem)
{
    if (!problem.isEmpty())
        m_notifier.notify(vantrel::MessageIcon::Warning, QStringLiteral("提示"), problem);
}

void CodePlayer::open(const KeyingTimes &times)
{
    // Later calls in the same run change nothing: the pitch stays that of the first call.
    if (m_open)
        return;
    m_open = true;
    m_end = 0;
    tellProblem(m_output.begin(sound::toneAt(times.FrequencyHz)));
}

void CodePlayer::queue(const KeyStep &step)
{
    const qint64 length = sound::msToSamples(step.gapMs + step.soundMs);
    const qint64 start = m_output.append(keyingPlan({step}), length);
    m_end = start + length;
}

void CodePlayer::showHeard(qint64 played)
{
    // Entries are added in order of position, so looking at the front is enough. Each is removed
    // before its hook runs and cannot be shown twice.
    while (!m_toShow.empty() && m_toShow.front().at <= played) {
        const QChar unit = m_toShow.front().unit;
        m_toShow.pop_front();
        if (m_hooks.show)
            m_hooks.show(QString(unit));
    }
}

void CodePlayer::waitFor(qint64 ahead)
{
    for (;;) {
        const qint64 played = m_output.played();
        tellProblem(m_output.takeProblem());
        showHeard(played);
        // With m_end at 10000 and ahead at 4000, the wait ends once 6000 samples are played.
        const qint64 target = ahead < 0 ? m_end : m_end - ahead;
        if (played >= target && (ahead >= 0 || m_toShow.empty()))
            return;
        qint64 waitSamples = target - played;
        if (!m_toShow.empty())
            waitSamples = std::min(waitSamples, m_toShow.front().at - played);
        // Less than a millisecond left still waits 1 ms, so the loop does not spin; a 200 ms wait
        // is cut into slices of at most 10 ms.
        const int ms = int(std::clamp<qint64>(waitSamples / sound::kSamplesPerMs, 1, kMaxWaitMs));
        if (m_hooks.waitEvents)
            m_hooks.waitEvents(ms);
        else
            waitRunningEvents(ms);
    }
}

void CodePlayer::keyCode(const QString &code, const KeyingTimes &times)
{
    const QList<KeyStep> steps = keyingSchedule(code, times);
    for (const KeyStep &step : steps) {
        if (m_hooks.pumpEvents)
            m_hooks.pumpEvents();
        open(times);
        if (step.gapMs + step.soundMs > 0)
            queue(step);
        // A symbol without sound shows once what came before it is heard.
        m_toShow.push_back({m_end, step.unit});
        waitFor(m_output.lead());
    }
}

void CodePlayer::pause(int ms, const KeyingTimes &times)
{
    open(times);
    KeyStep silence;
    // This unit never enters m_toShow, which is why a pause shows nothing.
    silence.unit = QChar(u' ');
    silence.soundMs = std::max(ms, 0);
    queue(silence);
    waitFor(m_output.lead());
}

void CodePlayer::finish()
{
    if (!m_open)
        return;
    waitFor(-1);
    m_output.end();
    m_open = false;
}

} // namespace vantrel::practice
