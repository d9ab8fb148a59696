// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoring.h"

#include <QString>

namespace vantrel::ui {

// A scored copy as rich text: the sent signs over the copied ones in a
// monospace grid, each line starting with its label, right in the normal
// colour, wrong in red, missed as a grey placeholder, extra in orange, and a
// legend. Lines break between the groups that were sent where they can.
QString alignedComparisonHtml(const training::CopyScore &score, int columnsPerLine, const QString &sentLabel,
                              const QString &copiedLabel);

} // namespace vantrel::ui
