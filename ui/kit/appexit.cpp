// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/appexit.h"

#include <cstdlib>
#include <vector>

namespace vantrel::ui {

namespace {

std::vector<std::function<void()>> &hooks()
{
    static std::vector<std::function<void()>> h;
    return h;
}

// _Exit rather than exit: the exit button may be clicked inside a nested
// event loop (a practice run), where unwinding the windows and static
// objects would run their handlers in the middle of that loop.
std::function<void(int)> &exitFunction()
{
    static std::function<void(int)> f = [](int code) { std::_Exit(code); };
    return f;
}

} // namespace

void addExitHook(std::function<void()> hook)
{
    if (hook)
        hooks().push_back(std::move(hook));
}

void exitNow(int code)
{
    // Index loop: a hook may register another hook while we run.
    for (std::size_t i = 0; i < hooks().size(); ++i) {
        const auto hook = hooks()[i];
        hook();
    }
    exitFunction()(code);
}

void setExitFunction(std::function<void(int)> fn)
{
    exitFunction() = fn ? std::move(fn) : [](int code) { std::_Exit(code); };
}

} // namespace vantrel::ui
