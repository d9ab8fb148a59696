// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The Koch course: characters are learned at full speed one at a time, in
// the order LCWO uses, so that sounds are never counted as dots and dashes.
namespace vantrel::training {

// K M U R E S N A P T L W I . J Z = F O Y , V G 5 / Q 9 2 H 3 8 B ? 4 7 C 1
// D 6 0 X, as signs of the training alphabet (lower-case letters).
const QStringList &kochOrder();

// Lesson n (1 .. lastKochLesson()) uses the first n + 1 characters.
int lastKochLesson();

// The characters of a lesson in course order; empty outside 1 .. last.
QStringList kochLesson(int lesson);

// The character a lesson adds to the one before (lesson 1 adds two: K and M;
// its newest is M). Empty outside the course.
QString kochNewest(int lesson);

// The passing mark of a lesson: the next one is offered from here on.
inline constexpr double kPassingAccuracy = 0.9;

} // namespace vantrel::training
