// SPDX-License-Identifier: GPL-3.0-or-later
// The training window without a mouse or without sight: every control has
// a name a screen reader speaks, Tab goes through a page as it reads,
// results are announced, right and wrong can sound, and the text can be
// made larger.

#include "daily/dailypage.h"
#include "recordingnotifier.h"
#include "training/recognitionpage.h"
#include "training/sendingpage.h"
#include "training/trainingwindow.h"
#include "trainingcommon/accessibility.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingsound.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::ui;

class TestAccessibility : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingNotifier m_notifier;
    std::vector<std::unique_ptr<QSettings>> m_stores;
    int m_windows = 0;

    std::unique_ptr<TrainingWindow> newWindow(const QString &folderName = QString())
    {
        const QString folder =
            m_dir.filePath(folderName.isEmpty() ? QString::number(++m_windows) : folderName);
        m_stores.push_back(
            std::make_unique<QSettings>(folder + QStringLiteral("/settings.ini"), QSettings::IniFormat));
        return std::make_unique<TrainingWindow>(m_notifier, folder + QStringLiteral("/progress.sqlite"),
                                                m_stores.back().get());
    }

    static void pages()
    {
        QTest::addColumn<int>("entry");
        for (int i = 0; i < kTrainingPageCount; ++i)
            QTest::newRow(qPrintable(TrainingWindow::entryLabel(TrainingPage(i)))) << i;
    }

private slots:
    void everyControlHasAName_data() { pages(); }
    void everyControlHasAName()
    {
        QFETCH(int, entry);
        auto window = newWindow();
        window->showPage(TrainingPage(entry));
        window->show();
        QWidget *page = window->page(TrainingPage(entry));
        const QStringList unnamed = unnamedControls(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
    }

    // Tab goes through a page as it is read: down the page, and left to
    // right along a row.
    void tabFollowsThePage_data() { pages(); }
    void tabFollowsThePage()
    {
        QFETCH(int, entry);
        auto window = newWindow();
        window->showPage(TrainingPage(entry));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QWidget *page = window->page(TrainingPage(entry));
        QList<QWidget *> stops;
        for (QWidget *w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
            if (!page->isAncestorOf(w))
                continue;
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                stops << w;
        }
        for (qsizetype i = 1; i < stops.size(); ++i) {
            const QRect before(stops[i - 1]->mapTo(page, QPoint(0, 0)), stops[i - 1]->size());
            const QRect now(stops[i]->mapTo(page, QPoint(0, 0)), stops[i]->size());
            const bool sameRow = now.top() < before.bottom() && before.top() < now.bottom();
            const bool inOrder = sameRow ? now.left() >= before.left() : now.top() >= before.top();
            QVERIFY2(inOrder,
                     qPrintable(QStringLiteral("%1 at %2,%3 comes after %4 at %5,%6")
                                    .arg(describeWidget(stops[i]))
                                    .arg(now.left())
                                    .arg(now.top())
                                    .arg(describeWidget(stops[i - 1]))
                                    .arg(before.left())
                                    .arg(before.top())));
        }
    }

    // The larger text reaches the pages at once and the next time the
    // window opens; going back gives the sizes exactly as they were, and
    // the navigation column keeps its own.
    void largerTextScalesThePages()
    {
        auto window = newWindow(QStringLiteral("larger"));
        window->show();
        auto *summary =
            window->page(TrainingPage::Sending)->findChild<QLabel *>(QStringLiteral("sendingSummary"));
        auto *navigation = window->findChild<QWidget *>(QStringLiteral("navigation0"));
        QVERIFY(summary && navigation);
        // A label that only inherits its page's font grows too.
        auto *status =
            window->page(TrainingPage::Recognition)->findChild<QLabel *>(QStringLiteral("recognitionStatus"));
        QVERIFY(status && !status->testAttribute(Qt::WA_SetFont));
        // And one whose style sheet sets only its colour.
        auto *fileHint =
            window->page(TrainingPage::Listen)->findChild<QLabel *>(QStringLiteral("listenFile"));
        QVERIFY(fileHint && !fileHint->styleSheet().isEmpty());
        // So do the rows the plan rebuilds when it changes, once and only once.
        auto *daily = qobject_cast<DailyPage *>(window->page(TrainingPage::Daily));
        QVERIFY(daily);
        const auto chipPt = [&window] {
            const QList<QLabel *> labels =
                window->page(TrainingPage::Daily)
                    ->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^milestone_")));
            return labels.isEmpty() ? 0.0 : labels.first()->font().pointSizeF();
        };
        const qreal basePt = chipPt();
        QVERIFY(basePt > 0);
        const qreal summaryPt = summary->font().pointSizeF();
        const qreal statusPt = status->font().pointSizeF();
        const qreal fileHintPt = fileHint->font().pointSizeF();
        const qreal navigationPt = navigation->font().pointSizeF();
        auto *box =
            window->page(TrainingPage::Settings)->findChild<QComboBox *>(QStringLiteral("textScaleBox"));
        QVERIFY(box);
        box->setCurrentIndex(box->findData(150));
        QCOMPARE(summary->font().pointSizeF(), summaryPt * 1.5);
        QCOMPARE(status->font().pointSizeF(), statusPt * 1.5);
        QCOMPARE(fileHint->font().pointSizeF(), fileHintPt * 1.5);
        QCOMPARE(chipPt(), basePt * 1.5);
        daily->refresh();
        QCOMPARE(chipPt(), basePt * 1.5);
        QCOMPARE(navigation->font().pointSizeF(), navigationPt);
        box->setCurrentIndex(box->findData(200));
        QCOMPARE(summary->font().pointSizeF(), summaryPt * 2);
        window.reset();

        window = newWindow(QStringLiteral("larger"));
        summary = window->page(TrainingPage::Sending)->findChild<QLabel *>(QStringLiteral("sendingSummary"));
        QCOMPARE(summary->font().pointSizeF(), summaryPt * 2);
        QCOMPARE(chipPt(), basePt * 2);
        box = window->page(TrainingPage::Settings)->findChild<QComboBox *>(QStringLiteral("textScaleBox"));
        QCOMPARE(box->currentData().toInt(), 200);
        box->setCurrentIndex(box->findData(100));
        QCOMPARE(summary->font().pointSizeF(), summaryPt);
    }

    // An answer in instant recognition is announced, and sounds as right
    // or wrong only when the learner asked for cue sounds.
    void answersAreAnnouncedAndCued_data()
    {
        QTest::addColumn<bool>("cues");
        QTest::addColumn<bool>("right");
        QTest::newRow("no cues") << false << true;
        QTest::newRow("cue for right") << true << true;
        QTest::newRow("cue for wrong") << true << false;
    }
    void answersAreAnnouncedAndCued()
    {
        QFETCH(bool, cues);
        QFETCH(bool, right);
        auto window = newWindow();
        window->context().store().setValue(cueSoundsKey(), cues);
        auto *page = qobject_cast<RecognitionPage *>(window->page(TrainingPage::Recognition));
        page->setGapMs(60000); // the next character waits: what sounds now is the cue
        window->showPage(TrainingPage::Recognition);
        window->show();
        page->start();
        const QString c = page->current();
        page->answer(right ? c : QStringLiteral("?"), 0);
        const QString said =
            page->findChild<QLabel *>(QStringLiteral("recognitionFeedback"))->accessibleDescription();
        QVERIFY2(said.contains(right ? QStringLiteral("✓") : QStringLiteral("✗")), qPrintable(said));
        // Said also as a notification of the window, which readers speak
        // whatever has the focus.
        const auto notified = [&window] {
            QStringList shown;
            for (QWidget *w : window->findChildren<QWidget *>()) {
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
                if (a && a->role() == QAccessible::Notification && w->isVisible())
                    shown << a->text(QAccessible::Name);
            }
            return shown;
        };
        QTRY_COMPARE(notified(), QStringList{said});
        QCOMPARE(page->sound().isPlaying(), cues);
        page->stop();
    }

    // A Koch lesson sent: what was read, the score and the verdict are
    // announced together when it ends.
    void sendingResultIsAnnounced()
    {
        auto window = newWindow();
        auto *page = qobject_cast<SendingPage *>(window->page(TrainingPage::Sending));
        page->setSidetone([](bool) {});
        page->setTextSource([](SendingPage::Drill) { return QStringLiteral("mmmmm"); });
        window->showPage(TrainingPage::Sending);
        window->show();
        page->startKochLesson(1);
        quint64 t = 1000;
        for (int i = 0; i < 5; ++i) {
            for (int dash = 0; dash < 2; ++dash) {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
                down.setTimestamp(t);
                QApplication::sendEvent(page, &down);
                t += 240;
                QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
                up.setTimestamp(t);
                QApplication::sendEvent(page, &up);
                t += 80;
            }
            t += 160;
        }
        page->startOrFinish();
        const QString said =
            page->findChild<QLabel *>(QStringLiteral("sendingScore"))->accessibleDescription();
        QVERIFY2(said.contains(QStringLiteral("mmmmm")) && said.contains(QStringLiteral("通过第 1 课")),
                 qPrintable(said));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
