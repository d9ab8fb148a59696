// SPDX-License-Identifier: GPL-3.0-or-later
#include "koch.h"

namespace vantrel::training {

// Holds the course as one list, split on first use; the lesson functions take its front or index
// into it, and the list's 41 signs make 40 lessons.
const QStringList &kochOrder()
{
    static const QStringList order =
        QStringLiteral("k m u r e s n a p t l w i . j z = f o y , v g 5 / q 9 2 h 3 8 b ? 4 7 c 1 d 6 0 x")
            .split(u' ');
    return order;
}

int lastKochLesson()
{
    return int(kochOrder().size()) - 1;
}

QStringList kochLesson(int lesson)
{
    if (lesson < 1 || lesson > lastKochLesson())
        return {};
    return kochOrder().first(lesson + 1);
}

QString kochNewest(int lesson)
{
    // The bounds test must precede at(), which requires a valid index.
    if (lesson < 1 || lesson > lastKochLesson())
        return {};
    return kochOrder().at(lesson);
}

} // namespace vantrel::training
