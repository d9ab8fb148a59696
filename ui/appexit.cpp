/*
 * Ends the process by running the registered hooks in the order they were added, then calling a
 * replaceable exit function, by default std::_Exit, which skips destructors and atexit handlers.
 */
#include "appexit.h"
#include <cstdlib>
#include <vector>
namespace vantrel::ui {
namespace { std::vector<std::function<void()>> &hooks() { static std::vector<std::function<void()>> h; return h; }
std::function<void(int)> &exitFn() { static std::function<void(int)> f = [](int c) { std::_Exit(c); }; return f; } }
void addExitHook(std::function<void()> hook) { hooks().push_back(std::move(hook)); }
void exitNow(int code) { for (auto &h : hooks()) h(); exitFn()(code); }
void setExitFunction(std::function<void(int)> fn) { exitFn() = std::move(fn); }
} // namespace vantrel::ui
