#include "memoryguard.h"

#include <atomic>

namespace vantrel {

namespace {
std::atomic<int> injectedFailures{0};
} // namespace

InjectedAllocationFailure::InjectedAllocationFailure(int count)
{
    injectedFailures = count;
}

InjectedAllocationFailure::~InjectedAllocationFailure()
{
    injectedFailures = 0;
}

void detail::allocationCheckpoint()
{
    if (injectedFailures.load(std::memory_order_relaxed) > 0 && injectedFailures-- > 0)
        throw std::bad_alloc();
}

} // namespace vantrel
