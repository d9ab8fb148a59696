// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/recognitionpage.h"

#include "dailystore.h"
#include "kit/jcbutton.h"
#include "koch.h"
#include "recognitionstore.h"
#include "scoring.h"
#include "trainingcommon/accessibility.h"
#include "trainingcommon/trainingchart.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingsound.h"
#include "trainingcommon/trainingstyle.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace vantrel::ui {

namespace {

// Silence between an answer and the next character.
constexpr int kGapMs = 700;
// Time to settle before the first character of a run.
constexpr qint64 kFirstDelayMs = 1000;

// For display only: answers are compared and stored with the sign as the scheduler gave it.
QString shown(const QString &sign)
{
    return training::displaySign(sign);
}

} // namespace

// Builds the widgets first and connects the signals last. The boxes get their stored values before
// valueChanged is connected, so loading them neither writes back to the store nor calls
// updateSummary() while m_summary is still unset.
RecognitionPage::RecognitionPage(TrainingContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_sound(new TrainingSound(this)), m_gap(new QTimer(this)),
      m_wait(new QTimer(this))
{
    setObjectName(QStringLiteral("recognitionPage"));
    // The page takes the keys itself: every letter is an answer.
    setFocusPolicy(Qt::StrongFocus);
    m_gap->setSingleShot(true);
    m_gap->setInterval(kGapMs);
    m_wait->setObjectName(QStringLiteral("answerWait"));
    m_wait->setSingleShot(true);
    m_wait->setInterval(kAnswerWaitMs);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 8, 14, 10);
    outer->setSpacing(8);

    auto *setup = new QGroupBox(tr("练习内容"), this);
    setup->setFont(chineseFont(10.5));
    auto *setupLayout = new QVBoxLayout(setup);
    auto *row = new QHBoxLayout;
    m_wpm = new QSpinBox(setup);
    m_wpm->setObjectName(QStringLiteral("recognitionWpmBox"));
    m_wpm->setRange(int(morse::kMinCharacterWpm), int(morse::kMaxCharacterWpm));
    m_wpm->setSuffix(QStringLiteral(" WPM"));
    // The range is set before the value, so a stored speed outside the limits is clamped by the
    // spin box.
    m_wpm->setValue(m_context.store().value(wpmKey(), kDefaultWpm).toInt());
    m_count = new QSpinBox(setup);
    m_count->setObjectName(QStringLiteral("recognitionCountBox"));
    m_count->setRange(5, 500);
    m_count->setSuffix(tr(" 个字符"));
    // Clamped in the same way: a stored 2 becomes 5.
    m_count->setValue(m_context.store().value(countKey(), kDefaultCount).toInt());
    nameControl(m_wpm, tr("字符速度"), tr("每个字符播放的速度，单位 WPM"));
    nameControl(m_count, tr("长度"), tr("一轮练习的字符个数"));
    row->addWidget(caption(tr("字符速度"), setup));
    row->addWidget(m_wpm);
    row->addSpacing(8);
    row->addWidget(caption(tr("长度"), setup));
    row->addWidget(m_count);
    row->addStretch(1);
    setupLayout->addLayout(row);
    m_summary = new QLabel(setup);
    m_summary->setObjectName(QStringLiteral("recognitionSummary"));
    m_summary->setFont(chineseFont(12, true));
    m_summary->setWordWrap(true);
    setupLayout->addWidget(m_summary);
    outer->addWidget(setup);

    // The working area: the character just heard, large, and how it went.
    m_big = new QLabel(QStringLiteral("?"), this);
    m_big->setObjectName(QStringLiteral("recognitionCharacter"));
    m_big->setAlignment(Qt::AlignCenter);
    m_big->setFont(copyFont(72));
    m_big->setMinimumHeight(140);
    m_big->setStyleSheet(QStringLiteral("background: white; border: 1px solid %1; border-radius: 6px;")
                             .arg(trainingColor(TrainingColor::SkyPale).name()));
    outer->addWidget(m_big);
    m_feedback = new QLabel(this);
    m_feedback->setObjectName(QStringLiteral("recognitionFeedback"));
    m_feedback->setAlignment(Qt::AlignCenter);
    m_feedback->setFont(chineseFont(14, true));
    outer->addWidget(m_feedback);

    auto *buttons = new QHBoxLayout;
    m_startButton = createActionButton(this, QStringLiteral("recognitionStart"), tr("开始（Enter）"),
                                       QRect(0, 0, 140, 28), 11);
    m_stopButton = createActionButton(this, QStringLiteral("recognitionStop"), tr("停止（Esc）"),
                                      QRect(0, 0, 120, 28), 11);
    for (JcButton *b : {m_startButton, m_stopButton}) {
        b->setMinimumSize(b->size());
        // A click on a button must not take the keyboard focus from the page, or the next letter
        // would not reach keyPressEvent().
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    outer->addLayout(buttons);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("recognitionStatus"));
    m_status->setWordWrap(true);
    m_status->setText(tr("听到字符就按它的键，越快越好；反应时间从声音结束时算起。"));
    outer->addWidget(m_status);
    // The buttons and the feedback stay in sight below the character.
    outer->addStretch(1);

    connect(m_startButton, &JcButton::clicked, this, &RecognitionPage::start);
    connect(m_stopButton, &JcButton::clicked, this, &RecognitionPage::stop);
    connect(m_gap, &QTimer::timeout, this, &RecognitionPage::playNext);
    connect(m_wait, &QTimer::timeout, this, [this] {
        // No key at all: missed, as a wrong answer.
        if (m_awaiting)
            answer(QString(), m_clock.local());
    });
    // Each report is stamped as it arrives with m_clock, the clock that answer() is given its
    // times on. The two can only be subtracted because they share it.
    connect(m_sound, &TrainingSound::progressed, this,
            [this](qint64 played) { reportPlayed(played, m_clock.local()); });
    // The wait for a key starts when the sound has finished, so kAnswerWaitMs does not include the
    // character's own length. A finish that comes after the answer must not start it.
    connect(m_sound, &TrainingSound::finished, this, [this] {
        if (m_awaiting)
            m_wait->start();
    });
    connect(m_wpm, &QSpinBox::valueChanged, this, [this](int v) {
        m_context.store().setValue(wpmKey(), v);
        updateSummary();
    });
    connect(m_count, &QSpinBox::valueChanged, this, [this](int v) {
        m_context.store().setValue(countKey(), v);
        updateSummary();
    });
    // A stored exercise can change the current lesson. During a run the lesson stays as it was;
    // finishRun() clears m_running before it emits this signal, so the page's own runs are
    // followed too.
    connect(&m_context, &TrainingContext::exerciseStored, this, [this] {
        if (!m_running)
            updateSummary();
    });
    updateSummary();
    m_stopButton->setEnabled(false);
}

RecognitionPage::~RecognitionPage()
{
    // A run cut short by closing the window is kept like one stopped.
    if (m_running)
        stop();
}

// Negative values count as 0. Even with 0 the next character comes from the event loop, not from
// inside answer().
void RecognitionPage::setGapMs(int ms)
{
    m_gap->setInterval(std::max(0, ms));
}

// Reads the lesson from the history only between runs. During a run m_lesson and m_characters have
// to stay those the scheduler was built from, since finishRun() stores m_lesson with the results.
void RecognitionPage::updateSummary()
{
    if (!m_running) {
        m_lesson =
            daily::currentLesson(daily::loadHistory(m_context.database(), QDateTime::currentDateTime()));
        m_characters = training::kochLesson(m_lesson);
    }
    QStringList signs;
    for (const QString &c : m_characters)
        signs << shown(c);
    m_summary->setText(tr("第 %1 课的字符：%2 · 字符速度 %3 · %4 个字符")
                           .arg(m_lesson)
                           .arg(signs.join(u' '), speedText(m_wpm->value()))
                           .arg(m_count->value()));
}

// Resets all that a run collects, then asks the first character; a call during a run does nothing.
// From here each answer() starts m_gap, which leads to playNext(), until the count is reached or
// stop() is called.
void RecognitionPage::start()
{
    if (m_running)
        return;
    // Has to come before m_running is set, because updateSummary() reads the lesson afresh only
    // while no run is on. The scheduler below then gets the characters of the lesson as it is now.
    updateSummary();
    m_scheduler = std::make_unique<recognition::Scheduler>(m_characters);
    m_running = true;
    m_done = 0;
    m_asked.clear();
    m_answered.clear();
    m_startedAt = QDateTime::currentDateTimeUtc();
    // Locked for the whole run: playNext(), answer() and finishRun() read the boxes directly, so a
    // change midway would alter the length and store a speed that earlier characters were not
    // played at.
    m_wpm->setEnabled(false);
    m_count->setEnabled(false);
    m_startButton->setEnabled(false);
    m_stopButton->setEnabled(true);
    m_feedback->clear();
    // The focus may still be in a spin box, where letters would not count as answers.
    setFocus(Qt::OtherFocusReason);
    playNext();
}

void RecognitionPage::playNext()
{
    if (!m_running)
        return;
    m_current = m_scheduler->next();
    // Reports of the previous character would place the end of this tone wrongly.
    m_reports.clear();
    const double wpm = m_wpm->value();
    const morse::KeyingPlan plan = morse::planTokens(morse::tokenize(m_current), {wpm, wpm});
    // The length of the plan in samples is the count that answer() looks for in the reports to
    // find when the tone ended.
    m_toneEndSample = plan.length;
    // Set before the sound starts, so that reportPlayed() keeps reports from the first one on and
    // a key pressed while the tone still sounds is taken as the answer.
    m_awaiting = true;
    m_big->setText(QStringLiteral("?"));
    m_status->setText(tr("第 %1 / %2 个：听……").arg(m_done + 1).arg(m_count->value()));
    // Only the first character gets the extra delay; the later ones have had the silence of m_gap
    // before them.
    m_sound->play(plan, trainingTone(m_context.settings()), m_done == 0 ? kFirstDelayMs : 0);
}

// Reports that come when no answer is awaited are dropped, so m_reports holds only those of the
// open question.
void RecognitionPage::reportPlayed(qint64 playedSamples, double atMs)
{
    if (m_awaiting)
        m_reports.append({atMs, playedSamples});
}

// Closes the open question, whether by a key or by m_wait running out, which passes an empty key.
// The first to arrive wins: m_awaiting stays false until playNext(), so further keys in the gap
// are ignored.
void RecognitionPage::answer(const QString &key, double atMs)
{
    if (!m_running || !m_awaiting)
        return;
    // Cleared before the sound is stopped, so that a finished signal from it cannot start m_wait
    // for a question already answered.
    m_awaiting = false;
    m_wait->stop();
    m_sound->stop();
    // For a tone ending at 5000 ms and a key at 5420 ms the reaction is 420 ms. A key at 4900 ms,
    // while the tone still sounds, would give -100 and is held at 0.
    const std::optional<double> toneEnd =
        recognition::toneEndTime(m_reports, m_toneEndSample, m_sound->sampleRate());
    // A key before any report came (during the start of the sound) is
    // an anticipation: no reaction time to count.
    const double reaction = toneEnd ? std::max(0.0, atMs - *toneEnd) : 0;
    const bool correct = key == m_current;
    const recognition::Answer judged = recognition::judge(correct, reaction);
    m_scheduler->answered(m_current, judged, reaction, m_clock.local());
    m_asked += m_current;
    // A miss is stored as an underscore, which keeps the answers in step with m_asked: k, no key,
    // r becomes "k_r".
    m_answered += key.isEmpty() ? QStringLiteral("_") : key;
    ++m_done;

    m_big->setText(shown(m_current));
    QColor color = trainingColor(TrainingColor::MeadowDark);
    if (judged == recognition::Answer::Wrong) {
        color = trainingColor(TrainingColor::Wrong);
        m_feedback->setText(key.isEmpty() ? tr("没有按键：是 %1").arg(shown(m_current))
                                          : tr("✗ 是 %1，不是 %2").arg(shown(m_current), shown(key)));
    } else {
        m_feedback->setText(
            tr("%1 %2 毫秒")
                .arg(judged == recognition::Answer::Fast ? QStringLiteral("✓") : tr("✓ 稍慢："))
                .arg(std::lround(reaction)));
    }
    m_feedback->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    announce(m_feedback, m_feedback->text());
    // The cue is handed the page's own m_sound. Its progress and finish signals have no effect
    // here, since m_awaiting is already false.
    playCue(*m_sound, m_context.store(), m_context.settings(), judged != recognition::Answer::Wrong);
    // m_done already includes this answer, so with a count of 5 the fifth answer ends the run and
    // no gap is started.
    if (m_done >= m_count->value())
        finishRun();
    else
        m_gap->start();
}

// Timers and sound are stopped first, so that nothing asks or answers after the run has ended. A
// character still waiting for its key is not counted, because only answer() adds to m_done and
// m_asked.
void RecognitionPage::stop()
{
    if (!m_running)
        return;
    m_awaiting = false;
    m_gap->stop();
    m_wait->stop();
    m_sound->stop();
    finishRun();
}

// The common end of a run, reached from answer() when the count is full and from stop().
void RecognitionPage::finishRun()
{
    m_running = false;
    m_awaiting = false;
    m_wpm->setEnabled(true);
    m_count->setEnabled(true);
    m_startButton->setEnabled(true);
    m_stopButton->setEnabled(false);
    // Nothing was answered, so no empty run goes into the history.
    if (m_done == 0) {
        m_status->setText(tr("已停止。"));
        return;
    }
    recognition::RecognitionRun run;
    run.startedAt = m_startedAt;
    run.durationMs = m_startedAt.msecsTo(QDateTime::currentDateTimeUtc());
    run.lesson = m_lesson;
    // The boxes are enabled again by now, but no event has been handled since, so they still hold
    // the values of the run.
    run.characterWpm = m_wpm->value();
    run.frequencyHz = m_context.settings().frequencyHz;
    run.asked = m_asked;
    run.answered = m_answered;
    run.stats = m_scheduler->stats();
    // The mean is weighted by correct answers: 3 with a sum of 1200 ms and 1 with 800 ms give 2000
    // / 4 = 500 ms. With none correct, 0 is shown instead of dividing by zero.
    int correct = 0;
    double sum = 0;
    for (const recognition::CharacterStats &s : run.stats) {
        correct += s.correct;
        sum += s.reactionSumMs;
    }
    m_status->setText(tr("完成 %1 个：答对 %2 个，平均反应 %3 毫秒。")
                          .arg(m_done)
                          .arg(correct)
                          .arg(correct > 0 ? std::lround(sum / correct) : 0));
    announce(m_status, m_status->text());
    // Listeners are told only if the run was really stored.
    if (recognition::storeRecognition(m_context.database(), run))
        emit m_context.exerciseStored(recognition::kRecognitionKind);
}

void RecognitionPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        stop();
        return;
    }
    // Enter is consumed during a run as well, so it neither restarts the run nor counts as a wrong
    // answer.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!m_running)
            start();
        return;
    }
    // Lower case makes Shift and Caps Lock irrelevant to the exact comparison in answer().
    const QString text = event->text().toLower();
    // Modifier keys alone give no text, and control characters are not printable, so neither
    // counts as an answer. Auto-repeat is left out because a key held down would otherwise answer
    // the next character too.
    if (m_running && text.size() == 1 && !text.at(0).isSpace() && text.at(0).isPrint()
        && !event->isAutoRepeat()) {
        // The time of the event itself is used, so a delay in the event queue does not lengthen
        // the reaction.
        answer(text, m_clock.toLocal(m_clock.at(event->timestamp())));
        return;
    }
    QWidget::keyPressEvent(event);
}

QChart *reactionTimeChart(training::ProgressDatabase &db)
{
    QChart *chart = newTrainingChart(QCoreApplication::translate("vantrel::ui::RecognitionPage",
                                                                 "瞬时识别：各字符反应时间（最慢的在前）"));
    const QMap<QString, recognition::CharacterStats> totals = recognition::reactionTotals(db, 20);
    QList<std::pair<QString, double>> rows;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
        // Without a correct answer there is no mean reaction to draw.
        if (it->correct > 0)
            rows.append({it.key(), it->meanReactionMs()});
    }
    // The map is in key order and the sort is stable, so signs with equal times stay in that
    // order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    auto *set = new QBarSet(QCoreApplication::translate("vantrel::ui::RecognitionPage", "反应时间"));
    set->setColor(trainingColor(TrainingColor::Sky));
    set->setBorderColor(trainingColor(TrainingColor::Ink));
    QStringList categories;
    double top = 1000;
    for (const auto &[sign, ms] : rows) {
        *set << ms;
        categories << training::displaySign(sign);
        // The axis ends on a multiple of 500 and never below 1000: a slowest mean of 1240 ms gives
        // 1500.
        top = std::max(top, std::ceil(ms / 500) * 500);
    }
    auto *series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.7);
    auto *x = new QBarCategoryAxis;
    // With no data a single placeholder keeps the axis from being empty.
    x->append(categories.isEmpty() ? QStringList{QStringLiteral("—")} : categories);
    x->setTitleText(QCoreApplication::translate("vantrel::ui::RecognitionPage", "字符"));
    x->setTitleFont(chineseFont(9));
    x->setLabelsFont(copyFont(11));
    auto *y = newTrainingValueAxis(
        QCoreApplication::translate("vantrel::ui::RecognitionPage", "反应时间（毫秒）"), 0, top);
    chart->addSeries(series);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Qt attaches an axis only when both it and the series already belong to the chart.
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->hide();
    return chart;
}

} // namespace vantrel::ui
