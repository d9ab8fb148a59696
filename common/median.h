// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vantrel {

// The middle value (the upper of the two middle ones when there is an even
// number), found in linear time; the values are reordered. A value-
// initialised T (0) when there are none.
template <typename T> T median(std::vector<T> &values)
{
    if (values.empty())
        return T{};
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace vantrel
