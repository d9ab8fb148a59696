// SPDX-License-Identifier: GPL-3.0-or-later
#include "memoryguard.h"

#include <atomic>

namespace vantrel {

namespace {
// Counts down guarded operations while a failure is injected: a checkpoint first uses up the
// passes, then throws std::bad_alloc until no failures remain. Both counters are shared by the
// whole process, and the destructor clears them.
std::atomic<int> passesLeft{0};
std::atomic<int> failuresLeft{0};
} // namespace

InjectedAllocationFailure::InjectedAllocationFailure(int count, int after)
{
    passesLeft = after;
    failuresLeft = count;
}

InjectedAllocationFailure::~InjectedAllocationFailure()
{
    passesLeft = 0;
    failuresLeft = 0;
}

void detail::allocationCheckpoint()
{
    if (failuresLeft.load(std::memory_order_relaxed) <= 0)
        return;
    if (passesLeft > 0) {
        --passesLeft;
        return;
    }
    if (failuresLeft-- > 0)
        throw std::bad_alloc();
}

} // namespace vantrel
