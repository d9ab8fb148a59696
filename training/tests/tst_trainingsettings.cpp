// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's settings survive a restart, and a settings file edited by
// hand or left by an older version never yields an unusable exercise.

#include "trainingsettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using vantrel::training::TrainingSettings;

// Each test writes an ini file of its own in a temporary directory, which is removed along with
// the test object, so the user's real settings are never touched.
class TestTrainingSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Every saved setting, each away from its default and inside its range,
    // comes back as it was chosen.
    void roundTrip()
    {
        const QString file = m_dir.filePath(QStringLiteral("round.ini"));
        // A new setting needs a line here and a comparison below. With a value away from the
        // default, a key that load or save leaves out shows up as a mismatch.
        TrainingSettings chosen;
        chosen.material = QStringLiteral("calls");
        chosen.lesson = 7;
        // The equals sign, slash, space and angle brackets must come through the ini format's
        // escaping unchanged, as must the non-ASCII path below.
        chosen.customCharacters = QStringLiteral("?=/ 05<AR>");
        chosen.groupLength = 7;
        chosen.textFile = QStringLiteral("/home/学员/练习 1.txt");
        chosen.lengthInGroups = true;
        chosen.minutes = 13;
        chosen.groups = 37;
        chosen.headCopy = true;
        chosen.groupPauseSeconds = 4;
        chosen.characterWpm = 25.5;
        // It has to stay below the character speed, or the clamp at the end of load would change
        // it. Both speeds are exact in binary.
        chosen.effectiveWpm = 12.25;
        chosen.frequencyHz = 700;
        chosen.volume = 0.4;
        chosen.startDelaySeconds = 3.5;
        chosen.noise = true;
        chosen.noiseSnrDb = -3.5;
        chosen.fading = true;
        {
            // The inner scope ends the writing object before a second one opens the same file, as
            // happens between two runs of the program.
            QSettings s(file, QSettings::IniFormat);
            chosen.save(s);
        }
        QSettings s(file, QSettings::IniFormat);
        TrainingSettings read;
        read.load(s);
        QCOMPARE(read.material, chosen.material);
        QCOMPARE(read.lesson, chosen.lesson);
        QCOMPARE(read.customCharacters, chosen.customCharacters);
        QCOMPARE(read.groupLength, chosen.groupLength);
        QCOMPARE(read.textFile, chosen.textFile);
        QCOMPARE(read.lengthInGroups, chosen.lengthInGroups);
        QCOMPARE(read.minutes, chosen.minutes);
        QCOMPARE(read.groups, chosen.groups);
        QCOMPARE(read.headCopy, chosen.headCopy);
        QCOMPARE(read.groupPauseSeconds, chosen.groupPauseSeconds);
        QCOMPARE(read.characterWpm, chosen.characterWpm);
        QCOMPARE(read.effectiveWpm, chosen.effectiveWpm);
        QCOMPARE(read.frequencyHz, chosen.frequencyHz);
        QCOMPARE(read.volume, chosen.volume);
        QCOMPARE(read.startDelaySeconds, chosen.startDelaySeconds);
        QCOMPARE(read.noise, chosen.noise);
        QCOMPARE(read.noiseSnrDb, chosen.noiseSnrDb);
        QCOMPARE(read.fading, chosen.fading);
    }

    void valuesOutOfRangeAreBroughtIn()
    {
        // The keys are spelled out with their group, so this test also fails if load looks for
        // these values under other names.
        QSettings s(m_dir.filePath(QStringLiteral("odd.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("training/material"), QStringLiteral("poetry"));
        s.setValue(QStringLiteral("training/lesson"), 99);
        s.setValue(QStringLiteral("training/characterWpm"), 80);
        // Both speeds are too high: the character speed comes down from 80 to 60 first, and then
        // limits the effective speed, which ends at 60 as well.
        s.setValue(QStringLiteral("training/effectiveWpm"), 70);
        s.setValue(QStringLiteral("training/frequencyHz"), 5000);
        // This text converts to a real NaN, which passes through a plain std::clamp. The test only
        // asks for a volume in range, not for a particular fallback.
        s.setValue(QStringLiteral("training/volume"), QStringLiteral("nan"));
        s.setValue(QStringLiteral("training/minutes"), 0);
        s.setValue(QStringLiteral("training/groupPauseSeconds"), 999);
        TrainingSettings read;
        read.load(s);
        QCOMPARE(read.material, QStringLiteral("koch"));
        QCOMPARE(read.lesson, 40);
        QCOMPARE(read.characterWpm, 60.0);
        QCOMPARE(read.effectiveWpm, 60.0);
        QCOMPARE(read.frequencyHz, 1500);
        QVERIFY(read.volume >= 0 && read.volume <= 1);
        QCOMPARE(read.minutes, 1);
        QCOMPARE(read.groupPauseSeconds, TrainingSettings::kMaxGroupPauseSeconds);

        // The effective speed never exceeds the character speed.
        TrainingSettings slow;
        // Both speeds are within their own ranges here, so only the limit between the two can
        // bring 15 down to 10. No file is involved; clamp is called directly.
        slow.characterWpm = 10;
        slow.effectiveWpm = 15;
        slow.clamp();
        QCOMPARE(slow.effectiveWpm, 10.0);
    }
};

QTEST_APPLESS_MAIN(TestTrainingSettings)
#include "tst_trainingsettings.moc"
