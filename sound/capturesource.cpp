// SPDX-License-Identifier: GPL-3.0-or-later
#include "capturesource.h"

namespace vantrel::sound {

CaptureSource::~CaptureSource() = default;

} // namespace vantrel::sound
