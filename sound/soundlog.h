// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace vantrel::sound {

// Details of the device for whoever looks into a silent run: why a stream
// could not be opened, when one was lost. Only warnings are on by default;
// QT_LOGGING_RULES="vantrel.sound.info=true" shows the rest.
Q_DECLARE_LOGGING_CATEGORY(soundLog)

} // namespace vantrel::sound
