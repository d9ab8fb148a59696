// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marks.h"

#include <functional>
#include <optional>

namespace vantrel::sending {

enum class KeyerMode { Straight, IambicA, IambicB };
enum class Paddle { Dot = 0, Dash = 1 };

inline constexpr double kMinKeyerWpm = 5;
inline constexpr double kMaxKeyerWpm = 50;

// Turns a straight key and a pair of paddles into key-down/key-up times.
//
// Time is whatever the caller says it is: every input carries its own
// timestamp and advance() moves the keyer's clock, so a window feeds it
// event timestamps and a timer, and a test feeds it a fake clock. The keyer
// never looks at a real clock.
//
// Paddles follow the Curtis iambic keyers. Holding both paddles alternates
// dots and dashes. A paddle pressed while an element or the space after it
// is running is remembered and sent next (dot and dash memory). The modes
// differ only when both paddles are let go during a squeeze: iambic A ends
// with the element being sent, iambic B adds one element of the other kind.
// In straight mode either paddle works as a straight key. The straight key
// keys directly in every mode.
class PaddleKeyer {
public:
    using Output = std::function<void(bool down, double atMs)>;

    explicit PaddleKeyer(Output output = {});

    void setOutput(Output output) { m_output = std::move(output); }
    void setMode(KeyerMode mode);
    KeyerMode mode() const { return m_mode; }
    // Clamped to kMinKeyerWpm..kMaxKeyerWpm; takes effect with the next element.
    void setWpm(double wpm);
    double wpm() const { return 1200.0 / m_dotMs; }
    double dotMs() const { return m_dotMs; }

    void straightKey(bool down, double atMs);
    void paddle(Paddle which, bool down, double atMs);
    // Runs every element start and end up to nowMs.
    void advance(double nowMs);
    // When advance() must next be called, or nothing while the keyer waits
    // for a paddle.
    std::optional<double> nextDeadline() const;
    bool isKeyDown() const { return m_keyDown; }
    // Lets go of everything at atMs (the window lost the keyboard).
    void releaseAll(double atMs);

private:
    enum class Phase { Idle, Element, Space };
    double notBeforeClock(double atMs) const;
    void startElement(Paddle which, double atMs);
    void afterSpace(double atMs);
    void updateOutput(double atMs);

    Output m_output;
    KeyerMode m_mode = KeyerMode::IambicB;
    double m_dotMs = 60;
    bool m_paddleDown[2] = {false, false};
    bool m_memory[2] = {false, false};
    bool m_squeezed = false;
    bool m_straightDown = false;
    Phase m_phase = Phase::Idle;
    Paddle m_current = Paddle::Dot;
    double m_phaseEnd = 0;
    double m_clock = -1e300;
    bool m_keyDown = false;
};

// Collects a keyer's output into marks.
class MarkRecorder {
public:
    void operator()(bool down, double atMs);
    const Marks &marks() const { return m_marks; }
    void clear()
    {
        m_marks.clear();
        m_downAt.reset();
    }

private:
    Marks m_marks;
    std::optional<double> m_downAt;
};

} // namespace vantrel::sending
