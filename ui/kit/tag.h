// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace vantrel::ui {

// The free text property every control and window carries; small window
// state (prompt flags, the practice run's flags) lives there as number texts.
inline QString tag(const QObject *o)
{
    return o->property("Tag").toString();
}
inline void setTag(QObject *o, const QString &value)
{
    o->setProperty("Tag", value);
}

// A flag "reads 1" when its text taken as a decimal number equals 1.
bool tagReadsOne(const QObject *o);

} // namespace vantrel::ui
