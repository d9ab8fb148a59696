// SPDX-License-Identifier: GPL-3.0-or-later
#include "callsignladder/ladderpage.h"

#include "kit/jcbutton.h"
#include "ladderstore.h"
#include "progressdatabase.h"
#include "soundengine.h"
#include "trainingcommon/trainingchart.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingsound.h"
#include "trainingcommon/trainingstyle.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace vantrel::ui {

namespace {

const QString kStartKey = QStringLiteral("callsignLadder/startWpm");
const QString kLowestKey = QStringLiteral("callsignLadder/lowestWpm");
const QString kHighestKey = QStringLiteral("callsignLadder/highestWpm");
const QString kChinaKey = QStringLiteral("callsignLadder/chinaFirst");
const QString kOwnListKey = QStringLiteral("callsignLadder/ownList");
const QString kUseOwnListKey = QStringLiteral("callsignLadder/useOwnList");

// Between the Enter of one call and the first tone of the next: time to
// look up from the keyboard, short enough to keep the pace of the band.
constexpr qint64 kPauseBetweenCallsMs = 600;
constexpr int kBestListLength = 10;

QString wpmText(double wpm)
{
    return QString::number(wpm, 'f', 1);
}

// To a tenth: the ladder's steps make speeds like 22.05 WPM.
QString shownSpeedText(double wpm)
{
    // Three right answers from 20 WPM give 23.1525; times ten that is 231.525, rounded to 232 and
    // shown as 23.2. The ladder itself keeps the unrounded speed.
    return speedText(std::round(wpm * 10) / 10);
}

QLabel *rowCaption(const QString &text, QWidget *parent)
{
    return caption(text, parent);
}

QDoubleSpinBox *wpmBox(const QString &name, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(0);
    box->setSuffix(QStringLiteral(" WPM"));
    box->setRange(ladder::kSlowestWpm, ladder::kFastestWpm);
    return box;
}

QString cell(const QString &text, const QString &color)
{
    // The signs come from what the learner typed, so "<" or "&" must be escaped before they enter
    // the table markup. An empty colour leaves out the style, and the cell then takes the label's
    // own text colour.
    const QString shown = text.toHtmlEscaped();
    if (color.isEmpty())
        return QStringLiteral("<td align=\"center\">%1</td>").arg(shown);
    return QStringLiteral("<td align=\"center\" style=\"color:%1\">%2</td>").arg(color, shown);
}

} // namespace

LadderPage::LadderPage(TrainingContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_sound(new TrainingSound(this))
{
    setObjectName(QStringLiteral("callsignLadderPage"));
    // The order matters: loadSettings() writes into the widgets that buildControls() creates, and
    // the sound handlers below use m_soundStatus, which is created there too.
    buildControls();
    loadSettings();
    refreshBestList();
    updateControls();

    // A sound problem does not end the run. The ladder scores what is typed, so the page reports
    // the problem and carries on; the watch below hides the line again once a call is heard.
    connect(m_sound, &TrainingSound::problem, this, [this](const QString &text) {
        m_soundStatus->setText(tr("没有声音：%1 呼号照常计时。").arg(text));
        m_soundStatus->show();
    });
    // The engine finds the device again by itself; the line says so while
    // a call is being keyed and nothing is heard.
    m_soundWatch.setInterval(400);
    connect(&m_soundWatch, &QTimer::timeout, this, [this] {
        // Silence counts while a call is playing and samples have gone out. One silent look is
        // taken as a passing gap; the second in a row, 400 ms later, brings up the message. A look
        // that finds sound, or nothing playing, sets the count back to 0, but only a look during
        // playing hides the line, so it stays readable between calls.
        const bool silent =
            m_sound->isPlaying() && m_sound->playedSamples() > 0 && !sound::SoundEngine::instance().audible();
        m_silentLooks = silent ? m_silentLooks + 1 : 0;
        if (m_silentLooks >= 2) {
            m_soundStatus->setText(tr("没有声音：声音设备不可用，正在重新连接……呼号照常计时。"));
            m_soundStatus->show();
        } else if (m_sound->isPlaying() && m_sound->playedSamples() > 0) {
            m_soundStatus->hide();
        }
    });
    // The watch runs for the whole life of the page, between runs as well; with nothing playing, a
    // look merely resets the count.
    m_soundWatch.start();
}

LadderPage::~LadderPage() = default;

void LadderPage::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 8, 14, 10);
    outer->setSpacing(8);

    // What will be practised.
    auto *setup = new QGroupBox(tr("练习内容"), this);
    setup->setFont(chineseFont(10.5));
    auto *setupLayout = new QVBoxLayout(setup);
    setupLayout->setSpacing(6);
    m_startWpm = wpmBox(QStringLiteral("ladderStartWpmBox"), setup);
    // The start speed has a lower limit of its own, which replaces the general range set by
    // wpmBox().
    m_startWpm->setRange(ladder::kLowestStartWpm, ladder::kFastestWpm);
    m_lowestWpm = wpmBox(QStringLiteral("ladderLowestWpmBox"), setup);
    m_highestWpm = wpmBox(QStringLiteral("ladderHighestWpmBox"), setup);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(rowCaption(tr("起始速度"), setup));
    row1->addWidget(m_startWpm);
    row1->addSpacing(8);
    row1->addWidget(rowCaption(tr("速度范围"), setup));
    row1->addWidget(m_lowestWpm);
    row1->addWidget(rowCaption(tr("至"), setup));
    row1->addWidget(m_highestWpm);
    row1->addStretch(1);
    setupLayout->addLayout(row1);

    m_source = new QComboBox(setup);
    m_source->setObjectName(QStringLiteral("ladderSourceBox"));
    // The order of these entries is relied on elsewhere: index 1 means the learner's own list in
    // start(), summaryText() and updateControls(), and is what storeSettings() saves as true.
    m_source->addItems({tr("各国业余呼号（随机生成）"), tr("自己的呼号表")});
    m_chinaFirst = new QCheckBox(tr("中国呼号优先"), setup);
    m_chinaFirst->setObjectName(QStringLiteral("ladderChinaFirstBox"));
    m_chinaFirst->setToolTip(tr("六成呼号是中国呼号（BG4ABC、BY1PK 这样）"));
    m_listButton = new QPushButton(tr("选择呼号表…"), setup);
    m_listButton->setObjectName(QStringLiteral("ladderListButton"));
    auto *row2 = new QHBoxLayout;
    row2->addWidget(rowCaption(tr("呼号"), setup));
    row2->addWidget(m_source);
    row2->addSpacing(8);
    row2->addWidget(m_chinaFirst);
    row2->addWidget(m_listButton);
    row2->addStretch(1);
    setupLayout->addLayout(row2);

    m_summary = new QLabel(setup);
    m_summary->setObjectName(QStringLiteral("ladderSummary"));
    m_summary->setFont(chineseFont(12, true));
    m_summary->setWordWrap(true);
    m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Ink).name()));
    setupLayout->addWidget(m_summary);
    outer->addWidget(setup);

    // The working area.
    m_figures = new QLabel(this);
    m_figures->setObjectName(QStringLiteral("ladderFigures"));
    m_figures->setFont(chineseFont(13, true));
    m_figures->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Ink).name()));
    outer->addWidget(m_figures);
    m_soundStatus = new QLabel(this);
    m_soundStatus->setObjectName(QStringLiteral("ladderSoundStatus"));
    m_soundStatus->setFont(chineseFont(10));
    m_soundStatus->setWordWrap(true);
    m_soundStatus->setStyleSheet(QStringLiteral("QLabel { color: #b03a2e; }"));
    m_soundStatus->hide();
    outer->addWidget(m_soundStatus);

    auto *answerRow = new QHBoxLayout;
    m_answer = new QLineEdit(this);
    m_answer->setObjectName(QStringLiteral("ladderAnswer"));
    m_answer->setFont(copyFont(26));
    m_answer->setMaxLength(20);
    m_answer->setPlaceholderText(tr("抄到的呼号"));
    // Room for the longest calls ("EA8/DL1ABC/P") however large the text.
    m_answer->setMinimumWidth(QFontMetrics(m_answer->font()).horizontalAdvance(QString(12, u'W')) + 12);
    // The filter sees Enter, F6 and Esc before the line edit does, which is how the whole run can
    // be driven without leaving the answer box.
    m_answer->installEventFilter(this);
    answerRow->addWidget(m_answer, 1);
    m_startButton = createActionButton(this, QStringLiteral("ladderStartButton"), tr("开始（Enter）"),
                                       QRect(0, 0, 130, 30), 11);
    m_repeatButton = createActionButton(this, QStringLiteral("ladderRepeatButton"), tr("重听（F6）"),
                                        QRect(0, 0, 110, 30), 11);
    m_stopButton = createActionButton(this, QStringLiteral("ladderStopButton"), tr("停止（Esc）"),
                                      QRect(0, 0, 110, 30), 11);
    // The size each button has before it joins the layout becomes its minimum, so a narrow window
    // cannot squeeze the caption.
    for (JcButton *b : {m_startButton, m_repeatButton, m_stopButton}) {
        b->setMinimumSize(b->size());
        answerRow->addWidget(b);
    }
    outer->addLayout(answerRow);
    // Focus given to the page lands in the answer box. The shortcuts are caught on that box alone,
    // so without this they would do nothing until the learner clicked into it.
    setFocusProxy(m_answer);
    // Calls are upper case; the learner need not hold Shift.
    connect(m_answer, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText() moves the cursor to the end, so the position is put back. Typing "a" after the
        // 4 of "BG4BC" leaves the cursor at 4; without the restore it would jump to 6 and the next
        // letter would land at the end. The signal is textEdited, which setText() does not emit,
        // so the handler does not call itself.
        const int cursor = m_answer->cursorPosition();
        m_answer->setText(text.toUpper());
        m_answer->setCursorPosition(cursor);
    });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("ladderStatus"));
    m_status->setFont(chineseFont(10.5));
    outer->addWidget(m_status);

    m_lastCall = new QLabel(this);
    m_lastCall->setObjectName(QStringLiteral("ladderLastCall"));
    m_lastCall->setFont(copyFont(18));
    m_lastCall->setTextFormat(Qt::RichText);
    // The label is empty until the first answer is scored. The fixed height holds the space for
    // the two-row comparison, so the result below does not jump when it appears.
    m_lastCall->setMinimumHeight(64);
    outer->addWidget(m_lastCall);

    // The figures are written into the text, not taken from the ladder's constants, so a change to
    // the scoring or the speed step must be made here too. By this rule, BG4ABC at 20 WPM with one
    // error earns 20 × (6 − 1) = 100 points.
    auto *help = new QLabel(tr("计分：每个呼号得 速度（WPM）× 字符数 × 准确率 = 速度 × (字符数 − 错误数)，"
                               "不低于 0，四舍五入；错误数是抄的与发的之间的编辑距离（大小写、空格不算）。"
                               "按 F6 重听的呼号不得分。答对速度 ×1.05（加快 5%），答错 ÷1.05，"
                               "重听后答对速度不变；速度不出所设范围。"),
                            this);
    help->setObjectName(QStringLiteral("ladderHelp"));
    help->setFont(chineseFont(9.5));
    help->setWordWrap(true);
    help->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Muted).name()));
    outer->addWidget(help);

    // The result.
    auto *result = new QGroupBox(tr("成绩"), this);
    result->setFont(chineseFont(10.5));
    auto *resultLayout = new QHBoxLayout(result);
    auto *left = new QVBoxLayout;
    m_score = new QLabel(QStringLiteral("—"), result);
    m_score->setObjectName(QStringLiteral("ladderScore"));
    m_score->setFont(chineseFont(28, true));
    m_score->setAlignment(Qt::AlignCenter);
    m_score->setMinimumWidth(140);
    left->addWidget(m_score);
    m_runSummary = new QLabel(result);
    m_runSummary->setObjectName(QStringLiteral("ladderRunSummary"));
    m_runSummary->setFont(chineseFont(10.5));
    m_runSummary->setWordWrap(true);
    m_runSummary->setAlignment(Qt::AlignCenter);
    left->addWidget(m_runSummary);
    left->addStretch(1);
    resultLayout->addLayout(left);
    m_best = new QTableWidget(0, 4, result);
    m_best->setObjectName(QStringLiteral("ladderBestList"));
    m_best->setHorizontalHeaderLabels({tr("日期"), tr("得分"), tr("最高速度"), tr("答对")});
    m_best->verticalHeader()->setVisible(false);
    m_best->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_best->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_best->setSelectionMode(QAbstractItemView::NoSelection);
    m_best->setFocusPolicy(Qt::NoFocus);
    m_best->setMinimumHeight(110);
    auto *right = new QVBoxLayout;
    right->addWidget(caption(tr("个人最好成绩"), result));
    right->addWidget(m_best, 1);
    resultLayout->addLayout(right, 1);
    outer->addWidget(result, 1);

    connect(m_startButton, &JcButton::clicked, this, &LadderPage::start);
    connect(m_repeatButton, &JcButton::clicked, this, &LadderPage::repeatCall);
    connect(m_stopButton, &JcButton::clicked, this, &LadderPage::stop);
    connect(m_listButton, &QPushButton::clicked, this, &LadderPage::chooseOwnList);
    const auto changed = [this] {
        if (!m_loading)
            storeSettings();
    };
    connect(m_startWpm, &QDoubleSpinBox::valueChanged, this, changed);
    connect(m_lowestWpm, &QDoubleSpinBox::valueChanged, this, changed);
    connect(m_highestWpm, &QDoubleSpinBox::valueChanged, this, changed);
    connect(m_chinaFirst, &QCheckBox::toggled, this, changed);
    connect(m_source, &QComboBox::currentIndexChanged, this, changed);
}

void LadderPage::loadSettings()
{
    QSettings &store = m_context.store();
    // The number of calls is a constant and is not stored. The three speeds pass through
    // normalized() together before they reach the boxes, which have no decimals and round a
    // fraction to a whole number.
    const ladder::LadderSettings s =
        ladder::LadderSettings{store.value(kStartKey, 20).toDouble(), store.value(kLowestKey, 10).toDouble(),
                               store.value(kHighestKey, ladder::kFastestWpm).toDouble(), ladder::kCallsPerRun}
            .normalized();
    // Each setValue() below can fire the change handler, which would save all widgets at once.
    // Setting the start speed would then write the still unchecked m_chinaFirst over a stored true
    // before that key is read. The flag holds saving back until everything is loaded.
    m_loading = true;
    m_startWpm->setValue(s.startWpm);
    m_lowestWpm->setValue(s.lowestWpm);
    m_highestWpm->setValue(s.highestWpm);
    m_chinaFirst->setChecked(store.value(kChinaKey, false).toBool());
    m_source->setCurrentIndex(store.value(kUseOwnListKey, false).toBool() ? 1 : 0);
    m_loading = false;
    // The handler that normally refreshes the controls was held back above, so they are brought up
    // to date here.
    updateControls();
}

void LadderPage::storeSettings()
{
    QSettings &store = m_context.store();
    // The boxes are saved as they stand, even if they contradict one another; loadSettings() and
    // ladderSettings() normalise the values when they are read. The path of the learner's own list
    // is not touched, so switching to random calls and back keeps the chosen file.
    store.setValue(kStartKey, m_startWpm->value());
    store.setValue(kLowestKey, m_lowestWpm->value());
    store.setValue(kHighestKey, m_highestWpm->value());
    store.setValue(kChinaKey, m_chinaFirst->isChecked());
    store.setValue(kUseOwnListKey, m_source->currentIndex() == 1);
    updateControls();
}

ladder::LadderSettings LadderPage::ladderSettings() const
{
    return ladder::LadderSettings{m_startWpm->value(), m_lowestWpm->value(), m_highestWpm->value(),
                                  ladder::kCallsPerRun}
        .normalized();
}

QString LadderPage::summaryText() const
{
    // Taken from ladderSettings() and not from the boxes, so the text shows the normalised values
    // a run would really use.
    const ladder::LadderSettings s = ladderSettings();
    QString source;
    if (m_source->currentIndex() == 1) {
        const QString path = m_context.store().value(kOwnListKey).toString();
        source =
            path.isEmpty() ? tr("自己的呼号表（还没有选）") : tr("呼号表 %1").arg(QFileInfo(path).fileName());
    } else {
        source = m_chinaFirst->isChecked() ? tr("中国呼号优先") : tr("各国呼号");
    }
    return tr("%1 个呼号（%2）· 从 %3 起 · 速度在 %4 至 %5 WPM 之间 · 答对加快 5%，答错减慢 5%")
        .arg(s.calls)
        .arg(source, speedText(s.startWpm))
        .arg(s.lowestWpm)
        .arg(s.highestWpm);
}

void LadderPage::updateControls()
{
    const bool run = running();
    // The ladder gets its settings when the run starts, so they are locked until it ends;
    // otherwise the summary could describe a run other than the one going on. The list type is
    // spelled out because the pointers have different classes and no common type would be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{m_startWpm, m_lowestWpm, m_highestWpm, m_source,
                                                       m_chinaFirst, m_listButton})
        w->setEnabled(!run);
    m_chinaFirst->setVisible(m_source->currentIndex() == 0);
    m_listButton->setVisible(m_source->currentIndex() == 1);
    m_startButton->setEnabled(!run);
    m_repeatButton->setEnabled(run);
    m_stopButton->setEnabled(run);
    m_summary->setText(summaryText());
    // The hint is written only into an empty line. stop() and finishRun() set their own message
    // before they call this method, and it must survive.
    if (!run && m_status->text().isEmpty())
        m_status->setText(tr("准备好后按 Enter 或点“开始”。每个呼号只发一遍，抄完按 Enter。"));
    updateFigures();
}

void LadderPage::updateFigures()
{
    if (!m_ladder) {
        m_figures->setText(tr("速度 — · 得分 — · 还剩 — 个"));
        return;
    }
    const ladder::Ladder &l = *m_ladder;
    // The call being keyed is not yet counted as done, so one is added: with 7 calls answered the
    // line shows number 8. finishRun() drops the ladder before the figures are refreshed, so the
    // number does not run past the total after the last call.
    m_figures->setText(tr("第 %1 / %2 个 · 速度 %3 · 得分 %4 · 还剩 %5 个%6")
                           .arg(l.callsDone() + 1)
                           .arg(l.settings().calls)
                           .arg(shownSpeedText(l.speed()))
                           .arg(l.score())
                           .arg(l.callsLeft())
                           .arg(l.repeated() ? tr("（重听，不计分）") : QString()));
}

void LadderPage::start()
{
    if (running())
        return;
    // A seed set with setSeed() is kept, so each later run starts its generator from the same seed
    // as well.
    const quint64 seed = m_fixedSeed.value_or(QRandomGenerator::global()->generate64());
    if (m_source->currentIndex() == 1) {
        const QString path = m_context.store().value(kOwnListKey).toString();
        // With no list chosen yet, Enter opens the file dialog instead of starting. The run does
        // not begin by itself after the choice; the learner starts it again.
        if (path.isEmpty()) {
            chooseOwnList();
            return;
        }
        const QStringList calls = callsigns::loadCallList(path, m_context.notifier());
        // Up to this point nothing of the page has changed, so a list without usable calls leaves
        // the last result and the idle state as they were.
        if (calls.isEmpty())
            return;
        m_generator = std::make_unique<callsigns::Generator>(calls, seed);
    } else {
        callsigns::GeneratorOptions options;
        options.seed = seed;
        if (m_chinaFirst->isChecked())
            options.chinaShare = callsigns::kPreferredChinaShare;
        m_generator = std::make_unique<callsigns::Generator>(callsigns::PrefixTable::builtIn(), options);
    }
    // From here on running() is true. The ladder must exist before updateControls() locks the
    // settings and before keyCurrentCall() asks it for the speed.
    m_ladder.emplace(ladderSettings());
    m_startedAt = QDateTime::currentDateTimeUtc();
    // The clock starts before the start delay, so the stored duration includes that wait.
    m_clock.start();
    m_answer->clear();
    m_lastCall->clear();
    m_score->setText(QStringLiteral("—"));
    m_runSummary->clear();
    m_status->setText(tr("听呼号，抄在框里按 Enter；F6 重听（不计分）；Esc 停止。"));
    updateControls();
    m_answer->setFocus();
    m_call.clear();
    nextCall();
    // Multiplied before the cast, so fractions survive: 0.5 s becomes 500 ms, where casting first
    // would give 0. The default of 2 s gives 2000 ms.
    keyCurrentCall(qint64(m_context.settings().startDelaySeconds * 1000));
}

void LadderPage::nextCall()
{
    // The same call twice in a row would read as a repeat.
    QString call = m_generator->next().call;
    // The redraws are limited because a list with a single call can yield nothing else. After one
    // draw and five more the same call is accepted, and the page does not hang.
    for (int tries = 0; call == m_call && tries < 5; ++tries)
        call = m_generator->next().call;
    m_call = call;
}

void LadderPage::keyCurrentCall(qint64 delayMs)
{
    // The speed is read anew for each keying, so the answer just scored already takes effect here.
    // Both parts of Speed get the ladder's figure; the page does not read characterWpm or
    // effectiveWpm from the training settings.
    const double wpm = m_ladder->speed();
    m_plan = morse::planTokens(morse::tokenize(m_call), morse::Speed{wpm, wpm});
    m_sound->play(m_plan, trainingTone(m_context.settings()), delayMs);
    updateFigures();
}

void LadderPage::submit()
{
    if (!running())
        return;
    // Enter may come before the call has ended; the rest of it is cut off so that it does not run
    // into the next one.
    m_sound->stop();
    // The text is read before the box is cleared. An empty box is submitted like any other answer,
    // so a call that was not caught can be passed over with Enter.
    const ladder::CallResult r = m_ladder->submit(m_call, m_answer->text());
    m_answer->clear();
    m_lastCall->setText(comparisonHtml(r));
    // This must be asked before another call is drawn. finishRun() drops the ladder, so going on
    // after it would make keyCurrentCall() use an empty optional.
    if (m_ladder->finished()) {
        finishRun();
        return;
    }
    nextCall();
    keyCurrentCall(kPauseBetweenCallsMs);
}

void LadderPage::repeatCall()
{
    if (!running())
        return;
    // Marked before keying, because keyCurrentCall() ends by refreshing the figures, and these
    // show the note about a repeat. The call itself and the learner's half-typed answer stay as
    // they are, and the call is still scored by the next submit().
    m_ladder->repeat();
    keyCurrentCall(0);
    m_answer->setFocus();
}

void LadderPage::stop()
{
    if (!running())
        return;
    m_sound->stop();
    // Dropping the ladder is what ends the run, as running() looks at nothing else. It must happen
    // before updateControls(), or the settings would stay locked and the start button disabled.
    m_ladder.reset();
    m_call.clear();
    m_plan = {};
    m_status->setText(tr("已停止，本轮不计分。按 Enter 重新开始。"));
    updateControls();
}

void LadderPage::finishRun()
{
    // A reference into m_ladder, so everything needed from the run has to be read before the reset
    // further down.
    const ladder::Ladder &l = *m_ladder;
    ladder::LadderRun run;
    run.startedAt = m_startedAt;
    run.durationMs = m_clock.elapsed();
    run.frequencyHz = m_context.settings().frequencyHz;
    run.settings = l.settings();
    run.calls = l.results();
    // A failed save does not take the result from the learner: score and summary are shown either
    // way. What changes is the status text, and exerciseStored is not emitted, since there is
    // nothing new in the database to show.
    const bool stored = ladder::saveRun(m_context.database(), run).has_value();
    if (stored)
        emit m_context.exerciseStored(ladder::kLadderKind);
    m_score->setText(QString::number(l.score()));
    m_runSummary->setText(tr("最高速度 %1 WPM\n答对 %2 / %3 · 用时 %4")
                              .arg(l.topSpeed() > 0 ? wpmText(l.topSpeed()) : QStringLiteral("—"))
                              .arg(l.callsRight())
                              .arg(l.callsDone())
                              .arg(clockText(run.durationMs)));
    m_status->setText(stored ? tr("本轮结束，已记入“我的进度”。按 Enter 再来一轮。")
                             : tr("本轮结束（没有记入进度）。按 Enter 再来一轮。"));
    // The reset comes before updateControls(), which unlocks the page, and after the last use of
    // `l`. The best list is read again after saving, so a new record appears at once.
    m_ladder.reset();
    m_call.clear();
    m_plan = {};
    refreshBestList();
    updateControls();
}

void LadderPage::refreshBestList()
{
    const QList<ladder::RunSummary> best = ladder::bestRuns(m_context.database(), kBestListLength);
    // The row count follows the result, so an empty database gives an empty table. Old items need
    // no clearing: setItem() deletes the one it replaces.
    m_best->setRowCount(int(best.size()));
    for (int i = 0; i < best.size(); ++i) {
        const ladder::RunSummary &r = best.at(i);
        // The order must match the header labels set in buildControls(). Runs are started in UTC
        // and shown in local time; a top speed of 0 is shown as a dash.
        const QStringList texts{
            r.startedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), QString::number(r.score),
            r.topWpm > 0 ? wpmText(r.topWpm) + QStringLiteral(" WPM") : QStringLiteral("—"),
            QStringLiteral("%1 / %2").arg(r.callsRight).arg(r.callsTotal)};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts.at(c));
            item->setTextAlignment(Qt::AlignCenter);
            m_best->setItem(i, c, item);
        }
    }
}

void LadderPage::chooseOwnList()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("选择呼号表（每行一个呼号）"),
                                                      m_context.store().value(kOwnListKey).toString(),
                                                      tr("文本文件 (*.txt);;所有文件 (*)"));
    // Cancelling gives an empty path and keeps the earlier choice.
    if (path.isEmpty())
        return;
    // Just the path is remembered. start() loads the file for each run, so changes made to the
    // list count from the next run on.
    m_context.store().setValue(kOwnListKey, path);
    updateControls();
}

QString LadderPage::comparisonHtml(const ladder::CallResult &r)
{
    const QString wrong = trainingColor(TrainingColor::Wrong).name();
    const QString extra = trainingColor(TrainingColor::Extra).name();
    const QString muted = trainingColor(TrainingColor::Muted).name();
    QString sentRow, copiedRow;
    // Each step adds one cell to both rows, which keeps the signs in their columns. For BG4ABC
    // copied as BG4AC, the missed B gets a "_" below it and the C still stands under the C. An
    // extra sign gets a blank above it for the same reason.
    for (const training::AlignedSign &a : r.alignment) {
        const QString sent = training::displaySign(a.sent);
        const QString copied = training::displaySign(a.copied);
        switch (a.kind) {
        case training::AlignKind::Match:
            sentRow += cell(sent, {});
            copiedRow += cell(copied, {});
            break;
        case training::AlignKind::Wrong:
            sentRow += cell(sent, {});
            copiedRow += cell(copied, wrong);
            break;
        case training::AlignKind::Missed:
            sentRow += cell(sent, {});
            copiedRow += cell(QStringLiteral("_"), muted);
            break;
        case training::AlignKind::Extra:
            sentRow += cell(QStringLiteral(" "), {});
            copiedRow += cell(copied, extra);
            break;
        }
    }
    const QString verdict = r.right
        ? tr("<span style=\"color:%1\">✓ 对</span>").arg(trainingColor(TrainingColor::MeadowDark).name())
        : tr("<span style=\"color:%1\">✗ 错 %2 处</span>").arg(wrong).arg(r.distance);
    // A repeated call shows 0 points here whatever r.points holds.
    const QString points = r.repeated ? tr("重听，0 分") : tr("%1 分").arg(r.points);
    // All five texts go in with one arg() call, which fills the markers in a single pass and does
    // not search the inserted text for more of them. The copied row comes last because the verdict
    // cell spans both rows and belongs to the first.
    return tr("<table cellspacing=\"0\" cellpadding=\"1\"><tr><td style=\"font-size:10pt\">发&nbsp;</td>%1"
              "<td rowspan=\"2\" style=\"font-size:11pt\">&nbsp;&nbsp;%2 · %3 · %4 WPM</td></tr>"
              "<tr><td style=\"font-size:10pt\">抄&nbsp;</td>%5</tr></table>")
        .arg(sentRow, verdict, points, wpmText(r.wpm), copiedRow);
}

bool LadderPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_answer && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        // One key does both jobs, depending on whether a run is going on. Returning true keeps the
        // key from the line edit; F6 and Esc are swallowed even when no run is on, where their
        // methods do nothing.
        case Qt::Key_Enter: running() ? submit() : start(); return true;
        case Qt::Key_F6: repeatCall(); return true;
        case Qt::Key_Escape: stop(); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QChart *ladderScoreChart(training::ProgressDatabase &db)
{
    const QList<ladder::RunSummary> runs = ladder::allRuns(db);
    // A free function has no tr() of its own. The context is given as the full name of the page's
    // class, so these texts are looked up beside the page's own.
    QChart *chart =
        newTrainingChart(QCoreApplication::translate("vantrel::ui::LadderPage", "呼号练习：每轮得分"));
    auto *scores = new QLineSeries;
    scores->setName(QCoreApplication::translate("vantrel::ui::LadderPage", "得分"));
    scores->setPen(QPen(trainingColor(TrainingColor::Sky).darker(130), 2));
    // The points are marked while there are fewer than 60 runs; beyond that they would merge into
    // a thick band.
    scores->setPointsVisible(runs.size() < 60);
    int highest = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        scores->append(double(i + 1), runs.at(i).score);
        highest = std::max(highest, runs.at(i).score);
    }
    chart->addSeries(scores);
    // With no runs yet the axis still spans one place, 0.5 to 1.5, instead of having no width. The
    // half on either side keeps the first and last points off the edges.
    const double last = std::max<double>(1, double(runs.size()));
    auto *x = newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::LadderPage", "第几轮"), 0.5,
                                   last + 0.5);
    x->setTickType(QValueAxis::TicksDynamic);
    // Keeps the ticks at whole run numbers and to about eight: 20 runs give ceil(2.5) = 3, so with
    // the anchor at 1 they fall on 1, 4, 7 and so on up to 19. Up to 8 runs each one has its tick.
    x->setTickInterval(std::max(1.0, std::ceil(last / 8)));
    x->setTickAnchor(1);
    // Room above the best run, in round hundreds.
    auto *y = newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::LadderPage", "得分"), 0,
                                   std::max(100.0, std::ceil(highest * 1.1 / 100) * 100));
    y->applyNiceNumbers(); // ticks at round scores
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Series and axes must both belong to the chart before they can be attached, so these calls
    // come last. Without them the line would not follow the scales drawn beside it.
    scores->attachAxis(x);
    scores->attachAxis(y);
    return chart;
}

} // namespace vantrel::ui
