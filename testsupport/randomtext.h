// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace vantrel {

// Up to `maxLength` units drawn from `alphabet` (each unit may be longer than
// one character), for tests that compare a function with a plain reference
// on many random inputs.
inline QString randomText(QRandomGenerator &random, const QStringList &alphabet, int maxLength)
{
    QString text;
    const int length = random.bounded(maxLength + 1);
    for (int i = 0; i < length; ++i)
        text += alphabet.at(random.bounded(int(alphabet.size())));
    return text;
}

} // namespace vantrel
