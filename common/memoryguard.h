// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "messages.h"
#include "notifier.h"

#include <QString>

#include <new>
#include <type_traits>

namespace vantrel {

namespace detail {
// Throws std::bad_alloc while a failure is injected; nothing otherwise.
void allocationCheckpoint();
} // namespace detail

// Where an operation starts, memory may run out: a huge pasted text, a
// table file of hundreds of megabytes, symbols that multiply the output.
// That is the user's input being too large, not a fault of the program, so
// it gets a message and the empty result like any other refusal instead of
// ending the program with everything the user typed.
template <typename Work> std::invoke_result_t<Work> withinMemory(Notifier &notifier, Work &&work)
{
    try {
        detail::allocationCheckpoint();
        return work();
    } catch (const std::bad_alloc &) {
        // Unwinding has freed whatever the operation held, so the message
        // itself has room again.
        notifier.notify(MessageIcon::Warning, QStringLiteral("错误"), outOfMemoryMessage());
        return {};
    }
}

// Makes guarded operations fail as if memory had run out as they start, so
// that tests can see every entry point answer it: the first `after` pass, the
// `count` after them fail. Undone when it goes out of scope.
class InjectedAllocationFailure {
public:
    explicit InjectedAllocationFailure(int count = 1, int after = 0);
    ~InjectedAllocationFailure();
    InjectedAllocationFailure(const InjectedAllocationFailure &) = delete;
    InjectedAllocationFailure &operator=(const InjectedAllocationFailure &) = delete;
};

} // namespace vantrel
