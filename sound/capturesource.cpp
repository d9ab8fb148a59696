// SPDX-License-Identifier: GPL-3.0-or-later
#include "capturesource.h"

#include <QHash>

namespace vantrel::sound {

CaptureSource::~CaptureSource() = default;

QList<CaptureDevice> distinctDescriptions(QList<CaptureDevice> devices)
{
    // Descriptions are counted before any is rewritten, so the first of a pair gets its id too:
    // two named X become "X · a" and "X · b".
    QHash<QString, int> uses;
    for (const CaptureDevice &d : devices)
        ++uses[d.description];
    for (CaptureDevice &d : devices)
        if (uses.value(d.description) > 1)
            d.description = QStringLiteral("%1 · %2").arg(d.description, d.id);
    return devices;
}

} // namespace vantrel::sound
