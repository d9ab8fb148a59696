// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notifier.h"
#include "timing.h"

#include <QString>

#include <cstdio>
#include <functional>

namespace vantrel::cli {

// Keys a message planned a part at a time, at one pitch, on the sound device
// or as a WAV: into the file `wavPath` (which appears only when complete), or
// on `out` as a stream when `wavPath` is "-". `planNextPart` adds the next
// part's items to `builder` and returns false once it has added the last.
// Each part is keyed right after the one before, at the positions the whole
// plan would give, and the next part is planned only when the sound so far
// is nearly used up, so memory stays flat however long the message is.
// Returns once all of it has been heard or written: kExitOk; kExitFailed
// after a message on `err` when the WAV could not be written, or after
// telling `notifier` of a problem with the sound device (the time still
// passes, in silence).
int keyPlanInParts(morse::PlanBuilder &builder, const std::function<bool()> &planNextPart, int frequencyHz,
                   const QString &wavPath, Notifier &notifier, std::FILE *out, std::FILE *err);

} // namespace vantrel::cli
