// SPDX-License-Identifier: GPL-3.0-or-later
#include "notifier.h"

namespace vantrel {

Notifier::~Notifier() = default;

} // namespace vantrel
