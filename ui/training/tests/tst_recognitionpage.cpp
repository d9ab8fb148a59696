// SPDX-License-Identifier: GPL-3.0-or-later
// 瞬时识别 in the training window: characters of the current lesson,
// reaction times from the end of the tone as the engine reported it, the
// run stored and charted.

#include "koch.h"
#include "progressdatabase.h"
#include "recognitionstore.h"
#include "recordingnotifier.h"
#include "timing.h"
#include "training/eventclock.h"
#include "training/progresspage.h"
#include "training/recognitionpage.h"
#include "training/trainingwindow.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingsound.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vantrel;
using namespace vantrel::ui;

class TestRecognitionPage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingNotifier m_notifier;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<TrainingWindow> m_window;
    RecognitionPage *m_page = nullptr;
    int m_run = 0;

    // Where the current character's tone ends, in samples of its plan.
    qint64 toneEnd() const
    {
        const double wpm = m_page->findChild<QSpinBox *>(QStringLiteral("recognitionWpmBox"))->value();
        return morse::planTokens(morse::tokenize(m_page->current()), {wpm, wpm}).length;
    }

private slots:
    void init()
    {
        const QString folder = m_dir.filePath(QString::number(++m_run));
        {
            // Lesson 1 passed: the characters of lesson 2 are drilled.
            training::ProgressDatabase db(m_notifier);
            QVERIFY(db.open(folder + QStringLiteral("/progress.sqlite")));
            training::ExerciseRecord e;
            e.startedAt = QDateTime::currentDateTimeUtc().addDays(-1);
            e.durationMs = 60000;
            e.material = QStringLiteral("koch");
            e.lesson = 1;
            e.accuracy = 0.95;
            e.sentLength = 40;
            QVERIFY(db.addExercise(e));
        }
        m_store = std::make_unique<QSettings>(folder + QStringLiteral("/settings.ini"), QSettings::IniFormat);
        m_window = std::make_unique<TrainingWindow>(m_notifier, folder + QStringLiteral("/progress.sqlite"),
                                                    m_store.get());
        m_page = qobject_cast<RecognitionPage *>(m_window->page(TrainingPage::Recognition));
        QVERIFY(m_page);
        m_page->setGapMs(0);
        m_page->findChild<QSpinBox *>(QStringLiteral("recognitionCountBox"))->setValue(5);
        m_window->showPage(TrainingPage::Recognition);
        m_window->show();
    }
    void cleanup() { m_window.reset(); }

    // Five characters answered 300 ms after the end, slowly, wrong, and
    // twice more quickly; the engine's reports came before and after the
    // end and are carried to it.
    void aRunIsTimedFromTheEndOfTheTone()
    {
        QCOMPARE(m_page->characters(), training::kochLesson(2));
        QSignalSpy stored(&m_window->context(), &TrainingContext::exerciseStored);
        m_page->start();
        struct Answer {
            double reactionMs;
            bool right;
            qint64 reportOffsetSamples; // from the end of the tone
        };
        const QList<Answer> answers{
            {300, true, -4800}, {1500, true, 2400}, {400, false, 0}, {250, true, 0}, {600, true, -48}};
        QMap<QString, double> reactionSums;
        QMap<QString, int> wrong;
        double at = 10000;
        for (const Answer &a : answers) {
            QTRY_VERIFY(m_page->isAwaitingAnswer());
            const QString c = m_page->current();
            QVERIFY(m_page->characters().contains(c));
            const int rate = m_page->sound().sampleRate();
            const double endAt = at + 1000; // the tone ends here on the event clock
            m_page->reportPlayed(toneEnd() + a.reportOffsetSamples,
                                 endAt + double(a.reportOffsetSamples) * 1000 / rate);
            const QString key =
                a.right ? c : (c == QLatin1String("k") ? QStringLiteral("m") : QStringLiteral("k"));
            m_page->answer(key, endAt + a.reactionMs);
            const QString feedback =
                m_page->findChild<QLabel *>(QStringLiteral("recognitionFeedback"))->text();
            if (a.right) {
                reactionSums[c] += a.reactionMs;
                QVERIFY2(feedback.contains(QString::number(a.reactionMs)), qPrintable(feedback));
            } else {
                ++wrong[c];
                QVERIFY(feedback.contains(QStringLiteral("✗")));
            }
            at += 5000;
        }
        QVERIFY(!m_page->isRunning());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().first().toString(), recognition::kRecognitionKind);

        const QMap<QString, recognition::CharacterStats> totals =
            recognition::reactionTotals(m_window->context().database());
        int asked = 0;
        for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
            asked += it->asked;
            QCOMPARE(it->asked - it->correct, wrong.value(it.key()));
            QCOMPARE(it->reactionSumMs, reactionSums.value(it.key()));
        }
        QCOMPARE(asked, answers.size());

        // Charted on 我的进度: one bar per character answered right.
        m_window->showPage(TrainingPage::Progress);
        m_window->progressPage()->refresh();
        QChartView *view = m_window->progressPage()->chartView(QStringLiteral("reactionTimes"));
        QVERIFY(view);
        auto *bars = qobject_cast<QBarSeries *>(view->chart()->series().first());
        QVERIFY(bars);
        QCOMPARE(bars->barSets().first()->count(), qsizetype(reactionSums.size()));
    }

    // From the keyboard: a letter answers, Esc ends the run and keeps what
    // was answered.
    void keysAnswerAndEscapeKeeps()
    {
        QTest::keyClick(m_page, Qt::Key_Return);
        QVERIFY(m_page->isRunning());
        QTRY_VERIFY(m_page->isAwaitingAnswer());
        const QString first = m_page->current();
        QTest::keyClicks(m_page, first);
        QTRY_VERIFY(m_page->isAwaitingAnswer());
        QTest::keyClick(m_page, Qt::Key_Escape);
        QVERIFY(!m_page->isRunning());
        const QMap<QString, recognition::CharacterStats> totals =
            recognition::reactionTotals(m_window->context().database());
        QCOMPARE(totals.value(first).asked, 1);
        QCOMPARE(totals.value(first).correct, 1);
        QCOMPARE(m_window->context().database().exercises(recognition::kRecognitionKind).first().sentText,
                 first);
    }

    // The window system counts key times from an origin of its own, hours
    // away from the page's clock; the very first key of a run, before any
    // other event has tied the two together, is still timed from the end
    // of the tone as the engine reported it, not from that origin.
    void firstKeyIsTimedOnTheSameClockAsTheTone()
    {
        m_page->start();
        QTRY_VERIFY(m_page->isAwaitingAnswer());
        QSignalSpy toneEnded(&m_page->sound(), &TrainingSound::finished);
        QTRY_VERIFY_WITH_TIMEOUT(!toneEnded.isEmpty(), 20000);
        const QString c = m_page->current();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c); // the page reads the text
        key.setTimestamp(quint64(5) * 3600 * 1000);
        QApplication::sendEvent(m_page, &key);
        QCOMPARE(m_page->scheduler()->stats().value(c).correct, 1);
        // The key came after the tone ended (the engine said so), within the
        // page's own waiting time for an answer, not five hours later.
        const double reaction = m_page->scheduler()->stats().value(c).reactionSumMs;
        const auto *wait = m_page->findChild<QTimer *>(QStringLiteral("answerWait"));
        QVERIFY2(reaction >= 0 && reaction < 10.0 * wait->interval(), qPrintable(QString::number(reaction)));
    }

    // A key handled seconds after it was pressed (the window thread busy)
    // keeps its own time: here the second key happened five seconds before
    // it was handled, and is timed so, not as if pressed when handled.
    void aKeyHandledLateKeepsItsOwnTime()
    {
        EventClock clock;
        const quint64 first = 1'000'000;
        const double firstLocal = clock.toLocal(clock.at(first));
        const quint64 late = first - 5'000;
        QVERIFY(clock.toLocal(clock.at(late)) < firstLocal - 4'000);
    }

    // No key at all: the wait starts when the tone has ended, not while it
    // plays, and runs out as a miss, which comes back after one other
    // character like any wrong answer.
    void noKeyWithinTheWaitIsAMiss()
    {
        auto *wait = m_page->findChild<QTimer *>(QStringLiteral("answerWait"));
        QVERIFY(wait);
        m_page->start();
        QVERIFY(m_page->isAwaitingAnswer());
        QVERIFY(m_page->sound().isPlaying());
        QVERIFY(!wait->isActive());
        const QString missed = m_page->current();
        QSignalSpy toneEnded(&m_page->sound(), &TrainingSound::finished);
        QTRY_VERIFY_WITH_TIMEOUT(!toneEnded.isEmpty(), 20000);
        QVERIFY(m_page->isAwaitingAnswer());
        QVERIFY(wait->isActive());
        // The next character follows at once; the miss is seen in the counts.
        const auto asked = [this] {
            int n = 0;
            for (const recognition::CharacterStats &s : m_page->scheduler()->stats())
                n += s.asked;
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(asked(), 1, 20000);
        QVERIFY(m_page->findChild<QLabel *>(QStringLiteral("recognitionFeedback"))
                    ->text()
                    .contains(QStringLiteral("没有按键")));
        const recognition::CharacterStats stats = m_page->scheduler()->stats().value(missed);
        QCOMPARE(stats.asked, 1);
        QCOMPARE(stats.correct, 0);

        QTRY_VERIFY(m_page->isAwaitingAnswer());
        const QString other = m_page->current();
        QVERIFY(other != missed);
        QTest::keyClicks(m_page, other);
        QTRY_VERIFY(m_page->isAwaitingAnswer());
        QCOMPARE(m_page->current(), missed);
        QTest::keyClick(m_page, Qt::Key_Escape);
        QCOMPARE(m_window->context().database().exercises(recognition::kRecognitionKind).first().copiedText,
                 QStringLiteral("_") + other);
    }

    // Any way the keyboard gives the character answers it: Shift and Caps
    // Lock give capitals, which are the same character.
    void shiftedKeysAnswer_data()
    {
        QTest::addColumn<bool>("capital");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("plain") << false << int(Qt::NoModifier);
        QTest::newRow("Shift") << true << int(Qt::ShiftModifier);
        QTest::newRow("Caps Lock") << true << int(Qt::NoModifier);
    }
    void shiftedKeysAnswer()
    {
        QFETCH(bool, capital);
        QFETCH(int, modifiers);
        m_page->start();
        QVERIFY(m_page->isAwaitingAnswer());
        const QString c = m_page->current();
        const QString text = capital ? c.toUpper() : c;
        const int key = Qt::Key_A + (c.at(0).unicode() - u'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(m_page, &press);
        QVERIFY(!m_page->isAwaitingAnswer());
        QCOMPARE(m_page->scheduler()->stats().value(c).correct, 1);
    }
};

QTEST_MAIN(TestRecognitionPage)
#include "tst_recognitionpage.moc"
