// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notifier.h"
#include "timing.h"

#include <QString>

#include <cstdio>

namespace vantrel::cli {

// Keys a plan at one pitch on the sound device, or as a WAV: into the file
// `wavPath` (which appears only when complete), or on `out` as a stream when
// `wavPath` is "-". Returns once all of it has been heard or written: kExitOk;
// kExitFailed after a message on `err` when the WAV could not be written, or
// after telling `notifier` of a problem with the sound device (the time still
// passes, in silence).
int keyPlan(const morse::KeyingPlan &plan, int frequencyHz, const QString &wavPath, Notifier &notifier,
            std::FILE *out, std::FILE *err);

} // namespace vantrel::cli
