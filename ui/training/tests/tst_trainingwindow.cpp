// SPDX-License-Identifier: GPL-3.0-or-later
// The training window: its place in the main menu, its navigation, the page
// slots that other practice pages fill, and the progress charts following
// the progress file.

#include "forms/form1.h"
#include "kit/appexit.h"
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

    // 备份进度 and 恢复进度: the backup taken from the page comes back, the
    // charts follow, and the user hears where the old file went.
    void backupAndRestoreFromTheProgressPage()
    {
        std::unique_ptr<TrainingWindow> window(newWindow("backup"));
        window->show();
        window->showPage(TrainingPage::Progress);
        ProgressPage *progress = window->progressPage();
        QVERIFY(progress->findChild<QAbstractButton *>(QStringLiteral("backupButton")));
        QVERIFY(progress->findChild<QAbstractButton *>(QStringLiteral("restoreButton")));
        vantrel::training::ProgressDatabase &db = window->context().database();
        const auto add = [&db](const char *copied) {
            vantrel::training::ExerciseRecord e;
            e.material = QStringLiteral("koch");
            e.sentText = QStringLiteral("kmu");
            e.copiedText = QString::fromLatin1(copied);
            e.setScore(vantrel::training::scoreCopy(e.sentText, e.copiedText));
            return db.addExercise(e).has_value();
        };
        QVERIFY(add("kmu"));
        const QString backup = m_dir.filePath(QStringLiteral("backup-of-progress.sqlite"));
        m_notifier.messages.clear();
        QVERIFY(progress->backUp(backup));
        QVERIFY(add("kmm"));
        QVERIFY(progress->restore(backup));
        QCOMPARE(db.exercises().size(), 1);
        QVERIFY(progress->findChild<QLabel *>(QStringLiteral("summaryLabel"))
                    ->text()
                    .startsWith(QStringLiteral("共 1 次抄收练习")));
        QCOMPARE(m_notifier.messages.size(), 2);
        QVERIFY(m_notifier.messages.at(1).text.contains(QStringLiteral(".before-restore-")));
        m_notifier.messages.clear();
    }

    // The exit button ends the process without destructors: the file is
    // closed first, with nothing left in a journal beside it.
    void theExitButtonClosesTheProgressFile()
    {
        std::unique_ptr<TrainingWindow> window(newWindow("exit"));
        vantrel::training::ExerciseRecord e;
        e.material = QStringLiteral("koch");
        e.sentText = e.copiedText = QStringLiteral("kmu");
        e.setScore(vantrel::training::scoreCopy(e.sentText, e.copiedText));
        QVERIFY(window->context().database().addExercise(e));
        const QString file = window->context().database().path();
        QVERIFY(QFileInfo::exists(file + QStringLiteral("-wal")));
        int exits = 0;
        setExitFunction([&exits](int) { ++exits; });
        exitNow(0);
        setExitFunction({});
        QCOMPARE(exits, 1);
        QVERIFY(!window->context().database().isOpen());
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
    }
};

QTEST_MAIN(TestTrainingWindow)
#include "tst_trainingwindow.moc"
