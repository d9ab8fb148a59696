// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>
#include <QString>

namespace vantrel::training {

// What the learner chose in the training window, remembered between runs.
// Values read back are brought into their ranges, so a hand-edited or old
// settings file never yields an unusable exercise.
struct TrainingSettings {
    // Copy material.
    QString material = QStringLiteral("koch"); // koch, chars, groups, words, qcodes, calls, file
    int lesson = 1;
    QString customCharacters = QStringLiteral("kmrsuaptlowi");
    int groupLength = 5;
    QString textFile;
    // Length of an exercise: minutes, or a number of groups (words).
    bool lengthInGroups = false;
    int minutes = 1;
    int groups = 20;
    // Copy after the end instead of while listening.
    bool headCopy = false;
    // Answer after the group: seconds of silence added after every group
    // (word), time to write it down before the next one; 0 is off.
    double groupPauseSeconds = 0;
    static constexpr double kMaxGroupPauseSeconds = 30;

    // Speeds in words per minute.
    double characterWpm = 20;
    double effectiveWpm = 10;

    // Sound, shared by every page of the window.
    int frequencyHz = 600;
    double volume = 0.7; // 0 .. 1
    double startDelaySeconds = 2;
    bool noise = false;
    double noiseSnrDb = 10; // in 500 Hz
    bool fading = false;

    static constexpr int kMinFrequencyHz = 300;
    static constexpr int kMaxFrequencyHz = 1500;

    void load(QSettings &settings);
    void save(QSettings &settings) const;
    // Brings every value into its range.
    void clamp();
};

// The settings store of the training window.
QSettings *openTrainingSettings(QObject *parent = nullptr);

} // namespace vantrel::training
