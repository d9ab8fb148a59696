// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/tag.h"
#include "numbertext.h"

namespace vantrel::ui {

// Text that parseDecimal cannot read gives no value, so the answer is false.
bool tagReadsOne(const QObject *o)
{
    const auto v = vantrel::parseDecimal(tag(o));
    return v && *v == 1.0;
}

} // namespace vantrel::ui
