// SPDX-License-Identifier: GPL-3.0-or-later
// Copy practice from the keyboard: an exercise from the chosen lesson and
// speeds, typed and scored, stored, and the next lesson offered at 90 %.

#include "kit/jcbutton.h"
#include "koch.h"
#include "progressdatabase.h"
#include "recordingnotifier.h"
#include "training/copypage.h"
#include "training/trainingwindow.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingsound.h"
#include "trainingcommon/trainingstyle.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace vantrel::ui;
using vantrel::training::TrainingSettings;

class TestCopyPage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    vantrel::RecordingNotifier m_notifier;
    std::unique_ptr<QSettings> m_store; // outlives the window, which does not own it
    std::unique_ptr<TrainingWindow> m_window;
    CopyPage *m_page = nullptr;
    int m_run = 0;

    QPlainTextEdit *copyBox() const
    {
        return m_page->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit"));
    }
    void press(Qt::Key key) { QTest::keyClick(copyBox(), key); }
    // The sound has been heard to its end (the test does not wait for it).
    void soundEnds() { emit m_page->sound().finished(); }

private slots:
    void init()
    {
        const QString folder = m_dir.filePath(QString::number(++m_run));
        m_notifier.messages.clear();
        m_store = std::make_unique<QSettings>(folder + QStringLiteral("/settings.ini"), QSettings::IniFormat);
        m_window = std::make_unique<TrainingWindow>(m_notifier, folder + QStringLiteral("/progress.sqlite"),
                                                    m_store.get());
        TrainingSettings s = m_window->context().settings();
        s.lesson = 2;
        s.characterWpm = 20;
        s.effectiveWpm = 10;
        s.minutes = 1;
        s.startDelaySeconds = 0;
        m_window->context().setSettings(s);
        m_page = qobject_cast<CopyPage *>(m_window->page(TrainingPage::Copy));
        QVERIFY(m_page);
        m_page->setSeed(2026);
        m_window->showPage(TrainingPage::Copy);
        m_window->show();
    }
    void cleanup() { m_window.reset(); }

    // Band conditions set on the settings page are remembered and reach the
    // tone every page plays with; off, the tone is clean.
    void bandConditionsReachTheTone()
    {
        QWidget *settings = m_window->page(TrainingPage::Settings);
        auto *noise = settings->findChild<QCheckBox *>(QStringLiteral("noiseCheck"));
        auto *snr = settings->findChild<QDoubleSpinBox *>(QStringLiteral("noiseSnrBox"));
        auto *fading = settings->findChild<QCheckBox *>(QStringLiteral("fadingCheck"));
        QVERIFY(noise && snr && fading);
        QVERIFY(!trainingTone(m_window->context().settings()).noiseSnrDb);
        noise->setChecked(true);
        snr->setValue(3);
        fading->setChecked(true);
        const TrainingSettings &s = m_window->context().settings();
        QVERIFY(s.noise && s.fading);
        QCOMPARE(s.noiseSnrDb, 3.0);
        const TrainingTone tone = trainingTone(s);
        QCOMPARE(tone.noiseSnrDb, std::optional<double>(3.0));
        QVERIFY(tone.fading);
        noise->setChecked(false);
        QVERIFY(!trainingTone(m_window->context().settings()).noiseSnrDb);
    }

    void anExerciseFromStartToScore()
    {
        QVERIFY(m_page->summaryText().startsWith(QStringLiteral("第 2 课：K M U")));
        QVERIFY(m_page->summaryText().contains(QStringLiteral("有效速度 10 WPM（约 50 字/分）")));

        press(Qt::Key_Return);
        QCOMPARE(m_page->state(), CopyPage::State::Playing);
        const QString sent = m_page->sentText();
        // A minute at 10 WPM effective: about ten groups of the lesson's signs.
        QVERIFY(sent.size() > 40);
        // A named copy: remove() returns a reference into its object, which
        // as a temporary would be gone before the loop reads it.
        const QString signs = QString(sent).remove(u' ');
        for (QChar c : signs)
            QVERIFY(QStringLiteral("kmu").contains(c));
        // Enter while the sound plays does not cut the exercise short.
        press(Qt::Key_Return);
        QCOMPARE(m_page->state(), CopyPage::State::Playing);

        soundEnds();
        QCOMPARE(m_page->state(), CopyPage::State::Copying);
        // The copy in capitals, without the spaces, one sign wrong.
        QString copy = sent.toUpper().remove(u' ');
        copy[3] = copy[3] == u'K' ? u'M' : u'K';
        QTest::keyClicks(copyBox(), copy);
        press(Qt::Key_Return);

        QCOMPARE(m_page->state(), CopyPage::State::Idle);
        QCOMPARE(m_page->lastScore().distance, 1);
        const QList<vantrel::training::ExerciseRecord> stored = m_window->context().database().exercises();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().lesson, 2);
        QCOMPARE(stored.first().effectiveWpm, 10.0);
        QCOMPARE(stored.first().sentText, sent);
        QCOMPARE(stored.first().distance, 1);
        QVERIFY(m_page->findChild<QTextBrowser *>(QStringLiteral("comparisonView"))
                    ->toHtml()
                    .contains(QStringLiteral("#c01c1c")));
        QCOMPARE(m_page->findChild<QLabel *>(QStringLiteral("accuracyLabel"))->text(),
                 percentText(m_page->lastScore().accuracy));

        // Passed: the next lesson is offered and taken.
        auto *next = m_page->findChild<JcButton *>(QStringLiteral("nextLessonButton"));
        QVERIFY(next->isVisible());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(m_window->context().settings().lesson, 3);
        QVERIFY(m_notifier.messages.isEmpty());
    }

    void belowTheMarkNoNextLesson()
    {
        m_page->start();
        soundEnds();
        QTest::keyClicks(copyBox(), QStringLiteral("kmu"));
        m_page->finish();
        QVERIFY(m_page->lastScore().accuracy < vantrel::training::kPassingAccuracy);
        QVERIFY(!m_page->findChild<JcButton *>(QStringLiteral("nextLessonButton"))->isVisible());
        QCOMPARE(m_window->context().settings().lesson, 2);
    }

    void escapeAbandonsAndStoresNothing()
    {
        press(Qt::Key_Return);
        QTest::keyClicks(copyBox(), QStringLiteral("kmu"));
        press(Qt::Key_Escape);
        QCOMPARE(m_page->state(), CopyPage::State::Idle);
        QVERIFY(!m_page->sound().isPlaying());
        QVERIFY(m_window->context().database().exercises().isEmpty());
    }

    // Scoring before the end counts only the signs heard in full; none have
    // been heard at the very start, so there is nothing to store.
    void scoringEarlyCountsOnlyWhatWasHeard()
    {
        m_page->start();
        QTest::keyClicks(copyBox(), QStringLiteral("kmu"));
        m_page->finish();
        QCOMPARE(m_page->state(), CopyPage::State::Idle);
        QVERIFY(!m_page->sound().isPlaying());
        QCOMPARE(m_page->lastScore().sentLength, 0);
        QVERIFY(m_window->context().database().exercises().isEmpty());
    }

    // Every page writes a share the same way, rounded down so that a score
    // just short of the pass mark never reads as the mark.
    void percentWrittenOneWay_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("93") << 0.93 << QStringLiteral("93%");
        QTest::newRow("just short of the mark") << 0.8999 << QStringLiteral("89%");
        QTest::newRow("0.29 is not 28") << 0.29 << QStringLiteral("29%");
        QTest::newRow("all") << 1.0 << QStringLiteral("100%");
        QTest::newRow("none") << 0.0 << QStringLiteral("0%");
    }
    void percentWrittenOneWay()
    {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(percentText(fraction), text);
    }

    void headCopyWaitsForTheEnd()
    {
        TrainingSettings s = m_window->context().settings();
        s.headCopy = true;
        m_window->context().setSettings(s);
        m_page->start();
        QVERIFY(copyBox()->isReadOnly());
        soundEnds();
        QVERIFY(!copyBox()->isReadOnly());
        // The window is active, so the copy box must hold the focus itself.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCOMPARE(QApplication::focusWidget(), copyBox());
    }

    void aFileThatCannotBeReadIsReported()
    {
        TrainingSettings s = m_window->context().settings();
        s.material = QStringLiteral("file");
        s.textFile = m_dir.filePath(QStringLiteral("missing.txt"));
        m_window->context().setSettings(s);
        m_page->start();
        QCOMPARE(m_page->state(), CopyPage::State::Idle);
        QCOMPARE(m_notifier.messages.size(), 1);
        QVERIFY(m_notifier.messages.first().text.contains(QStringLiteral("missing.txt")));
    }
};

QTEST_MAIN(TestCopyPage)
#include "tst_copypage.moc"
