// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

// Scoring of copied text against sent text, sign by sign.
namespace vantrel::training {

// The signs a text is scored by: the training alphabet's signs with letters
// in lower case and prosigns as one sign ("<AR>"); white space is dropped, so
// a learner's spacing never counts. A character outside the alphabet is a
// sign of its own and matches only itself.
QStringList scoringSigns(QStringView text);

// Edit distance (Levenshtein: one per missed, wrong or extra sign) between two
// sign lists, in space linear in their lengths.
int signDistance(const QStringList &sent, const QStringList &copied);

enum class AlignKind {
    Match, // copied as sent
    Wrong, // a different sign copied in its place
    Missed, // sent, nothing copied
    Extra, // copied, nothing sent
};

// One column of the aligned comparison: the sent sign above the copied one;
// the side that has no sign is empty.
struct AlignedSign {
    AlignKind kind = AlignKind::Match;
    QString sent;
    QString copied;
    // The column after a word break of the sent text, for showing the
    // comparison in the groups that were sent (scoreCopy only).
    bool wordStart = false;
    friend bool operator==(const AlignedSign &, const AlignedSign &) = default;
};

struct CharacterCount {
    int sent = 0; // times the sign was sent
    int errors = 0; // of those, copied wrong or missed
    friend bool operator==(const CharacterCount &, const CharacterCount &) = default;
};

// A sign heard as another, and how often ("s→h ×3").
struct Confusion {
    QString sent;
    QString copied;
    int count = 0;
    friend bool operator==(const Confusion &, const Confusion &) = default;
};

// The one rule by which every exercise turns a comparison into a score: the
// share of the sent signs copied right, max(0, 1 - distance / sent). With
// nothing sent, nothing was there to miss: a copy of nothing is perfect (1),
// and anything copied is all wrong (0).
double copyAccuracy(qint64 distance, qint64 sentLength);

struct CopyScore {
    double accuracy = 1; // copyAccuracy(distance, sentLength)
    int distance = 0;
    int sentLength = 0; // signs sent
    int copiedLength = 0; // signs copied
    // A shortest edit script from sent to copied, in text order; its number of
    // columns other than Match is the distance.
    QList<AlignedSign> alignment;
    QMap<QString, CharacterCount> perCharacter; // by sent sign
    // Wrong columns grouped by pair, most frequent first.
    QList<Confusion> confusions;

    // The alignment's columns that are not matches.
    QList<AlignedSign> errors() const;
};

// Scores a copy. Time grows with the length of the texts, less their common
// start and end, times the number of differences, and never beyond their
// product divided by the 64 cells a machine word holds; space grows linearly
// (Hirschberg's method).
CopyScore scoreCopy(const QString &sent, const QString &copied);
CopyScore scoreSigns(const QStringList &sent, const QStringList &copied);

namespace detail {
// How the rows of the comparison are computed: in a band around the
// diagonal (time grows with the length times the distance), a machine word
// at a time (with a bit row per sign, or only the blocks where a sign occurs,
// which is what texts of very many distinct signs get), or cell by cell.
// Each gives the same score and alignment; only the time differs. Fastest
// picks by the texts; the others are for tests.
enum class RowMethod { Fastest, Band, WordParallel, SparseWordParallel, Plain };
CopyScore scoreSignsUsing(const QStringList &sent, const QStringList &copied, RowMethod method);
} // namespace detail

// How a sign is shown to the learner: letters in capitals, others as they are.
QString displaySign(const QString &sign);

} // namespace vantrel::training
