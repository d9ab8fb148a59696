// SPDX-License-Identifier: GPL-3.0-or-later
// The home page in the training window: today's plan from a few days of
// stored history, and a whole plan run step by step, each step started by
// the one button and finished by what its page stores.
//
// With VANTREL_SHOTS set to a folder, the run also takes screenshots of the
// X display there (run it under Xvfb with QT_QPA_PLATFORM=xcb).

#include "daily/dailypage.h"
#include "dailystore.h"
#include "kit/jcbutton.h"
#include "koch.h"
#include "progressdatabase.h"
#include "recordingnotifier.h"
#include "telegram/codecardspage.h"
#include "telegram/telegramtrainingpage.h"
#include "training/copypage.h"
#include "training/recognitionpage.h"
#include "training/sendingpage.h"
#include "training/trainingwindow.h"
#include "trainingcommon/trainingcontext.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::ui;

namespace {

// Noon today, local time: the fixture's days are whole days before it.
QDateTime fixedNow()
{
    return QDateTime(QDate::currentDate(), QTime(12, 0));
}

training::ExerciseRecord kochExercise(int lesson, double accuracy, const QDateTime &at, double effectiveWpm)
{
    training::ExerciseRecord e;
    e.startedAt = at.toUTC();
    e.durationMs = 5 * 60000;
    e.material = QStringLiteral("koch");
    e.lesson = lesson;
    e.characterWpm = 20;
    e.effectiveWpm = effectiveWpm;
    e.accuracy = accuracy;
    e.sentLength = 100;
    return e;
}

// Four days of practice: lessons 1 to 3 passed, U often wrong, lesson 4
// failed twice yesterday; code cards due; the plan finished on each of the
// last three days.
void writeHistory(training::ProgressDatabase &db, const QDateTime &now)
{
    for (int lesson = 1; lesson <= 3; ++lesson) {
        training::ExerciseRecord e = kochExercise(lesson, 0.94, now.addDays(lesson - 5), 10);
        e.perCharacter.insert(QStringLiteral("k"), {30, 0});
        e.perCharacter.insert(QStringLiteral("u"), {20, lesson >= 2 ? 5 : 0});
        QVERIFY(db.addExercise(e));
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        training::ExerciseRecord e = kochExercise(4, 0.72, now.addDays(-1).addSecs(attempt * 600), 10);
        e.perCharacter.insert(QStringLiteral("r"), {20, 4});
        QVERIFY(db.addExercise(e));
    }
    QVERIFY(db.write([&](QSqlQuery &q) {
        const QString chars = QStringLiteral("的一是不了在人有我他");
        for (int i = 0; i < chars.size(); ++i) {
            q.prepare(QStringLiteral(
                "INSERT INTO telegraph_card (character, direction, box, due_ms, last_review_ms)"
                " VALUES (?, 0, 2, ?, ?)"));
            q.addBindValue(chars.mid(i, 1));
            q.addBindValue(now.addDays(-1).toMSecsSinceEpoch());
            q.addBindValue(now.addDays(-3).toMSecsSinceEpoch());
            if (!q.exec())
                return false;
        }
        return true;
    }));
    for (int ago = 1; ago <= 3; ++ago)
        QVERIFY(daily::markStepDone(db, now.date().addDays(-ago), QStringLiteral("koch"), true,
                                    now.addDays(-ago).toUTC()));
}

} // namespace

class TestDailyPage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingNotifier m_notifier;
    QString m_shots = qEnvironmentVariable("VANTREL_SHOTS");

    void shot(QWidget *window, const QString &name)
    {
        if (m_shots.isEmpty())
            return;
        window->raise();
        QApplication::processEvents();
        QTest::qWait(300); // let the X server paint before it is read back
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"),
                           m_shots + QStringLiteral("/%1.png").arg(name)});
    }

private slots:
    void homePageRunsTheWholePlan();
};

void TestDailyPage::homePageRunsTheWholePlan()
{
    const QDateTime now = fixedNow();
    const QString path = m_dir.filePath(QStringLiteral("progress.sqlite"));
    {
        training::ProgressDatabase db(m_notifier);
        QVERIFY(db.open(path));
        writeHistory(db, now);
        if (QTest::currentTestFailed())
            return;
    }
    QSettings store(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    TrainingWindow window(m_notifier, path, &store);
    DailyPage *page = window.dailyPage();
    QVERIFY(page);
    // The page's clock moves on with the run: each step starts after the
    // practice of the one before.
    QDateTime current = now;
    page->setClock([&current] { return current; });
    QCOMPARE(window.currentPage(), TrainingPage::Daily);
    QCOMPARE(window.navigationButton(TrainingPage::Daily)->text(), QStringLiteral("今日练习"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The plan from the history: lesson 4, slower after two failures; U and
    // R to review; sending what lessons 1-3 taught; the due cards.
    QStringList keys;
    for (const daily::PlanStep &s : page->plan())
        keys << s.key;
    QCOMPARE(keys, (QStringList{"koch", "review", "recognition", "sending", "cards"}));
    const daily::PlanStep lesson = page->plan().first();
    QCOMPARE(lesson.lesson, 4);
    QCOMPARE(lesson.effectiveWpm, 8.0);
    QVERIFY(page->findChild<QLabel *>(QStringLiteral("pacingNote")));
    QCOMPARE(page->plan().at(1).characters, (QStringList{"r", "u"}));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("streakLabel"))->text(), QStringLiteral("连续 3 天"));
    auto *first = page->findChild<QLabel *>(QStringLiteral("milestone_first-lesson"));
    auto *streak = page->findChild<QLabel *>(QStringLiteral("milestone_streak"));
    QVERIFY(first && streak);
    QVERIFY(first->property("reached").toBool());
    QVERIFY(streak->property("next").toBool());
    shot(&window, QStringLiteral("01-home"));

    auto *start = page->findChild<JcButton *>(QStringLiteral("startStepButton"));
    QVERIFY(start && start->isEnabled());
    training::ProgressDatabase &db = window.context().database();
    // Each step: what its page would store, announced as the pages do.
    const auto practise = [&](const daily::PlanStep &step, double share, int minuteOffset) {
        if (step.unit == daily::StepUnit::Reviews) {
            QVERIFY(db.write([&](QSqlQuery &q) {
                for (int i = 0; i < int(step.target * share); ++i) {
                    q.prepare(QStringLiteral("INSERT INTO telegraph_card_review"
                                             " (character, direction, reviewed_ms, correct, box_after)"
                                             " VALUES ('的', 0, ?, 1, 3)"));
                    q.addBindValue(now.addSecs(60 * minuteOffset + i).toMSecsSinceEpoch());
                    if (!q.exec())
                        return false;
                }
                return true;
            }));
        } else {
            training::ExerciseRecord e = kochExercise(step.lesson, 0.95, now.addSecs(60 * minuteOffset), 10);
            e.kind = step.exerciseKind;
            e.durationMs = qint64(step.minutes * share * 60000);
            QVERIFY(db.addExercise(e));
        }
        emit window.context().exerciseStored(step.exerciseKind);
    };

    int minute = 1;
    int steps = 0;
    while (std::optional<qsizetype> next = daily::nextStep(page->plan())) {
        const daily::PlanStep step = page->plan().at(*next);
        current = now.addSecs(60 * minute++);
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(page->activeStep()->key, step.key);
        const training::TrainingSettings &s = window.context().settings();
        if (step.exerciseKind == QLatin1String("copy")) {
            QCOMPARE(window.currentPage(), TrainingPage::Copy);
            auto *copy = qobject_cast<CopyPage *>(window.page(TrainingPage::Copy));
            QCOMPARE(copy->state(), CopyPage::State::Playing);
            QCOMPARE(s.material, step.material);
            QCOMPARE(s.minutes, step.minutes);
            QCOMPARE(s.effectiveWpm, step.effectiveWpm);
            if (step.key == QLatin1String("koch"))
                QCOMPARE(s.lesson, 4);
            else
                QCOMPARE(s.customCharacters, step.characters.join(QString()));
            shot(&window, QStringLiteral("02-%1").arg(step.key));
            copy->stop();
        } else if (step.exerciseKind == QLatin1String("recognition")) {
            QCOMPARE(window.currentPage(), TrainingPage::Recognition);
            auto *recognition = qobject_cast<RecognitionPage *>(window.page(TrainingPage::Recognition));
            QVERIFY(recognition->isRunning());
            QCOMPARE(recognition->characters(), step.characters);
            shot(&window, QStringLiteral("02-%1").arg(step.key));
            recognition->stop();
        } else if (step.exerciseKind == QLatin1String("sending")) {
            QCOMPARE(window.currentPage(), TrainingPage::Sending);
            auto *sending = qobject_cast<SendingPage *>(window.page(TrainingPage::Sending));
            // A Koch lesson of the sending course, running: the fixture
            // has sent none yet, so it starts at the first.
            QCOMPARE(sending->drill(), sending::Drill::Koch);
            QVERIFY(sending->isRunning());
            QCOMPARE(step.lesson, 1);
            QCOMPARE(sending->kochLesson(), 1);
            QVERIFY(sending->target().startsWith(training::kochNewest(1).repeated(5)));
        } else {
            QCOMPARE(window.currentPage(), TrainingPage::Telegram);
            auto *telegram = qobject_cast<TelegramTrainingPage *>(window.page(TrainingPage::Telegram));
            QCOMPARE(telegram->findChild<QTabWidget *>()->currentWidget(), telegram->cardsPage());
        }
        // Half of it is not the step: it stays where it is, still running.
        QSignalSpy finished(page, &DailyPage::stepFinished);
        practise(step, 0.5, minute++);
        QVERIFY(finished.isEmpty());
        QVERIFY(page->activeStep());
        QVERIFY(window.currentPage() != TrainingPage::Daily);
        // The rest finishes it, stores it and leads back to the plan.
        practise(step, 0.5, minute++);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toString(), step.key);
        QCOMPARE(window.currentPage(), TrainingPage::Daily);
        QVERIFY(page->plan().at(*next).done);
        QVERIFY(daily::loadHistory(db, now).doneToday.contains(step.key));
        if (steps == 0)
            shot(&window, QStringLiteral("03-after-first-step"));
        QVERIFY(++steps <= 5);
    }
    QCOMPARE(steps, 5);
    QVERIFY(!start->isEnabled());
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("streakLabel"))->text(), QStringLiteral("连续 4 天"));
    QVERIFY(daily::loadHistory(db, now).finishedDays.contains(now.date()));
    shot(&window, QStringLiteral("04-plan-finished"));
}

QTEST_MAIN(TestDailyPage)
#include "tst_dailypage.moc"
