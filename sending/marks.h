// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace vantrel::sending {

// One closure of the key: when it went down and when it came up, in
// milliseconds from any origin.
struct Mark {
    double downMs = 0;
    double upMs = 0;
    double length() const { return upMs - downMs; }
};

using Marks = std::vector<Mark>;

} // namespace vantrel::sending
