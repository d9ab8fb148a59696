// SPDX-License-Identifier: GPL-3.0-or-later
// 呼号练习 driven from the keyboard: a whole run with right, wrong and
// repeated calls, each keyed at the speed on show; Esc stops without
// storing; the learner's own list and its faults; settings kept.

#include "callsignladder/ladderpage.h"
#include "ladderstore.h"
#include "recordingnotifier.h"
#include "training/progresspage.h"
#include "training/trainingwindow.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingsound.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vantrel::ui;

namespace {

// The shortest tone of a plan, in dots of `wpm` (a dot is 1200 / wpm ms).
double shortestToneInDots(const vantrel::morse::KeyingPlan &plan, double wpm)
{
    // A plan without tones leaves this maximum in place, so the ratio comes out huge and the
    // caller's check against 1 fails instead of passing by accident.
    qint64 shortest = std::numeric_limits<qint64>::max();
    for (const vantrel::morse::PlannedTone &t : plan.tones)
        shortest = std::min(shortest, t.end - t.start);
    // Samples become milliseconds, then dots: 480 samples at 8000 per second are 60 ms, and a dot
    // at 20 WPM is 1200 / 20 = 60 ms, which gives 1.0. The cast comes first so that no fraction is
    // lost to integer division.
    return double(shortest) * 1000 / plan.sampleRate / (1200 / wpm);
}

} // namespace

// Each test gets a fresh window, settings file and progress file from init(), and works the page
// through key presses on the answer field. The expected values are worked out here beside the
// page, not read back from it.
class TestLadderPage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    vantrel::RecordingNotifier m_notifier;
    std::unique_ptr<QSettings> m_store;
    // Holds a plain pointer into m_store, so it has to go first. cleanup() resets them in that
    // order, and declaring the window after the store gives the same order on destruction.
    std::unique_ptr<TrainingWindow> m_window;
    LadderPage *m_page = nullptr;
    // Numbers the .ini and .sqlite files in m_dir, so that no test sees the runs or settings of an
    // earlier one.
    int m_run = 0;

    // Looked up by object name on every call, because openWindow() can replace the page in the
    // middle of a test.
    QLineEdit *answer() const { return m_page->findChild<QLineEdit *>(QStringLiteral("ladderAnswer")); }
    void type(const QString &text)
    {
        QTest::keyClicks(answer(), text);
        QTest::keyClick(answer(), Qt::Key_Return);
    }
    // Uses the current m_run and m_store, so a second call within one test reopens the same files.
    // A failed QVERIFY in here leaves only this helper; the calling test function is not stopped
    // by it.
    void openWindow()
    {
        m_window = std::make_unique<TrainingWindow>(
            m_notifier, m_dir.filePath(QString::number(m_run) + ".sqlite"), m_store.get());
        vantrel::training::TrainingSettings s = m_window->context().settings();
        // Without a delay the sound is already playing when the Enter that starts a run returns,
        // which the tests check at once.
        s.startDelaySeconds = 0;
        m_window->context().setSettings(s);
        m_page = qobject_cast<LadderPage *>(m_window->page(TrainingPage::CallsignLadder));
        QVERIFY(m_page);
        // A fixed seed draws the same calls each time, so a failure can be repeated.
        m_page->setSeed(19);
        m_window->show();
        m_window->showPage(TrainingPage::CallsignLadder);
        // Keyboard focus needs an active window; before that QApplication::focusWidget() may be
        // null.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

private slots:
    void init()
    {
        ++m_run;
        m_notifier.messages.clear();
        m_store = std::make_unique<QSettings>(m_dir.filePath(QString::number(m_run) + ".ini"),
                                              QSettings::IniFormat);
        // Written before the window is built, so the page finds them when it loads. 15 and 30 are
        // the limits that the whole-run test clamps its expected speed to.
        m_store->setValue("callsignLadder/startWpm", 20);
        m_store->setValue("callsignLadder/lowestWpm", 15);
        m_store->setValue("callsignLadder/highestWpm", 30);
        openWindow();
    }
    void cleanup()
    {
        m_window.reset();
        m_store.reset();
    }

    void aWholeRunFromTheKeyboard()
    {
        QCOMPARE(QApplication::focusWidget(), answer());
        QTest::keyClick(answer(), Qt::Key_Return);
        QVERIFY(m_page->running());
        QVERIFY(m_page->sound().isPlaying());

        auto *figures = m_page->findChild<QLabel *>(QStringLiteral("ladderFigures"));
        int right = 0;
        double expectedSpeed = 20;
        for (int i = 0; i < 50; ++i) {
            // Read before answering, because Enter moves the page on to the next call.
            const QString call = m_page->currentCall();
            QVERIFY(!call.isEmpty());
            // Keyed at the speed on show, character speed and spacing alike.
            QCOMPARE(m_page->currentSpeed(), expectedSpeed);
            // The label shows at most one decimal: 29.549 is expected as 29.5, and 21.0 as plain
            // 21.
            QVERIFY(figures->text().contains(
                QStringLiteral("速度 %1 WPM").arg(std::round(expectedSpeed * 10) / 10)));
            // The call being keyed still counts as left: 50 at the first call, 1 at the last.
            QVERIFY(figures->text().contains(QStringLiteral("还剩 %1 个").arg(50 - i)));
            QVERIFY(qAbs(shortestToneInDots(m_page->currentPlan(), expectedSpeed) - 1) < 0.01);
            const vantrel::morse::KeyingPlan &plan = m_page->currentPlan();
            QVERIFY(plan.length > 0);

            if (i == 3) {
                // The repeat has to come before the answer, since it marks the current call. A
                // repeated call copied correctly counts as right but earns no points and leaves
                // the speed alone.
                QTest::keyClick(answer(), Qt::Key_F6);
                QVERIFY(m_page->ladder()->repeated());
                QVERIFY(figures->text().contains(QStringLiteral("重听")));
            }
            // Calls 1, 5, 9 and so on up to 49 are answered wrongly, 13 of the 50, so 37 are
            // right. From 20 WPM the speed climbs by two net steps in four calls, reaches 29.55
            // and is capped at 30 after the answer at i = 19, so both the steps and the upper
            // limit are exercised.
            if (i % 4 == 1) {
                type(call.left(call.size() - 1)); // one sign missed
                expectedSpeed = std::max(15.0, expectedSpeed / 1.05);
            } else {
                type(call.toLower());
                ++right;
                if (i != 3)
                    expectedSpeed = std::min(30.0, expectedSpeed * 1.05);
            }
            // The last answer ends the run, so its feedback is not looked for.
            if (i < 49) {
                auto *last = m_page->findChild<QLabel *>(QStringLiteral("ladderLastCall"));
                QVERIFY(
                    last->text().contains(i % 4 == 1 ? QStringLiteral("✗ 错 1 处") : QStringLiteral("✓ 对")));
            }
        }
        // The fiftieth answer finishes the run by itself, with no further key.
        QVERIFY(!m_page->running());
        QVERIFY(!m_page->sound().isPlaying());

        const QList<vantrel::ladder::RunSummary> runs =
            vantrel::ladder::allRuns(m_window->context().database());
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().callsTotal, 50);
        QCOMPARE(runs.first().callsRight, right);
        QCOMPARE(runs.first().topWpm, 30.0);
        const QList<vantrel::ladder::CallResult> calls =
            vantrel::ladder::runCalls(m_window->context().database(), runs.first().id);
        QCOMPARE(calls.size(), 50);
        QVERIFY(calls.at(3).repeated);
        QCOMPARE(calls.at(3).points, 0);
        QCOMPARE(calls.at(1).distance, 1);
        QCOMPARE(calls.at(0).copied, calls.at(0).sent); // typed in lower case, shown and kept in upper

        auto *score = m_page->findChild<QLabel *>(QStringLiteral("ladderScore"));
        QCOMPARE(score->text(), QString::number(runs.first().score));
        auto *best = m_page->findChild<QTableWidget *>(QStringLiteral("ladderBestList"));
        QCOMPARE(best->rowCount(), 1);
        QCOMPARE(best->item(0, 1)->text(), QString::number(runs.first().score));
        QCOMPARE(best->item(0, 3)->text(), QStringLiteral("%1 / 50").arg(right));

        QChartView *chart = m_window->progressPage()->chartView(QStringLiteral("ladderScores"));
        QVERIFY(chart);
        m_window->progressPage()->refresh();
        chart = m_window->progressPage()->chartView(QStringLiteral("ladderScores"));
        const auto *series = qobject_cast<QLineSeries *>(chart->chart()->series().first());
        // One stored run gives one point: x is the run's number, y its score.
        QCOMPARE(series->points(), QList<QPointF>{QPointF(1, runs.first().score)});

        // Enter starts the next run.
        QTest::keyClick(answer(), Qt::Key_Return);
        QVERIFY(m_page->running());
        // Back at the start speed, not at the 30 WPM where the last run ended.
        QCOMPARE(m_page->currentSpeed(), 20.0);
    }

    void escapeStopsWithoutStoring()
    {
        QTest::keyClick(answer(), Qt::Key_Return);
        // One call is fully answered and a second half typed, so there is something that could
        // have been stored when Esc comes.
        type(m_page->currentCall());
        QTest::keyClicks(answer(), "BG");
        QTest::keyClick(answer(), Qt::Key_Escape);
        QVERIFY(!m_page->running());
        QVERIFY(!m_page->sound().isPlaying());
        QVERIFY(m_page->currentCall().isEmpty());
        QVERIFY(vantrel::ladder::allRuns(m_window->context().database()).isEmpty());
        QVERIFY(m_notifier.messages.isEmpty());
    }

    void ownList()
    {
        const QString path = m_dir.filePath("calls.txt");
        {
            // The inner block closes the file, and so flushes it, before the page reads it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One good call in lower case and one bad line. The bad line is reported by its number
            // but does not prevent the run, and with a single call left the draw is certain
            // whatever the seed.
            f.write("bg1abc\nnot a call\n");
        }
        m_store->setValue("callsignLadder/ownList", path);
        m_page->findChild<QComboBox *>(QStringLiteral("ladderSourceBox"))->setCurrentIndex(1);
        QTest::keyClick(answer(), Qt::Key_Return);
        QCOMPARE(m_notifier.messages.size(), 1);
        QVERIFY(m_notifier.messages.first().text.contains(QStringLiteral("第 2 行")));
        QVERIFY(m_page->running());
        QCOMPARE(m_page->currentCall(), QStringLiteral("BG1ABC"));
        QTest::keyClick(answer(), Qt::Key_Escape);

        // With the file gone a start is refused. The notifier keeps the earlier message, hence two
        // in all.
        QVERIFY(QFile::remove(path));
        QTest::keyClick(answer(), Qt::Key_Return);
        QVERIFY(!m_page->running());
        QCOMPARE(m_notifier.messages.size(), 2);
        QVERIFY(m_notifier.messages.last().text.contains(QStringLiteral("找不到文件")));
    }

    void settingsAreKept()
    {
        m_page->findChild<QDoubleSpinBox *>(QStringLiteral("ladderStartWpmBox"))->setValue(28);
        m_page->findChild<QComboBox *>(QStringLiteral("ladderSourceBox"))->setCurrentIndex(0);
        // The old window is destroyed before the new one opens on the same store, so 28 can only
        // come from what was saved, not from the 20 set in init().
        m_window.reset();
        openWindow();
        QCOMPARE(m_page->findChild<QDoubleSpinBox *>(QStringLiteral("ladderStartWpmBox"))->value(), 28.0);
        QVERIFY(m_page->summaryText().contains(QStringLiteral("从 28 WPM")));
        QTest::keyClick(answer(), Qt::Key_Return);
        QCOMPARE(m_page->currentSpeed(), 28.0);
    }
};

QTEST_MAIN(TestLadderPage)
#include "tst_ladderpage.moc"
