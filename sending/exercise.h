// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diagnostics.h"
#include "paddlekeyer.h"

#include <QDateTime>
#include <QString>

namespace vantrel::sending {

// In the order the page offers them; Koch is a lesson of the course.
enum class Drill { Free, Copy, Echo, Koch };

// The names kept in the progress file: "free", "copy", "echo", "koch" and
// "straight", "iambic-a", "iambic-b".
QString drillName(Drill drill);
QString keyerModeName(KeyerMode mode);

// One finished sending exercise.
struct SendingExercise {
    Drill drill = Drill::Free;
    KeyerMode mode = KeyerMode::Straight;
    double keyerWpm = 0;
    QString target; // the text to send (copy, echo and Koch drills), as shown
    int kochLesson = 0; // Koch drills: the lesson sent
    QString decoded;
    int decodedCharacters = 0; // as the decoder read them, what fault shares are taken of
    double accuracy = -1; // 0..1 against the target; below 0 for free sending
    Diagnostics diagnostics;
    // Where the faults were, as the signs read (diagnostics index characters).
    std::array<QStringList, kFaultCount> faultSigns;
    QDateTime startedAt;
    qint64 durationMs = 0;
};

} // namespace vantrel::sending
