// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diagnostics.h"
#include "sendingprogress.h"

#include <QList>
#include <QString>

// The Koch course for sending: the same lessons as for copying, sent
// instead of heard. A lesson is passed when what the decoder read is close
// enough to the text shown and no kind of timing fault has become a habit.
namespace vantrel::sending {

// One slip in ten characters is forgiven: a kind of fault that touches
// more of the characters sent than this share fails the lesson, however
// well the text was read.
inline constexpr double kKochFaultShare = 0.10;

// Groups and signs per group of a lesson's text.
inline constexpr int kKochSendingGroups = 5;
inline constexpr int kKochSendingGroupLength = 5;

struct KochVerdict {
    double accuracy = 0;
    bool accurate = false; // at least the copy course's passing mark
    QList<Fault> habits; // the kinds of fault past their share, in enum order
    bool passed() const { return accurate && habits.isEmpty(); }
};

// `characters` is how many characters the decoder read (the faults' share
// is taken of it).
KochVerdict judgeKochSending(double accuracy, const Diagnostics &diagnostics, qsizetype characters);

// The text of a lesson: the newest character alone as the first group, so
// the learner meets it before mixing it with the others, then groups drawn
// from all of the lesson's characters, the newest more often. The same seed
// gives the same text. Empty outside the course.
QString kochSendingText(int lesson, quint64 seed, int groups = kKochSendingGroups,
                        int groupLength = kKochSendingGroupLength);

// The highest lesson passed in sending, 0 for none; oldest-first history.
int highestPassedSendingLesson(const QList<SendingHistoryEntry> &history);

// The lesson to send next: the one after `passedInSending`, but never one
// whose characters have not been learned by ear yet (`learnedByEar` is the
// highest copy lesson passed; the first lesson is always open), and never
// past the end of the course.
int nextSendingLesson(int passedInSending, int learnedByEar);

} // namespace vantrel::sending
