// SPDX-License-Identifier: GPL-3.0-or-later
#include "kochsending.h"

#include "drill.h"
#include "koch.h"

#include <algorithm>

namespace vantrel::sending {

// Decides whether a sent lesson passes, builds lesson texts and picks the lesson to offer next. A
// verdict needs both sufficient accuracy and no widespread timing fault. Verdicts come back
// through the history, where the highest passed lesson is found and then fed to nextSendingLesson.
KochVerdict judgeKochSending(double accuracy, const Diagnostics &diagnostics, qsizetype characters)
{
    KochVerdict v;
    v.accuracy = accuracy;
    // The mark is compared as stored, so a score shown as 90 % passes.
    v.accurate = characters > 0 && accuracy >= training::kPassingAccuracy - 1e-9;
    // With 25 characters the limit is 2.5, so two touched characters are forgiven and three make a
    // habit.
    const double allowed = kKochFaultShare * double(std::max<qsizetype>(characters, 0));
    for (int f = 0; f < kFaultCount; ++f) {
        const FaultReport &r = diagnostics.faults[std::size_t(f)];
        // Gaps are counted where they occur, characters once each; the
        // larger of the two is how widespread the fault is.
        const qsizetype touched = std::max<qsizetype>(r.count, r.characters.size());
        if (touched > allowed)
            v.habits << Fault(f);
    }
    return v;
}

QString kochSendingText(int lesson, quint64 seed, int groups, int groupLength)
{
    const QStringList signs = training::kochLesson(lesson);
    if (signs.isEmpty() || groups < 1 || groupLength < 1)
        return {};
    const QString newest = training::kochNewest(lesson);
    QString text = newest.repeated(groupLength);
    // The newest-only group already fills the request, leaving zero groups to draw.
    if (groups == 1)
        return text;
    training::DrillRequest r;
    r.material = training::Material::Koch;
    r.signs = signs;
    r.newest = newest;
    r.groupLength = groupLength;
    r.groups = groups - 1;
    r.seed = seed;
    return text + u' ' + training::drillText(r);
}

int highestPassedSendingLesson(const QList<SendingHistoryEntry> &history)
{
    int highest = 0;
    for (const SendingHistoryEntry &h : history) {
        if (h.drill == Drill::Koch && h.passed)
            highest = std::max(highest, h.kochLesson);
    }
    return highest;
}

int nextSendingLesson(int passedInSending, int learnedByEar)
{
    // Passing lesson 4 with only 3 learned by ear gives min(5, 3) = 3; with nothing passed in
    // either, the result is 1.
    return std::clamp(std::min(passedInSending + 1, std::max(1, learnedByEar)), 1,
                      training::lastKochLesson());
}

} // namespace vantrel::sending
