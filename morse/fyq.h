// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notifier.h"

#include <QString>

// Morse code codec: plain text of lower-case letters and digits <-> Morse code
// written with caller-chosen dot, dash and separator texts.
namespace fyq {

// Returns the plain text spelled by `code`, or an empty text after telling
// `notifier` why it refused. shortDigits: 0 selects the long (five-mark)
// digit codes, any other value the short ones.
QString MorseToText(QString code, const QString &dot, const QString &dash, const QString &separator,
                    qint16 shortDigits, vantrel::Notifier &notifier);

// The longest Morse text TextToMorse writes (in code units, 512 MiB of
// memory); a longer result is refused with a message.
inline constexpr qsizetype kMaxMorseOutput = qsizetype(256) * 1024 * 1024;

// Returns the Morse text for `text`, or an empty text after telling
// `notifier` why it refused. Consumes `text`: it is empty on return.
QString TextToMorse(QString &text, const QString &dot, const QString &dash, const QString &separator,
                    qint16 shortDigits, vantrel::Notifier &notifier);

} // namespace fyq
