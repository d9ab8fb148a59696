// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoring.h"
#include "timing.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vantrel::training {

// What an exercise is made of.
enum class Material {
    Koch, // the lesson's characters, the newest one more often
    Characters, // a set the learner chose
    Groups, // letters and digits
    Words, // common English words
    QCodes, // Q codes and the usual abbreviations
    CallSigns, // call signs built from real prefixes
    File, // the learner's own text
};

// The names settings and the command line use ("koch", "chars", "groups",
// "words", "qcodes", "calls", "file"), and back; an unknown name gives Koch.
QString materialName(Material m);
Material materialFromName(const QString &name);

// How often each sign is drawn. Every sign gets 1, a sign the learner gets
// wrong more (up to 4 for one never copied right, by its stored error rate),
// and the newest sign of a Koch lesson at least 2.5: new and weak characters
// come up more often, never to the exclusion of the others. A sign with few
// stored copies counts as partly unknown, so one early slip does not make it
// dominate.
QList<double> signWeights(const QStringList &signs, const QString &newest,
                          const QMap<QString, CharacterCount> &history);

struct DrillRequest {
    Material material = Material::Koch;
    QStringList signs; // Koch and Characters: the signs to draw from
    QString newest; // Koch: the lesson's new sign
    QMap<QString, CharacterCount> history;
    int groupLength = 5; // signs per group
    int groups = 20; // groups or words
    QString fileText; // File: the learner's text
    quint64 seed = 0;
};

// A drill text: groups or words separated by single spaces, in lower case
// (prosigns as "<AR>"). The same request gives the same text everywhere.
// File material is the file's words from its start, less characters
// outside the training alphabet. Empty when there is nothing to draw from.
QString drillText(const DrillRequest &request);

// The words of `text` from its start that are keyed within `durationMs` at
// the speed; at least the first word.
QString fitToDuration(const QString &text, const morse::Speed &speed, qint64 durationMs);

// The tokens keyed at the speed as morse::planTokens keys them, with
// `pauseMs` of silence added after every group (word): "answer after the
// group", time to write one group down before the next begins. Negative
// counts as zero.
morse::KeyingPlan planWithGroupPause(const QList<morse::Token> &tokens, const morse::Speed &speed,
                                     double pauseMs, int sampleRate = kSampleRate);

// Enough groups (or words) to fill `minutes` at the effective speed, with
// room to spare for fitToDuration to cut.
int groupsForMinutes(double minutes, double effectiveWpm);

// The common English words, Q codes with abbreviations, and call-sign
// prefixes the material draws from.
const QStringList &commonWords();
const QStringList &qCodesAndAbbreviations();
const QStringList &callSignPrefixes();

// The signs of a set typed by the learner ("kmr sua", "ABC<AR>"), each once,
// in the order given; characters outside the alphabet are dropped.
QStringList signSet(const QString &typed);

} // namespace vantrel::training
