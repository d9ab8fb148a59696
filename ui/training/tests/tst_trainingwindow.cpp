// SPDX-License-Identifier: GPL-3.0-or-later
// The training window: its place in the main menu, its navigation, the page
// slots that other practice pages fill, and the progress charts following
// the progress file.

#include "forms/form1.h"
#include "kit/jcbutton.h"
#include "progressdatabase.h"
#include "recordingnotifier.h"
#include "training/progresspage.h"
#include "training/trainingwindow.h"
#include "trainingcommon/trainingcontext.h"

#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel::ui;

class TestTrainingWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    vantrel::RecordingNotifier m_notifier;
    std::vector<std::unique_ptr<QSettings>> m_stores;

    TrainingWindow *newWindow(const char *name)
    {
        const QString folder = m_dir.filePath(QLatin1String(name));
        // The window does not own its store; the test keeps it to the end.
        m_stores.push_back(
            std::make_unique<QSettings>(folder + QStringLiteral("/settings.ini"), QSettings::IniFormat));
        return new TrainingWindow(m_notifier, folder + QStringLiteral("/progress.sqlite"),
                                  m_stores.back().get());
    }

private slots:
    // The menu opens the window on the user's own files; here they live in a
    // folder of this run, not in a test folder shared with other runs.
    void initTestCase()
    {
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        QStandardPaths::setTestModeEnabled(true);
    }

    void menuEntrySitsInFreeBannerSpace()
    {
        Form1 menu(m_notifier);
        auto *entry = menu.findChild<JcButton *>(QStringLiteral("trainingButton"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("训练中心"));
        QVERIFY(menu.rect().contains(entry->geometry()));
        // No control of the menu is covered, moved or resized.
        for (const char *name : {"jcbutton1", "jcbutton2", "jcbutton3", "jcbutton4", "jcbutton5", "jcbutton6",
                                 "jcbutton7", "Label2", "Label3"}) {
            auto *w = menu.findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(w, name);
            QVERIFY2(!w->geometry().intersects(entry->geometry()), name);
        }
    }

    void menuShowsOneWindowAndShowsItAgainAsLeft()
    {
        Form1 menu(m_notifier);
        auto *entry = menu.findChild<JcButton *>(QStringLiteral("trainingButton"));
        QVERIFY(!menu.trainingWindow());
        QTest::mouseClick(entry, Qt::LeftButton);
        QPointer<TrainingWindow> window = menu.trainingWindow();
        QVERIFY(window && window->isVisible());
        QTest::mouseClick(entry, Qt::LeftButton);
        QCOMPARE(menu.trainingWindow(), window.data());
        const QWidgetList tops = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(tops.begin(), tops.end(),
                               [](QWidget *w) { return qobject_cast<TrainingWindow *>(w) != nullptr; }),
                 1);

        window->showPage(TrainingPage::Settings);
        QTest::mouseClick(window->findChild<JcButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QTest::mouseClick(entry, Qt::LeftButton);
        QCOMPARE(menu.trainingWindow(), window.data());
        QVERIFY(window->isVisible());
        QCOMPARE(window->currentPage(), TrainingPage::Settings);
    }

    void navigationAndPageSlots()
    {
        std::unique_ptr<TrainingWindow> window(newWindow("slots"));
        window->show();
        auto *stack = window->findChild<QStackedWidget *>(QStringLiteral("pages"));
        QTest::mouseClick(window->navigationButton(TrainingPage::Sending), Qt::LeftButton);
        QCOMPARE(window->currentPage(), TrainingPage::Sending);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("sendingPage"));
        QTest::mouseClick(window->navigationButton(TrainingPage::Telegram), Qt::LeftButton);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("telegramTrainingPage"));

        // A page put into the entry on show replaces the one there at once;
        // the old one is gone.
        QPointer<QWidget> note = window->page(TrainingPage::Telegram);
        auto *telegram = new QWidget;
        window->setPage(TrainingPage::Telegram, telegram);
        QVERIFY(!note);
        QCOMPARE(stack->currentWidget(), telegram);
        QCOMPARE(window->page(TrainingPage::Telegram), telegram);

        // One put into an entry not on show waits for its button.
        auto *sending = new QWidget;
        window->setPage(TrainingPage::Sending, sending);
        QCOMPARE(stack->currentWidget(), telegram);
        QTest::mouseClick(window->navigationButton(TrainingPage::Sending), Qt::LeftButton);
        QCOMPARE(stack->currentWidget(), sending);
        QVERIFY(window->navigationButton(TrainingPage::Sending)->isChecked());
        QVERIFY(!window->navigationButton(TrainingPage::Telegram)->isChecked());
        QCOMPARE(stack->count(), kTrainingPageCount);
    }

    void progressChartsFollowTheFile()
    {
        std::unique_ptr<TrainingWindow> window(newWindow("charts"));
        window->show();
        window->showPage(TrainingPage::Progress);
        ProgressPage *progress = window->progressPage();
        QVERIFY(progress);
        auto pointsOf = [](QChartView *view) {
            for (QAbstractSeries *s : view->chart()->series()) {
                if (s->name() == QStringLiteral("准确率"))
                    return static_cast<QLineSeries *>(s)->points();
            }
            return QList<QPointF>();
        };
        QVERIFY(pointsOf(progress->chartView(QStringLiteral("accuracy"))).isEmpty());

        // A chart of another page, built from the same file.
        int builds = 0;
        progress->addChart(QStringLiteral("other"), [&builds](vantrel::training::ProgressDatabase &) {
            ++builds;
            return newTrainingChart(QStringLiteral("另一页"));
        });
        QCOMPARE(builds, 1);

        vantrel::training::ExerciseRecord e;
        e.material = QStringLiteral("koch");
        e.sentText = QStringLiteral("kmu kmu");
        e.copiedText = QStringLiteral("kmu kmm");
        e.setScore(vantrel::training::scoreCopy(e.sentText, e.copiedText));
        QVERIFY(window->context().database().addExercise(e));
        emit window->context().exerciseStored(QStringLiteral("copy"));
        const QList<QPointF> points = pointsOf(progress->chartView(QStringLiteral("accuracy")));
        QCOMPARE(points.size(), 1);
        QCOMPARE(points.first().y(), 100.0 * 5 / 6);
        QCOMPARE(builds, 2);
        QVERIFY2(m_notifier.messages.isEmpty(), qPrintable(m_notifier.messages.value(0).text));
    }
};

QTEST_MAIN(TestTrainingWindow)
#include "tst_trainingwindow.moc"
