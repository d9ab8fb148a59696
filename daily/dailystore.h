// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dailyplan.h"

namespace vantrel::training {
class ProgressDatabase;
}

// The daily plan's side of the progress file: the history the plan is
// built from, and which steps are done on which local day.
namespace vantrel::daily {

// Everything the plan needs, read in one pass per table (linear in the
// history). `today` is the local day whose done steps are wanted.
History loadHistory(training::ProgressDatabase &db, const QDateTime &now,
                    const QTimeZone &zone = QTimeZone::systemTimeZone());

// Records the step as done on `day`, and the day as finished when
// `planFinished`, in one transaction. False after the database told the
// user why (or when the file is not open).
bool markStepDone(training::ProgressDatabase &db, const QDate &day, const QString &stepKey, bool planFinished,
                  const QDateTime &at = QDateTime::currentDateTimeUtc());

// How much of the step has been practised since `since`: minutes of its
// exercise kind (their stored durations), or code card reviews.
double progressSince(const training::ProgressDatabase &db, const PlanStep &step, const QDateTime &since);

} // namespace vantrel::daily
