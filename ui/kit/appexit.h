// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace vantrel::ui {

// Hooks run by the main menu's exit button before the process ends at once
// (for example to silence the sound device).
void addExitHook(std::function<void()> hook);
// Runs the hooks, then ends the process immediately with `code`, even from
// inside a nested event loop. Tests replace the final step with
// setExitFunction, in which case exitNow returns after calling it.
void exitNow(int code = 0);
void setExitFunction(std::function<void(int)> fn);

} // namespace vantrel::ui
