// SPDX-License-Identifier: GPL-3.0-or-later
#include "progresscardstore.h"
#include "recordingnotifier.h"
#include "telegram/codecardspage.h"
#include "telegram/drillsound.h"
#include "telegram/learnedchart.h"
#include "telegram/telegrampage.h"
#include "telegram/telegramtrainingpage.h"
#include "training/progresspage.h"
#include "training/trainingwindow.h"
#include "trainingcommon/trainingcontext.h"

#include "notifier.h"

#include <QChartView>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace vantrel;
using ui::CodeCardsPage;
using ui::TelegramPage;

namespace {

// Plays nothing; the test says when the sound has been heard.
class FakeSound : public ui::DrillSound {
public:
    void play(const morse::KeyingPlan &plan) override
    {
        // The plan is kept so that a test can check the tones and item ends the page asked for,
        // without any audio device.
        lastPlan = plan;
        playing = true;
        ++plays;
    }
    void stop() override { playing = false; }
    bool isPlaying() const override { return playing; }
    qint64 playedSamples() const override { return heard; }
    // The flag drops before the signal goes out, so a slot that asks isPlaying() while handling
    // finished() already gets false.
    void finish()
    {
        playing = false;
        emit finished();
    }

    morse::KeyingPlan lastPlan;
    bool playing = false;
    int plays = 0;
    // A playback position in samples, set by hand. It is on the same scale as the plan's itemEnds,
    // so a test can place the sound at the end of any digit.
    qint64 heard = 0;
};

// Finds a widget at any depth by its object name. A missing one ends the whole run through qFatal,
// so callers may use the result without a null check; renaming a widget in the pages therefore
// breaks these tests.
template <typename T> T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

void useOwnText(TelegramPage &page, const QString &text)
{
    // The enum value doubles as the combo box index, so the entries of the box must stay in the
    // order of Material.
    child<QComboBox>(&page, "telegramMaterial")->setCurrentIndex(int(TelegramPage::Material::OwnText));
    child<QPlainTextEdit>(&page, "telegramOwnText")->setPlainText(text);
}

// Chinese arrives from an input method as committed text, not as key presses.
void typeChinese(QWidget *w, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(w, &commit);
}

void pressEnter(QWidget *w)
{
    // The key goes to the given widget, whether or not it has the focus. Tests send it to the page
    // as well as to its editors, since Enter must work from both.
    QTest::keyClick(w, Qt::Key_Return);
}

} // namespace

// Drives the pages as a learner would, through named widgets, key events and public slots, and
// then reads the stage, the labels and the recorded signals. Each test builds its own page,
// notifier and sound or store, so the order of the tests doesn't matter. The sound is replaced by
// FakeSound except in the training window test, which runs the real window on a temporary progress
// file.
class TestTelegramPages : public QObject {
    Q_OBJECT
private slots:
    // Walks one drill through Copying, Translating and Scored, then into a second drill. The A in
    // the text has no code: it must not be keyed or scored, yet it has to turn up in the
    // comparison as left out.
    void aDrillRunsFromCopyToScores()
    {
        FakeSound sound;
        RecordingNotifier notifier;
        TelegramPage page(sound, notifier);
        page.show();
        useOwnText(page, QStringLiteral("中文A电码"));
        QSignalSpy scored(&page, &TelegramPage::drillScored);

        pressEnter(&page);
        QCOMPARE(page.stage(), TelegramPage::Stage::Copying);
        QCOMPARE(sound.plays, 1);
        // A plan item is one digit, so four groups of four digits give 16 ends. Items 0 to 3 are 中
        // and 4 to 7 are 文, which is why a position at itemEnds[7] reads as two groups heard.
        QCOMPARE(sound.lastPlan.itemEnds.size(), size_t(16)); // four keyed groups
        auto *copy = child<QPlainTextEdit>(&page, "telegramCopy");
        QCOMPARE(page.focusWidget(), copy);
        QVERIFY(child<QPushButton>(&page, "telegramStop")->isEnabled());

        // Two groups heard so far.
        sound.heard = qint64(sound.lastPlan.itemEnds[7]);
        // The page polls the engine on a timer: wait for it, however busy the machine.
        QTRY_COMPARE(child<QLabel>(&page, "telegramHeard")->text(), QStringLiteral("已播 2 / 4 组"));

        QTest::keyClicks(copy, QStringLiteral("0022 2429 7193"));
        // The sound ends with the last group still untyped. Copying has to stay open after that,
        // so the learner can finish writing; Enter is what moves the drill on.
        sound.finish();
        QVERIFY(!child<QPushButton>(&page, "telegramStop")->isEnabled());
        QTest::keyClicks(copy, QStringLiteral(" 4316"));
        pressEnter(copy);
        QCOMPARE(page.stage(), TelegramPage::Stage::Translating);
        QVERIFY(copy->isReadOnly());

        auto *translation = child<QPlainTextEdit>(&page, "telegramTranslation");
        QCOMPARE(page.focusWidget(), translation);
        // The last character is wrong on purpose: three of four are right, which gives the 0.75
        // below. The missed list must name 码, the character sent, and not 马, the one written.
        typeChinese(translation, QStringLiteral("中文电马"));
        pressEnter(translation);
        QCOMPARE(page.stage(), TelegramPage::Stage::Scored);

        QCOMPARE(scored.size(), 1);
        // The signal carries the result by value inside a QVariant, so it can be read here long
        // after the page emitted it.
        const auto result = scored.at(0).at(0).value<telegram::DrillResult>();
        const telegram::CopyScore &copyScore = result.copy;
        const telegram::TranslationScore &translationScore = result.translation;
        // The exact match also shows that the Enter which ended the copying left no line break in
        // the stored copy.
        QCOMPARE(result.copied, QStringLiteral("0022 2429 7193 4316"));
        QCOMPARE(result.material, QStringLiteral("own"));
        QCOMPARE(copyScore.accuracy, 1.0);
        QCOMPARE(translationScore.accuracy, 0.75);
        QCOMPARE(translationScore.missed, QStringList{QStringLiteral("码")});
        QVERIFY(child<QLabel>(&page, "telegramCopyScore")->text().contains(QStringLiteral("100%")));
        QVERIFY(child<QLabel>(&page, "telegramTranslationScore")->text().contains(QStringLiteral("75%")));
        QVERIFY(child<QLabel>(&page, "telegramMissed")->text().contains(QStringLiteral("码")));
        const QString comparison = child<QTextBrowser>(&page, "telegramComparison")->toPlainText();
        // The comparison has to show the code sent, the learner's wrong character and the skipped
        // A in its brackets.
        QVERIFY2(comparison.contains(QStringLiteral("4316")) && comparison.contains(QStringLiteral("马"))
                     && comparison.contains(QStringLiteral("【A】")),
                 qPrintable(comparison));
        QVERIFY(notifier.messages.isEmpty());

        // Enter again: a new drill from the same text.
        pressEnter(&page);
        QCOMPARE(page.stage(), TelegramPage::Stage::Copying);
        QVERIFY(copy->toPlainText().isEmpty());
    }

    void escStopsTheSoundButKeepsTheCopy()
    {
        FakeSound sound;
        RecordingNotifier notifier;
        TelegramPage page(sound, notifier);
        page.show();
        useOwnText(page, QStringLiteral("中文"));
        pressEnter(&page);
        auto *copy = child<QPlainTextEdit>(&page, "telegramCopy");
        QTest::keyClicks(copy, QStringLiteral("0022"));
        // Esc is sent to the editor, where the learner's hands are, so the page has to catch it
        // there and not just on itself.
        QTest::keyClick(copy, Qt::Key_Escape);
        QVERIFY(!sound.playing);
        // Stopping the sound is not giving up the drill: the stage and the typed digits stay, and
        // the way to translation is open.
        QCOMPARE(page.stage(), TelegramPage::Stage::Copying);
        QCOMPARE(copy->toPlainText(), QStringLiteral("0022"));
        QVERIFY(child<QPushButton>(&page, "telegramToTranslation")->isEnabled());
    }

    void settingsShapeTheKeying()
    {
        FakeSound sound;
        RecordingNotifier notifier;
        TelegramPage page(sound, notifier);
        useOwnText(page, QStringLiteral("中中"));
        child<QComboBox>(&page, "telegramDigits")->setCurrentIndex(1); // long digits
        child<QSpinBox>(&page, "telegramGroupGap")->setValue(7);
        page.setSpeed(morse::Speed{25, 25});
        QVERIFY(child<QLabel>(&page, "telegramSummary")
                    ->text()
                    .contains(QStringLiteral("长码 · 组间 7 点 · 字符速度 25 WPM")));
        page.start();
        const morse::KeyingPlan &plan = sound.lastPlan;
        // Two groups of four digits with five elements each make 2 x 4 x 5 = 40 tones. Tones 0 to
        // 19 are the first 中 and 20 to 39 the second.
        QCOMPARE(plan.tones.size(), size_t(40)); // 0022 twice, five elements a digit
        // A dot lasts 1200 / 25 = 48 ms, and at 48 samples per ms that is 2304 samples, the unit
        // in which the plan counts.
        const qint64 dot = 48 * 48; // 48 ms at 25 WPM
        // The silence between the last tone of one group and the first of the next must be the
        // whole 7 dots, 16128 samples, with no digit gap added on top.
        QCOMPARE(plan.tones[20].start - plan.tones[19].end, 7 * dot);
        QCOMPARE(plan.tones[0].end - plan.tones[0].start, 3 * dot); // long 0 begins with a dash

        // The effective speed cannot pass the character speed.
        page.stop();
        // The running drill is taken through its remaining stages first, so the next speed is set
        // with no drill under way.
        page.finishCopy();
        page.submitTranslation();
        // An effective speed of 30 above a character speed of 15 is brought down to 15; the
        // character speed is the one that holds.
        page.setSpeed(morse::Speed{15, 30});
        QCOMPARE(page.speed().effectiveWpm, 15.0);
    }

    void nothingToKeyIsExplained_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("nothing in the table") << QStringLiteral("abc？");
    }
    // A text that yields no group must leave the page as it was: still Ready, nothing played, and
    // one message to tell the learner why.
    void nothingToKeyIsExplained()
    {
        QFETCH(QString, text);
        FakeSound sound;
        RecordingNotifier notifier;
        TelegramPage page(sound, notifier);
        useOwnText(page, text);
        page.start();
        QCOMPARE(page.stage(), TelegramPage::Stage::Ready);
        QCOMPARE(sound.plays, 0);
        QCOMPARE(notifier.messages.size(), 1);
    }

    void randomMaterialIsCoded_data()
    {
        QTest::addColumn<int>("material");
        QTest::newRow("sentences") << int(TelegramPage::Material::Sentences);
        QTest::newRow("common characters") << int(TelegramPage::Material::CommonCharacters);
    }
    void randomMaterialIsCoded()
    {
        QFETCH(int, material);
        FakeSound sound;
        RecordingNotifier notifier;
        TelegramPage page(sound, notifier);
        // A fixed seed makes the drawn material the same on every run, so a failure can be
        // repeated.
        page.setRandomSeed(11);
        child<QComboBox>(&page, "telegramMaterial")->setCurrentIndex(material);
        child<QSpinBox>(&page, "telegramCount")->setValue(5);
        page.start();
        QCOMPARE(page.stage(), TelegramPage::Stage::Copying);
        // Just a minimum is asked for, since both kinds of material share this check and need not
        // give exactly one group per unit of the count.
        QVERIFY(page.groups().size() >= 5);
        // Drawn material, unlike the learner's own text, must hold no character that the code
        // table lacks.
        for (const telegram::TelegramGroup &g : page.groups())
            QVERIFY2(g.keyed(), qPrintable(g.character));
    }

    void cardReviewAsksRecordsAndCorrects()
    {
        RecordingNotifier notifier;
        QDateTime now(QDate(2026, 3, 2), QTime(9, 0));
        telegram::MemoryCardStore store;
        // The page reads the time through this function, so due dates follow the fixed now and not
        // the machine's clock.
        CodeCardsPage page(notifier, [&now] { return now; });
        QVERIFY(!child<QPushButton>(&page, "cardsStart")->isEnabled()); // no store yet
        page.setStore(&store);
        page.show();
        QVERIFY(child<QLabel>(&page, "cardsSummary")->text().contains(QStringLiteral("1000 张卡")));
        QSignalSpy reviewed(&page, &CodeCardsPage::reviewed);

        pressEnter(&page);
        QCOMPARE(page.stage(), CodeCardsPage::Stage::Asking);
        // The most common character; nothing on the page gives its code away
        // before the learner has answered.
        QCOMPARE(child<QLabel>(&page, "cardsQuestion")->text(), QStringLiteral("一"));
        for (const QLabel *label : page.findChildren<QLabel *>())
            QVERIFY2(!label->text().contains(QStringLiteral("0001")), qPrintable(label->objectName()));
        auto *answer = child<QLineEdit>(&page, "cardsAnswer");
        QCOMPARE(page.focusWidget(), answer);
        QTest::keyClicks(answer, QStringLiteral("0001"));
        pressEnter(answer);
        QCOMPARE(page.stage(), CodeCardsPage::Stage::Answered);
        QVERIFY(child<QLabel>(&page, "cardsFeedback")->text().contains(QStringLiteral("正确")));
        QCOMPARE(reviewed.size(), 1);
        QCOMPARE(store.reviews().size(), 1);

        // Enter has two meanings here: it submits while a card is being asked, and goes on to the
        // next card once it is answered. The next card is the same character the other way round,
        // from code to character.
        pressEnter(answer);
        QCOMPARE(child<QLabel>(&page, "cardsQuestion")->text(), QStringLiteral("0001"));
        typeChinese(answer, QStringLiteral("二"));
        pressEnter(answer);
        QVERIFY(child<QLabel>(&page, "cardsFeedback")->text().contains(QStringLiteral("正确答案：一")));
        // A wrong answer is stored as a review too, so the count grows from 1 to 2 and the
        // progress line shows one right out of two.
        QCOMPARE(store.reviews().size(), 2);
        QVERIFY(!store.reviews().at(1).correct);
        QVERIFY(child<QLabel>(&page, "cardsProgress")
                    ->text()
                    .contains(QStringLiteral("本次已答 2 张，答对 1 张")));

        // A write that fails is reported and the card stays.
        pressEnter(answer);
        const QString question = child<QLabel>(&page, "cardsQuestion")->text();
        // From here on the store refuses writes. The page must then stay at Asking with the same
        // question, because moving on would lose the review without a trace.
        store.failWrites = true;
        QTest::keyClicks(answer, QStringLiteral("0006"));
        pressEnter(answer);
        QCOMPARE(notifier.messages.size(), 1);
        QCOMPARE(page.stage(), CodeCardsPage::Stage::Asking);
        QCOMPARE(child<QLabel>(&page, "cardsQuestion")->text(), question);
    }

    // Checks the line through the learned counts: it holds each level until the day of the next
    // change, rises straight up there, and runs on level to today.
    void learnedChartStepsUpToToday()
    {
        const QDate today(2026, 3, 10);
        const auto at = [](const QDate &d, int y) {
            return QPointF(qreal(d.startOfDay().toMSecsSinceEpoch()), y);
        };
        // The two points at day -2 make the step: 2 closes the old level and 3 opens the new one.
        // Without the first, the line would slope from day -5. The final point repeats 3 at today.
        const QList<QPointF> expected = {at(today.addDays(-5), 2), at(today.addDays(-2), 2),
                                         at(today.addDays(-2), 3), at(today, 3)};
        QCOMPARE(ui::learnedCardsPoints({{today.addDays(-5), 2}, {today.addDays(-2), 3}}, today), expected);
        // A change made today already ends the line at today, so no second point may be added;
        // with no data there is no line at all.
        QCOMPARE(ui::learnedCardsPoints({{today, 4}}, today), QList<QPointF>{at(today, 4)});
        QVERIFY(ui::learnedCardsPoints({}, today).isEmpty());
    }

    // In the training window: the entry holds the drills and the cards, a
    // review lands in the progress file, and the progress page has the chart.
    void partOfTheTrainingWindow()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The settings live in a file in the temporary directory, so the run neither reads nor
        // changes those of the user.
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        RecordingNotifier notifier;
        ui::TrainingWindow window(notifier, dir.filePath(QStringLiteral("progress.sqlite")), &settings);
        window.showPage(ui::TrainingPage::Telegram);
        auto *page = qobject_cast<ui::TelegramTrainingPage *>(window.page(ui::TrainingPage::Telegram));
        QVERIFY(page);
        QCOMPARE(page->drillPage()->speed().characterWpm, window.context().settings().characterWpm);

        CodeCardsPage *cards = page->cardsPage();
        cards->startSession();
        QCOMPARE(cards->stage(), CodeCardsPage::Stage::Asking);
        child<QLineEdit>(cards, "cardsAnswer")->setText(QStringLiteral("0001"));
        cards->submit();
        // A second store on the same database reads back what the page's own store wrote, which
        // shows that the review is in the file and not just held by the page.
        telegram::ProgressCardStore store(window.context().database());
        QCOMPARE(store.reviews().size(), 1);
        QCOMPARE(store.cards().size(), 1);
        QVERIFY(window.progressPage()->chartView(QStringLiteral("telegraphCards")));

        // A scored drill is in the file as soon as it is scored.
        telegram::DrillResult drill;
        drill.material = QStringLiteral("own");
        // A drill of one group is built by hand: the digits are copied correctly, but 中 is
        // translated as 忠, so the stored entry must list 中 as missed.
        drill.groups = {telegram::TelegramGroup{QStringLiteral("中"), QStringLiteral("0022")}};
        drill.copied = QStringLiteral("0022");
        drill.translated = QStringLiteral("忠");
        drill.copy = telegram::scoreCopiedGroups(drill.groups, drill.copied);
        drill.translation = telegram::scoreTranslation(drill.groups, drill.translated);
        // The signal is emitted from outside, in place of playing a whole drill. The page's slot
        // runs in the same thread before emit returns, so the history can be read on the next
        // line.
        emit page->drillPage()->drillScored(drill);
        const QList<telegram::DrillHistoryEntry> drills =
            telegram::telegramDrillHistory(window.context().database());
        QCOMPARE(drills.size(), 1);
        QCOMPARE(drills.first().missed, QStringList{QStringLiteral("中")});
        QVERIFY(window.progressPage()->chartView(QStringLiteral("telegramDrills")));
        QVERIFY(notifier.messages.isEmpty());
    }
};

QTEST_MAIN(TestTelegramPages)
#include "tst_telegrampages.moc"
