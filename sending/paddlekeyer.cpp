// SPDX-License-Identifier: GPL-3.0-or-later
#include "paddlekeyer.h"

#include <algorithm>

namespace vantrel::sending {

namespace {

// Runs a keyer as a small state machine driven by caller timestamps: idle, element, then the space
// after it. Each input first calls advance(), which plays out what was due earlier, and only then
// changes the paddle or key state. updateOutput() combines the straight key, paddles and phase
// into one key state and reports changes alone. MarkRecorder can take those reports and pair them
// into marks.
Paddle other(Paddle p)
{
    return p == Paddle::Dot ? Paddle::Dash : Paddle::Dot;
}

int slotOf(Paddle p)
{
    return int(p);
}

} // namespace

PaddleKeyer::PaddleKeyer(Output output) : m_output(std::move(output)) {}

void PaddleKeyer::setMode(KeyerMode mode)
{
    m_mode = mode;
}

void PaddleKeyer::setWpm(double wpm)
{
    // A phase under way keeps the end it already has; 20 wpm gives 60 ms dots for those that
    // follow.
    m_dotMs = 1200.0 / std::clamp(wpm, kMinKeyerWpm, kMaxKeyerWpm);
}

// Inputs that arrive late (an event delivered after the timer already ran
// past it) are taken as happening now: the keyer cannot undo what it sent.
double PaddleKeyer::notBeforeClock(double atMs) const
{
    return std::max(atMs, m_clock);
}

void PaddleKeyer::straightKey(bool down, double atMs)
{
    advance(atMs);
    m_straightDown = down;
    updateOutput(notBeforeClock(atMs));
}

void PaddleKeyer::paddle(Paddle which, bool down, double atMs)
{
    advance(atMs);
    const double t = notBeforeClock(atMs);
    m_paddleDown[slotOf(which)] = down;
    if (m_mode == KeyerMode::Straight) {
        updateOutput(t);
        return;
    }
    if (!down)
        return;
    if (m_phase == Phase::Idle) {
        startElement(which, t);
        return;
    }
    // Remembered even if the paddle is released before the current space ends.
    m_memory[slotOf(which)] = true;
    if (m_paddleDown[0] && m_paddleDown[1])
        m_squeezed = true;
}

void PaddleKeyer::releaseAll(double atMs)
{
    advance(atMs);
    const double t = notBeforeClock(atMs);
    m_paddleDown[0] = m_paddleDown[1] = false;
    m_memory[0] = m_memory[1] = false;
    m_straightDown = false;
    // An element under way still holds the key down here, so it ends at its full length through a
    // later advance().
    updateOutput(t);
}

void PaddleKeyer::advance(double nowMs)
{
    // Steps from each planned end, not from nowMs, so a late timer adds no delay. With 60 ms dots
    // and the dot paddle held from 0, advance(130) reports up at 60 and down at 120.
    while (m_phase != Phase::Idle && m_phaseEnd <= nowMs) {
        const double t = m_phaseEnd;
        m_clock = std::max(m_clock, t);
        if (m_phase == Phase::Element) {
            m_phase = Phase::Space;
            m_phaseEnd = t + m_dotMs;
            updateOutput(t);
        } else {
            afterSpace(t);
        }
    }
    m_clock = std::max(m_clock, nowMs);
}

std::optional<double> PaddleKeyer::nextDeadline() const
{
    if (m_phase == Phase::Idle)
        return std::nullopt;
    return m_phaseEnd;
}

void PaddleKeyer::startElement(Paddle which, double atMs)
{
    m_current = which;
    m_memory[slotOf(which)] = false;
    // A paddle already held when the element starts is a squeeze: the other
    // element is owed whatever happens to the paddles from now on.
    m_squeezed = m_paddleDown[0] && m_paddleDown[1];
    if (m_paddleDown[slotOf(other(which))])
        m_memory[slotOf(other(which))] = true;
    m_phase = Phase::Element;
    m_phaseEnd = atMs + (which == Paddle::Dot ? m_dotMs : 3 * m_dotMs);
    updateOutput(atMs);
}

void PaddleKeyer::afterSpace(double atMs)
{
    m_phase = Phase::Idle;
    // Iambic A drops the owed element here; iambic B keeps the memory set in startElement() and
    // sends it.
    if (m_mode == KeyerMode::IambicA && m_squeezed && !m_paddleDown[0] && !m_paddleDown[1])
        m_memory[0] = m_memory[1] = false;
    m_squeezed = false;
    // Reached when the mode became straight during an element.
    if (m_mode == KeyerMode::Straight)
        return;
    const Paddle next = other(m_current);
    if (m_memory[slotOf(next)] || m_paddleDown[slotOf(next)])
        startElement(next, atMs);
    else if (m_memory[slotOf(m_current)] || m_paddleDown[slotOf(m_current)])
        startElement(m_current, atMs);
}

void PaddleKeyer::updateOutput(double atMs)
{
    const bool paddleAsStraight = m_mode == KeyerMode::Straight && (m_paddleDown[0] || m_paddleDown[1]);
    const bool down = m_straightDown || paddleAsStraight || m_phase == Phase::Element;
    if (down == m_keyDown)
        return;
    m_keyDown = down;
    if (m_output)
        m_output(down, atMs);
}

void MarkRecorder::operator()(bool down, double atMs)
{
    if (down) {
        m_downAt = atMs;
    } else if (m_downAt) {
        // Late press and release events can both be moved to the keyer's clock, giving a zero
        // length that is dropped.
        if (atMs > *m_downAt)
            m_marks.push_back(Mark{*m_downAt, atMs});
        m_downAt.reset();
    }
}

} // namespace vantrel::sending
