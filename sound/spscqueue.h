// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace vantrel::sound {

// A fixed ring that one thread writes and one other thread reads, with no
// lock: neither side ever waits for the other inside push() or pop(). The
// audio thread reads what the window thread writes this way, so a window
// thread that is held up anywhere cannot hold up the sound.
template <typename T, std::size_t Capacity> class SpscQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "a power of two");

public:
    // Writer's side. False when the ring is full; nothing is written then.
    bool push(const T &value)
    {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail - m_head.load(std::memory_order_acquire) == Capacity)
            return false;
        m_slots[tail & (Capacity - 1)] = value;
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Reader's side.
    std::optional<T> pop()
    {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_acquire))
            return std::nullopt;
        T value = m_slots[head & (Capacity - 1)];
        m_head.store(head + 1, std::memory_order_release);
        return value;
    }

    // Either side: nothing is waiting to be read (may be out of date the
    // moment it is returned).
    bool empty() const
    {
        return m_head.load(std::memory_order_acquire) == m_tail.load(std::memory_order_acquire);
    }

private:
    std::array<T, Capacity> m_slots{};
    // Apart, so that the two threads do not share a cache line.
    alignas(64) std::atomic<std::size_t> m_head{0};
    alignas(64) std::atomic<std::size_t> m_tail{0};
};

} // namespace vantrel::sound
