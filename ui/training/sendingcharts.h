// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QChart;

namespace vantrel::training {
class ProgressDatabase;
}

namespace vantrel::ui {

// The progress page's charts of sending practice, one per question: "do I
// send the right text, in good rhythm?" (accuracy of copy and echo drills
// and the timing score of every exercise, the 90 % mark drawn) and "are my
// dashes long enough?" (the dash/dot ratio against the standard 3).
QChart *sendingAccuracyChart(training::ProgressDatabase &db);
QChart *sendingRatioChart(training::ProgressDatabase &db);
// Koch lessons sent: the accuracy of each with the passing mark, and the
// lesson it was (rising as lessons are passed).
QChart *kochSendingChart(training::ProgressDatabase &db);

} // namespace vantrel::ui
