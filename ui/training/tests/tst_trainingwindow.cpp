// SPDX-License-Identifier: GPL-3.0-or-later
// The training window: its place in the main menu, its navigation, the page
// slots that other practice pages fill, and the progress charts following
// the progress file; and no box of any window the menu opens crashes on a
// paste with nothing to paste.

#include "forms/form1.h"
#include "kit/appexit.h"
#include "kit/jcbutton.h"
#include "kit/textbox.h"
#include "progressdatabase.h"
#include "recordingnotifier.h"
#include "training/progresspage.h"
#include "training/trainingwindow.h"
#include "trainingcommon/trainingcontext.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <cmath>

using namespace vantrel::ui;

class TestTrainingWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    vantrel::RecordingNotifier m_notifier;
    std::vector<std::unique_ptr<QSettings>> m_stores;
    // The menu with every window it opens, for the paste sweep.
    std::unique_ptr<Form1> m_menu;

    TrainingWindow *newWindow(const char *name)
    {
        const QString folder = m_dir.filePath(QLatin1String(name));
        // The window does not own its store; the test keeps it to the end.
        m_stores.push_back(
            std::make_unique<QSettings>(folder + QStringLiteral("/settings.ini"), QSettings::IniFormat));
        return new TrainingWindow(m_notifier, folder + QStringLiteral("/progress.sqlite"),
                                  m_stores.back().get());
    }

    // Every window the menu opens, the training window included.
    QList<QWidget *> allWindows()
    {
        if (!m_menu) {
            m_menu = std::make_unique<Form1>(m_notifier);
            for (int n = 2; n <= 7; ++n)
                m_menu->showForm(n);
            m_menu->showTrainingWindow();
        }
        QList<QWidget *> windows{m_menu.get(), m_menu->trainingWindow()};
        for (int n = 2; n <= 7; ++n)
            windows << m_menu->form(n);
        return windows;
    }
    // The boxes of a window a learner can type or paste into: multi-line
    // boxes (also those read-only between exercises), single-line boxes and
    // spin boxes, whose own line edit is counted with them.
    static QList<QWidget *> editableBoxes(QWidget *window)
    {
        QList<QWidget *> boxes;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w))
                boxes << w;
            else if (auto *line = qobject_cast<QLineEdit *>(w); line && !line->isReadOnly()
                     && !qobject_cast<QAbstractSpinBox *>(w->parentWidget())
                     && !qobject_cast<QComboBox *>(w->parentWidget()))
                boxes << w;
        }
        return boxes;
    }
    static QString textOf(QWidget *box)
    {
        if (auto *edit = qobject_cast<QPlainTextEdit *>(box))
            return edit->toPlainText();
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
            return spin->text();
        return static_cast<QLineEdit *>(box)->text();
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

    // Where the screen has the room, the window opens large enough that no
    // page has to be scrolled.
    void everyPageFitsTheOpeningSize()
    {
        std::unique_ptr<TrainingWindow> window(newWindow("fit"));
        // Asked before the window is shown, as when it opens.
        const QSize opening = window->sizeForPages();
        window->show();
        window->resize(opening);
        QCOMPARE(window->size(), opening);
        auto *scroll = window->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
        QVERIFY(scroll);
        for (int i = 0; i < kTrainingPageCount; ++i) {
            window->showPage(TrainingPage(i));
            QWidget *page = window->page(TrainingPage(i));
            QTRY_VERIFY2(!scroll->verticalScrollBar()->isVisible()
                             && !scroll->horizontalScrollBar()->isVisible(),
                         qPrintable(QStringLiteral("%1 scrolls in %2×%3")
                                        .arg(page->objectName())
                                        .arg(window->width())
                                        .arg(window->height())));
        }
    }

    // Every value axis of every chart is labelled on round numbers (whole
    // or half units), never at fifths of an odd range such as 1.8 or 3.3.
    void chartTicksAreRound()
    {
        std::unique_ptr<TrainingWindow> window(newWindow("ticks"));
        window->show();
        window->showPage(TrainingPage::Progress);
        const QList<QChartView *> views = window->findChildren<QChartView *>();
        QVERIFY(views.size() >= 4);
        for (QChartView *view : views) {
            for (QAbstractAxis *a : view->chart()->axes()) {
                auto *axis = qobject_cast<QValueAxis *>(a);
                if (!axis)
                    continue;
                QList<double> ticks;
                if (axis->tickType() == QValueAxis::TicksDynamic) {
                    const double first = axis->tickAnchor()
                        + std::ceil((axis->min() - axis->tickAnchor()) / axis->tickInterval())
                            * axis->tickInterval();
                    for (double v = first; v <= axis->max() + 1e-9; v += axis->tickInterval())
                        ticks << v;
                } else {
                    for (int i = 0; i < axis->tickCount(); ++i)
                        ticks << axis->min() + i * (axis->max() - axis->min()) / (axis->tickCount() - 1);
                }
                for (double v : ticks)
                    QVERIFY2(std::abs(v * 2 - std::round(v * 2)) < 1e-9,
                             qPrintable(QStringLiteral("%1, %2: tick at %3")
                                            .arg(view->chart()->title(), axis->titleText())
                                            .arg(v)));
            }
        }
    }

    // However small the screen, the window opens whole on it, a little
    // smaller if need be; the size the learner gives it is kept for next
    // time, a size the screen forced on it is not.
    void opensWholeAndRemembersItsSize()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        const QRect free = screen->availableGeometry();
        std::unique_ptr<TrainingWindow> window(newWindow("size"));
        QVERIFY(window->minimumSize() != window->maximumSize());
        window->placeOnScreen(screen);
        window->show();
        QVERIFY2(free.contains(window->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3×%4")
                                .arg(window->x())
                                .arg(window->y())
                                .arg(window->width())
                                .arg(window->height())));
        QVERIFY(window->minimumSize().width() <= free.width());
        QVERIFY(window->minimumSize().height() <= free.height());
        // The offscreen test screen is smaller than the size the window
        // would open with, which it has not forgotten.
        const QSize forced = window->size();
        QVERIFY(forced != TrainingWindow::kDefaultSize);

        const QSize chosen = TrainingWindow::kMinimumSize.boundedTo(free.size()) + QSize(10, 10);
        window->resize(chosen);
        window.reset();
        std::unique_ptr<TrainingWindow> again(newWindow("size"));
        QCOMPARE(again->size(), chosen);
        again->placeOnScreen(screen);
        QCOMPARE(again->size(), chosen);
        QVERIFY(free.contains(again->geometry()));

        // Shown again after it was moved half off the screen, it comes back.
        again->show();
        again->hide();
        again->move(free.right() - 40, free.bottom() - 40);
        again->show();
        QVERIFY(free.contains(again->geometry()));
    }

    // Borderless, the window is resized by its edges as by a frame, never
    // below its least size.
    void resizedByItsEdges()
    {
        std::unique_ptr<TrainingWindow> window(newWindow("edges"));
        window->placeOnScreen(QGuiApplication::primaryScreen());
        window->resize(window->minimumSize() + QSize(30, 30));
        window->show();
        QWidget *right = nullptr;
        QWidget *bottom = nullptr;
        for (QWidget *w : window->findChildren<QWidget *>(QStringLiteral("resizeEdge"))) {
            if (w->width() < w->height() && w->x() > window->width() / 2)
                right = w;
            if (w->width() > w->height() && w->y() > window->height() / 2)
                bottom = w;
        }
        QVERIFY(right && bottom);
        QVERIFY(right->cursor().shape() == Qt::SizeHorCursor);
        const auto drag = [](QWidget *edge, QPoint by) {
            const QPoint at(2, 2);
            QMouseEvent press(QEvent::MouseButtonPress, at, edge->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, {});
            QApplication::sendEvent(edge, &press);
            QMouseEvent move(QEvent::MouseMove, at + by, edge->mapToGlobal(at) + by, Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(edge, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, at + by, edge->mapToGlobal(at) + by,
                                Qt::LeftButton, Qt::NoButton, {});
            QApplication::sendEvent(edge, &release);
        };
        const QRect before = window->geometry();
        drag(right, QPoint(-20, 0));
        QCOMPARE(window->width(), before.width() - 20);
        QCOMPARE(window->x(), before.x());
        drag(right, QPoint(-200, 0));
        QCOMPARE(window->width(), window->minimumWidth());
        drag(bottom, QPoint(0, -200));
        QCOMPARE(window->height(), window->minimumHeight());
        QCOMPARE(window->y(), before.y());
        QVERIFY(window->findChild<QSizeGrip *>());
    }

    // Opened or shown again, the window gives the focus to the current
    // page's main control: Enter starts there and the copy is typed there.
    // Tab reaches the title bar last.
    void focusOnThePagesMainControl_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("control");
        QTest::newRow("daily") << int(TrainingPage::Daily) << QStringLiteral("startStepButton");
        QTest::newRow("copy") << int(TrainingPage::Copy) << QStringLiteral("copyEdit");
        QTest::newRow("sending") << int(TrainingPage::Sending) << QStringLiteral("sendingPage");
        QTest::newRow("telegram") << int(TrainingPage::Telegram) << QStringLiteral("telegramStart");
        QTest::newRow("callsign ladder")
            << int(TrainingPage::CallsignLadder) << QStringLiteral("ladderAnswer");
        QTest::newRow("pileup") << int(TrainingPage::Pileup) << QStringLiteral("pileupCall");
        QTest::newRow("progress") << int(TrainingPage::Progress) << QStringLiteral("exportButton");
        QTest::newRow("settings") << int(TrainingPage::Settings) << QStringLiteral("frequencyBox");
    }
    void focusOnThePagesMainControl()
    {
        QFETCH(int, entry);
        QFETCH(QString, control);
        std::unique_ptr<TrainingWindow> window(newWindow("focus"));
        window->showPage(TrainingPage(entry));
        window->show();
        auto *expected = window->findChild<QWidget *>(control);
        QVERIFY(expected);
        const auto focused = [&] {
            QWidget *f = window->focusWidget();
            return f && (f == expected || expected->focusProxy() == f);
        };
        QVERIFY(focused());
        // Elsewhere when closed, back on the main control when shown again.
        window->findChild<QAbstractButton *>(QStringLiteral("closeButton"))->setFocus();
        window->hide();
        window->show();
        QVERIFY(focused());

        QStringList tabStops;
        for (QWidget *w = window->nextInFocusChain(); w != window.get(); w = w->nextInFocusChain()) {
            if (w->isVisibleTo(window.get()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                tabStops << w->objectName();
        }
        QVERIFY2(tabStops.size() > 2, qPrintable(tabStops.join(u' ')));
        QCOMPARE(tabStops.mid(tabStops.size() - 2), (QStringList{"minimizeButton", "closeButton"}));
    }

    // With nothing copied anywhere, X11 reports a clipboard (and a mouse
    // selection) holding no format at all: Ctrl+V or a middle click must
    // then leave every box as it was.
    void pasteWithNothingToPaste_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("selection");
        int multiLine = 0;
        for (QWidget *window : allWindows()) {
            const QList<QWidget *> boxes = editableBoxes(window);
            for (qsizetype i = 0; i < boxes.size(); ++i) {
                multiLine += qobject_cast<QPlainTextEdit *>(boxes.at(i)) != nullptr;
                for (const bool selection : {false, true})
                    QTest::addRow("%s %s %s", qPrintable(window->objectName()),
                                  qPrintable(boxes.at(i)->objectName()),
                                  selection ? "selection" : "clipboard")
                        << window->objectName() << int(i) << selection;
            }
        }
        // The code, text, cipher, telegraph, article and practice boxes of
        // the tool windows and the copy and telegram boxes of the training
        // window are all in the sweep.
        QVERIFY(multiLine >= 14);
    }
    void pasteWithNothingToPaste()
    {
        QFETCH(QString, window);
        QFETCH(int, index);
        QFETCH(bool, selection);
        QWidget *top = nullptr;
        for (QWidget *w : allWindows())
            top = w->objectName() == window ? w : top;
        QVERIFY(top);
        QWidget *box = editableBoxes(top).value(index);
        QVERIFY(box);
        // A multi-line box read-only between exercises is editable while one
        // runs.
        auto *multiLine = qobject_cast<QPlainTextEdit *>(box);
        if (multiLine) {
            QVERIFY(qobject_cast<PasteSafeTextEdit *>(multiLine));
            multiLine->setReadOnly(false);
        }
        const QString before = textOf(box);
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (selection) {
            if (!clipboard->supportsSelection())
                QSKIP("this window system has no mouse selection");
            clipboard->setMimeData(new QMimeData, QClipboard::Selection);
            QWidget *target = multiLine ? multiLine->viewport() : box;
            QTest::mouseClick(target, Qt::MiddleButton, {}, QPoint(5, 5));
        } else {
            clipboard->setMimeData(new QMimeData);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(textOf(box), before);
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
                    .contains(QStringLiteral("共 1 次抄收练习")));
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
    void cleanupTestCase() { m_menu.reset(); }
};

QTEST_MAIN(TestTrainingWindow)
#include "tst_trainingwindow.moc"
