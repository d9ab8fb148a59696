// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's settings survive a restart, and a settings file edited by
// hand or left by an older version never yields an unusable exercise.

#include "trainingsettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using vantrel::training::TrainingSettings;

class TestTrainingSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void roundTrip()
    {
        const QString file = m_dir.filePath(QStringLiteral("round.ini"));
        TrainingSettings chosen;
        chosen.material = QStringLiteral("calls");
        chosen.lesson = 7;
        chosen.characterWpm = 25;
        chosen.effectiveWpm = 12;
        chosen.frequencyHz = 700;
        chosen.volume = 0.4;
        chosen.headCopy = true;
        {
            QSettings s(file, QSettings::IniFormat);
            chosen.save(s);
        }
        QSettings s(file, QSettings::IniFormat);
        TrainingSettings read;
        read.load(s);
        QCOMPARE(read.material, chosen.material);
        QCOMPARE(read.lesson, 7);
        QCOMPARE(read.characterWpm, 25.0);
        QCOMPARE(read.effectiveWpm, 12.0);
        QCOMPARE(read.frequencyHz, 700);
        QCOMPARE(read.volume, 0.4);
        QVERIFY(read.headCopy);
    }

    void valuesOutOfRangeAreBroughtIn()
    {
        QSettings s(m_dir.filePath(QStringLiteral("odd.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("training/material"), QStringLiteral("poetry"));
        s.setValue(QStringLiteral("training/lesson"), 99);
        s.setValue(QStringLiteral("training/characterWpm"), 80);
        s.setValue(QStringLiteral("training/effectiveWpm"), 70);
        s.setValue(QStringLiteral("training/frequencyHz"), 5000);
        s.setValue(QStringLiteral("training/volume"), QStringLiteral("nan"));
        s.setValue(QStringLiteral("training/minutes"), 0);
        TrainingSettings read;
        read.load(s);
        QCOMPARE(read.material, QStringLiteral("koch"));
        QCOMPARE(read.lesson, 40);
        QCOMPARE(read.characterWpm, 60.0);
        QCOMPARE(read.effectiveWpm, 60.0);
        QCOMPARE(read.frequencyHz, 1500);
        QVERIFY(read.volume >= 0 && read.volume <= 1);
        QCOMPARE(read.minutes, 1);

        // The effective speed never exceeds the character speed.
        TrainingSettings slow;
        slow.characterWpm = 10;
        slow.effectiveWpm = 15;
        slow.clamp();
        QCOMPARE(slow.effectiveWpm, 10.0);
    }
};

QTEST_APPLESS_MAIN(TestTrainingSettings)
#include "tst_trainingsettings.moc"
