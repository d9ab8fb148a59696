// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notifier.h"
#include "timing.h"

#include <QString>

#include <cstdio>

namespace vantrel::cli {

// Keys a plan at one pitch on the sound device, or into the WAV file
// `wavPath` when it is not empty, and returns once all of it has been heard
// or written. A device problem is told through `notifier` and the time still
// passes. Returns kExitOk, or kExitFailed after a message on `err` when the
// file could not be written.
int keyPlan(const morse::KeyingPlan &plan, int frequencyHz, const QString &wavPath, Notifier &notifier,
            std::FILE *err);

} // namespace vantrel::cli
