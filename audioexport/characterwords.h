// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantrel::audioexport {

// A common word that contains `character`, or an empty text when the small
// table of frequent telegram characters has none.
QString wordWith(const QString &character);

// How many characters the table covers.
qsizetype wordCount();

} // namespace vantrel::audioexport
