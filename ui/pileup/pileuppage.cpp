// SPDX-License-Identifier: GPL-3.0-or-later
#include "pileup/pileuppage.h"

#include "alphabet.h"
#include "pileupprogress.h"
#include "plantones.h"
#include "soundengine.h"
#include "timing.h"
#include "trainingcommon/accessibility.h"
#include "trainingcommon/trainingchart.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingstyle.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPen>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>
#include <utility>

namespace vantrel::ui {

namespace {

// Runs a simulated pileup: the learner types calls and exchanges, sends Morse messages, hears
// stations answer, and gets the log checked at the end. A message goes from a key or the Enter key
// to send(), which keys it through Sound, tells the Pileup when it begins and ends, and keys the
// answers the Pileup returns. Times passed between the two are milliseconds on the sound engine's
// run, so answers fall where the learner hears the message end. start() must build the Pileup and
// begin the sound before anything is sent; finish() stops the sound, checks and stores the log,
// then drops the Pileup. A separate function charts the stored runs.
constexpr int kLearnerPitchHz = 600;
// The learner's own signal is the strongest on the band.
constexpr double kLearnerLevel = 1.0;
// Between two of the learner's messages sent one after the other.
constexpr qint64 kMessageGapSamples = sound::msToSamples(150);

// Indexed by key number less one, so F3 is entry 2. The macro marks a label for translation
// without translating it here; the constructor calls tr() when it makes the buttons, so the
// context named in the macro has to match the class.
const char *const kFunctionLabels[8] = {"F1 CQ",
                                        QT_TRANSLATE_NOOP("vantrel::ui::PileupPage", "F2 交换"),
                                        "F3 TU",
                                        QT_TRANSLATE_NOOP("vantrel::ui::PileupPage", "F4 我的呼号"),
                                        QT_TRANSLATE_NOOP("vantrel::ui::PileupPage", "F5 对方呼号"),
                                        QT_TRANSLATE_NOOP("vantrel::ui::PileupPage", "F6 重发"),
                                        "F7 ?",
                                        "F8 AGN"};

// Turns text into a playable piece: lower case, then tokens, then a keying plan, then tones. The
// learner, the callers and the QRM station share this path, and the one rate fills both members of
// Speed.
sound::TonePiece keyedText(const QString &text, double wpm)
{
    const morse::KeyingPlan plan = morse::planTokens(morse::tokenize(text.toLower()), morse::Speed{wpm, wpm});
    return practice::planPiece(plan);
}

// The positions in wrong count characters of the plain text, so each character is escaped on its
// own after its index is known. With "K1A" and a wrong list of 2, "K1" stays plain and "A" turns
// red and bold. A position past the end marks nothing, and empty text gives a space that keeps its
// cell.
QString markedText(const QString &text, const QList<int> &wrong)
{
    QString html;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString c = QString(text.at(i)).toHtmlEscaped();
        html += wrong.contains(int(i))
            ? QStringLiteral("<span style=\"color:#c62828;\"><b>%1</b></span>").arg(c)
            : c;
    }
    return html.isEmpty() ? QStringLiteral("&nbsp;") : html;
}

} // namespace

// The band as this page plays it: the learner's messages on a voice of their
// own (so that Esc can silence them without touching the band), a voice per
// caller, and another station calling CQ nearby when QRM is on.
struct PileupPage::Sound {
    // Held by reference: it may be the application's shared engine, so it is stopped at the end of
    // a run but not owned.
    sound::SoundEngine &engine;
    int learnerVoice = -1;
    // Negative while there is no such station, either because QRM is off or because the engine
    // gave no voice.
    int qrmVoice = -1;
    qint64 learnerFree = 0; // run samples: where the learner's next message may start
    QMap<int, int> voices; // caller id -> voice
    // Repeats the nearby CQ during a run with QRM; the page's constructor connects it to keyQrm().
    QTimer qrmTimer;
    QString qrmCall;
    // The run's seed. The other stations' seeds are derived from it, so a repeated run gives them
    // the same ones.
    quint64 seed = 1;

    explicit Sound(sound::SoundEngine &e) : engine(e) {}

    // Opens the run and the band first, then adds the stations. Callers get their voices later,
    // when they first transmit.
    void begin(const sound::BandSettings &band, bool qrm, const QString &otherCall)
    {
        engine.beginRun(sound::toneAt(kLearnerPitchHz), sound::SoundEngine::RunKind::Keying);
        engine.setBand(band);
        seed = band.seed;
        // Forgets the previous run's callers, so that an id that occurs again gets a fresh voice
        // instead of an old number.
        voices.clear();
        learnerFree = 0;
        learnerVoice = engine.addStation(sound::StationSettings{kLearnerPitchHz, kLearnerLevel, false, seed});
        qrmVoice = -1;
        if (qrm) {
            qrmCall = otherCall;
            // 250 Hz above the learner, so at 850 Hz, at about a third of the learner's level and
            // with fading on. The seed is moved by 77 to differ from the learner's.
            qrmVoice =
                engine.addStation(sound::StationSettings{kLearnerPitchHz + 250, 0.35, true, seed + 77});
            // The timer first fires after nine seconds, so the first CQ is keyed by hand just
            // below.
            qrmTimer.start(9000);
            keyQrm();
        }
    }
    // Does nothing without a QRM voice. The CQ goes out at a fixed 22 WPM, whatever speed the
    // learner has set.
    void keyQrm()
    {
        if (qrmVoice >= 0)
            engine.keyStation(qrmVoice, keyedText(QStringLiteral("CQ CQ DE %1 %1 K").arg(qrmCall), 22), 0);
    }
    // Where on the run (ms) the message begins and ends.
    std::pair<qint64, qint64> sendLearner(const QString &text, double wpm)
    {
        const sound::TonePiece piece = keyedText(text, wpm);
        // The engine is asked for the earliest free place and returns the start it really used;
        // what follows must count from that value, not from the one asked for.
        const qint64 start = engine.keyStation(learnerVoice, piece, learnerFree);
        // Keeps quickly sent messages in a queue. One that starts at 1000 ms and lasts 2000 ms
        // ends at 3000 ms, so the next one asks for 3150 ms.
        learnerFree = start + piece.end() + kMessageGapSamples;
        return {start / sound::kSamplesPerMs, (start + piece.end()) / sound::kSamplesPerMs};
    }
    // Drops the learner's voice with what is still queued on it and puts an identical one in its
    // place. The queue is gone with it, so the next message need not wait for the old end.
    void silenceLearner()
    {
        engine.removeStation(learnerVoice);
        learnerVoice = engine.addStation(sound::StationSettings{kLearnerPitchHz, kLearnerLevel, false, seed});
        learnerFree = 0;
    }
    // A caller gets a voice at its first transmission and keeps it for later ones, with the pitch
    // as an offset from the learner's 600 Hz. The start time is on the run's own clock, in
    // milliseconds, and is converted to samples here.
    void keyCaller(const pileup::Caller &c, const pileup::Transmission &t)
    {
        if (!voices.contains(c.id)) {
            // The seed joins the run and the caller: seed 3 and caller 2 give 3002. The same run
            // seed therefore gives the same caller the same seed.
            const int voice = engine.addStation(sound::StationSettings{
                kLearnerPitchHz + c.pitchOffsetHz, c.strength, c.fading, seed * 1000 + quint64(c.id)});
            // With no voice to be had, this transmission is dropped. Nothing is entered in the
            // map, so the caller's next transmission tries again.
            if (voice < 0)
                return;
            voices.insert(c.id, voice);
        }
        engine.keyStation(voices.value(c.id), keyedText(t.text, c.wpm), sound::msToSamples(t.startMs));
    }
    // Voices of callers no longer on the air go back to the pool, once
    // they have had time to finish what they were sending.
    void release(const pileup::Pileup &p)
    {
        // Erasing yields the next iterator, so the loop steps forward itself only for callers that
        // stay.
        for (auto it = voices.begin(); it != voices.end();) {
            const bool onAir = std::any_of(p.callers().begin(), p.callers().end(),
                                           [&](const pileup::Caller &c) { return c.id == it.key(); });
            if (onAir) {
                ++it;
                continue;
            }
            const int voice = it.value();
            // The delay lets the last message play out. The timer object is the context, so a
            // pending removal is dropped when this Sound is destroyed and does not run on a dead
            // object.
            QTimer::singleShot(8000, &qrmTimer, [this, voice] { engine.removeStation(voice); });
            it = voices.erase(it);
        }
    }
    // The timer goes first, so that no further CQ is keyed on a stopped engine.
    void end()
    {
        qrmTimer.stop();
        engine.stop();
    }
};

QString PileupPage::exerciseKind()
{
    return pileup::kPileupKind;
}

// Builds the settings rows, the keys, the entry fields and the two stacked logs, then loads the
// settings, and connects the settings' signals last. Without an engine passed in, the page plays
// on the shared one.
PileupPage::PileupPage(TrainingContext &context, QWidget *parent, sound::SoundEngine *engine)
    : QWidget(parent), m_context(context),
      m_sound(std::make_unique<Sound>(engine ? *engine : sound::SoundEngine::instance()))
{
    setObjectName(QStringLiteral("pileupPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);

    // What will be practised.
    auto *settings = new QGridLayout;
    settings->setHorizontalSpacing(10);
    settings->setVerticalSpacing(6);
    const auto label = [this](const QString &text) { return new QLabel(text, this); };
    m_activityBox = new QComboBox(this);
    m_activityBox->setObjectName(QStringLiteral("pileupActivity"));
    // The stable key is kept beside the shown name. Settings are saved and read by that key, so
    // neither a translation nor a new order of the list changes what was stored.
    for (pileup::Activity a : pileup::allActivities())
        m_activityBox->addItem(pileup::activityName(a), pileup::activityKey(a));
    m_levelBox = new QSpinBox(this);
    m_levelBox->setObjectName(QStringLiteral("pileupLevel"));
    m_levelBox->setRange(1, 5);
    m_callersBox = new QSpinBox(this);
    m_callersBox->setObjectName(QStringLiteral("pileupCallers"));
    m_callersBox->setRange(1, 8);
    m_speedBox = new QSpinBox(this);
    m_speedBox->setObjectName(QStringLiteral("pileupSpeed"));
    m_speedBox->setRange(10, 45);
    m_speedBox->setSuffix(QStringLiteral(" WPM"));
    m_noiseBox = new QCheckBox(tr("噪声"), this);
    m_noiseBox->setObjectName(QStringLiteral("pileupNoise"));
    m_snrBox = new QSpinBox(this);
    m_snrBox->setObjectName(QStringLiteral("pileupSnr"));
    m_snrBox->setRange(-10, 40);
    m_snrBox->setSuffix(QStringLiteral(" dB"));
    m_qrnBox = new QCheckBox(tr("天电 QRN"), this);
    m_qrnBox->setObjectName(QStringLiteral("pileupQrn"));
    m_qsbBox = new QCheckBox(tr("衰落 QSB"), this);
    m_qsbBox->setObjectName(QStringLiteral("pileupQsb"));
    m_qrmBox = new QCheckBox(tr("邻台 QRM"), this);
    m_qrmBox->setObjectName(QStringLiteral("pileupQrm"));
    m_flutterBox = new QCheckBox(tr("颤动"), this);
    m_flutterBox->setObjectName(QStringLiteral("pileupFlutter"));
    m_myCallEdit = new QLineEdit(this);
    m_myCallEdit->setObjectName(QStringLiteral("pileupMyCall"));
    m_myCallEdit->setMaxLength(12);
    settings->addWidget(label(tr("活动")), 0, 0);
    settings->addWidget(m_activityBox, 0, 1, 1, 3);
    settings->addWidget(label(tr("我的呼号")), 0, 4);
    settings->addWidget(m_myCallEdit, 0, 5);
    settings->addWidget(label(tr("活跃程度")), 1, 0);
    settings->addWidget(m_levelBox, 1, 1);
    settings->addWidget(label(tr("呼叫台数")), 1, 2);
    settings->addWidget(m_callersBox, 1, 3);
    settings->addWidget(label(tr("速度")), 1, 4);
    settings->addWidget(m_speedBox, 1, 5);
    auto *band = new QHBoxLayout;
    band->addWidget(m_noiseBox);
    band->addWidget(m_snrBox);
    for (QCheckBox *b : {m_qrnBox, m_qsbBox, m_qrmBox, m_flutterBox})
        band->addWidget(b);
    band->addStretch(1);
    settings->addWidget(label(tr("波段")), 2, 0);
    settings->addLayout(band, 2, 1, 1, 5);
    layout->addLayout(settings);
    // The call sits at the end of the first row but is made last.
    tabInLayoutOrder(settings);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("pileupSummary"));
    m_summary->setWordWrap(true);
    m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Muted).name()));
    layout->addWidget(m_summary);

    // The working area: function keys, the fields, the log.
    auto *keys = new QHBoxLayout;
    keys->setSpacing(4);
    for (int k = 1; k <= 8; ++k) {
        auto *b = new QPushButton(tr(kFunctionLabels[k - 1]), this);
        b->setObjectName(QStringLiteral("pileupF%1").arg(k));
        // A click on a key must not take the cursor out of the field the learner is typing in.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, k] { sendFunctionKey(k); });
        keys->addWidget(b);
        // Qt numbers the function keys consecutively, so k = 3 gives F3.
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F1 + (k - 1)), this);
        // The key works while the focus is on the page or a widget inside it, which leaves it free
        // for other parts of the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, k] { sendFunctionKey(k); });
    }
    layout->addLayout(keys);

    auto *fields = new QHBoxLayout;
    const QFont typed = copyFont(18);
    m_callEdit = new QLineEdit(this);
    m_callEdit->setObjectName(QStringLiteral("pileupCall"));
    m_rstEdit = new QLineEdit(QStringLiteral("599"), this);
    m_rstEdit->setObjectName(QStringLiteral("pileupRst"));
    m_rstEdit->setMaximumWidth(80);
    m_exchangeEdit = new QLineEdit(this);
    m_exchangeEdit->setObjectName(QStringLiteral("pileupExchange"));
    for (QLineEdit *e : {m_callEdit, m_rstEdit, m_exchangeEdit}) {
        e->setFont(typed);
        // Enter acts alike in the three fields: what is sent depends on what they hold, not on
        // where the cursor is.
        connect(e, &QLineEdit::returnPressed, this, &PileupPage::sendWhatFits);
    }
    m_startButton = new QPushButton(tr("开始 (Enter)"), this);
    m_startButton->setObjectName(QStringLiteral("pileupStart"));
    m_finishButton = new QPushButton(tr("结束并核对"), this);
    m_finishButton->setObjectName(QStringLiteral("pileupFinish"));
    // The button only opens the run; nothing is sent until a key or Enter is pressed. Enter with
    // an empty call field opens the run and calls CQ at once.
    connect(m_startButton, &QPushButton::clicked, this, &PileupPage::start);
    connect(m_finishButton, &QPushButton::clicked, this, &PileupPage::finish);
    fields->addWidget(label(tr("呼号")));
    fields->addWidget(m_callEdit, 3);
    fields->addWidget(label(QStringLiteral("RST")));
    fields->addWidget(m_rstEdit, 1);
    fields->addWidget(label(tr("交换")));
    fields->addWidget(m_exchangeEdit, 3);
    fields->addWidget(m_startButton);
    fields->addWidget(m_finishButton);
    layout->addLayout(fields);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &PileupPage::stopSending);

    m_sentLabel = new QLabel(this);
    m_sentLabel->setObjectName(QStringLiteral("pileupSent"));
    m_sentLabel->setFont(copyFont(14));
    layout->addWidget(m_sentLabel);

    m_logTable = new QTableWidget(0, 5, this);
    m_logTable->setObjectName(QStringLiteral("pileupLog"));
    m_logTable->setHorizontalHeaderLabels(
        {tr("序号"), tr("时间"), tr("呼号"), QStringLiteral("RST"), tr("交换")});
    m_logTable->horizontalHeader()->setStretchLastSection(true);
    m_logTable->verticalHeader()->hide();
    m_logTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_logTable->setFocusPolicy(Qt::NoFocus);
    m_logTable->setFont(copyFont(14));
    m_logTable->setMinimumHeight(130);

    // The verified log lists every logged QSO again, so after a run it takes
    // the live log's place instead of sitting below it, where a long run's
    // result would start below the bottom of the window.
    m_resultLabel = new QLabel;
    m_resultLabel->setObjectName(QStringLiteral("pileupResult"));
    // showReport() sets HTML here, so text from the log has to be escaped before it reaches this
    // label.
    m_resultLabel->setTextFormat(Qt::RichText);
    m_resultLabel->setWordWrap(true);
    m_resultLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_resultLabel->setFont(copyFont(14));
    m_resultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *resultScroll = new QScrollArea;
    resultScroll->setObjectName(QStringLiteral("pileupResultArea"));
    resultScroll->setWidgetResizable(true);
    resultScroll->setFrameShape(QFrame::NoFrame);
    resultScroll->setWidget(m_resultLabel);
    // Page 0 is the live log and page 1 the checked result. showReport() selects the result by its
    // index, so the order of adding matters.
    m_logStack = new QStackedWidget(this);
    m_logStack->addWidget(m_logTable);
    m_logStack->addWidget(resultScroll);
    layout->addWidget(m_logStack, 1);

    // Must come before the connections below. Otherwise loading the level would set the number of
    // callers from it, and updates would run on half-loaded settings.
    loadSettings();
    // A new level proposes a number of callers, which the learner may then change by hand.
    // Changing the activity alone leaves that number as it is.
    connect(m_levelBox, &QSpinBox::valueChanged, this, [this](int level) {
        const auto activity = pileup::activityFromKey(m_activityBox->currentData().toString());
        m_callersBox->setValue(pileup::callersForLevel(activity.value_or(pileup::Activity::Contest), level));
    });
    for (QSpinBox *b : {m_levelBox, m_callersBox, m_speedBox, m_snrBox})
        connect(b, &QSpinBox::valueChanged, this, &PileupPage::updateSummary);
    for (QCheckBox *b : {m_noiseBox, m_qrnBox, m_qsbBox, m_qrmBox, m_flutterBox})
        connect(b, &QCheckBox::toggled, this, &PileupPage::updateSummary);
    connect(m_activityBox, &QComboBox::currentIndexChanged, this, &PileupPage::updateSummary);
    connect(m_myCallEdit, &QLineEdit::textChanged, this, &PileupPage::updateSummary);
    connect(&m_sound->qrmTimer, &QTimer::timeout, this, [this] { m_sound->keyQrm(); });
    // The settings were loaded before their signals were connected, so the first summary has to be
    // asked for.
    updateSummary();
    m_finishButton->setEnabled(false);
    // The call is where the learner types while the page is shown.
    setFocusProxy(m_callEdit);
}

// The engine can outlive the page, so a run still going is silenced here. It is neither checked
// nor stored.
PileupPage::~PileupPage()
{
    if (running())
        m_sound->end();
}

// The widgets hold stored numbers within their ranges: a stored speed of 60 WPM becomes 45, and an
// unreadable one, read as 0, becomes 10.
void PileupPage::loadSettings()
{
    QSettings &s = m_context.store();
    const int index =
        m_activityBox->findData(s.value(QStringLiteral("pileup/activity"), QStringLiteral("contest")));
    // A key that is no longer known is found at -1, and the first activity is taken instead.
    m_activityBox->setCurrentIndex(std::max(0, index));
    m_levelBox->setValue(s.value(QStringLiteral("pileup/level"), 3).toInt());
    m_callersBox->setValue(s.value(QStringLiteral("pileup/callers"), 3).toInt());
    m_speedBox->setValue(s.value(QStringLiteral("pileup/wpm"), 25).toInt());
    m_noiseBox->setChecked(s.value(QStringLiteral("pileup/noise"), true).toBool());
    m_snrBox->setValue(s.value(QStringLiteral("pileup/snrDb"), 15).toInt());
    m_qrnBox->setChecked(s.value(QStringLiteral("pileup/qrn"), false).toBool());
    m_qsbBox->setChecked(s.value(QStringLiteral("pileup/qsb"), false).toBool());
    m_qrmBox->setChecked(s.value(QStringLiteral("pileup/qrm"), false).toBool());
    m_flutterBox->setChecked(s.value(QStringLiteral("pileup/flutter"), false).toBool());
    m_myCallEdit->setText(s.value(QStringLiteral("pileup/myCall"), QStringLiteral("BG1ABC")).toString());
}

// Called when a run starts, so the settings of the last run started are the ones kept. The fixed
// seed is read elsewhere and deliberately left out of what is written here.
void PileupPage::saveSettings() const
{
    QSettings &s = m_context.store();
    s.setValue(QStringLiteral("pileup/activity"), m_activityBox->currentData());
    s.setValue(QStringLiteral("pileup/level"), m_levelBox->value());
    s.setValue(QStringLiteral("pileup/callers"), m_callersBox->value());
    s.setValue(QStringLiteral("pileup/wpm"), m_speedBox->value());
    s.setValue(QStringLiteral("pileup/noise"), m_noiseBox->isChecked());
    s.setValue(QStringLiteral("pileup/snrDb"), m_snrBox->value());
    s.setValue(QStringLiteral("pileup/qrn"), m_qrnBox->isChecked());
    s.setValue(QStringLiteral("pileup/qsb"), m_qsbBox->isChecked());
    s.setValue(QStringLiteral("pileup/qrm"), m_qrmBox->isChecked());
    s.setValue(QStringLiteral("pileup/flutter"), m_flutterBox->isChecked());
    s.setValue(QStringLiteral("pileup/myCall"), m_myCallEdit->text());
}

// Gathers what the Pileup needs from the widgets. The level is not passed on: it acts only through
// the number of callers it proposes.
pileup::PileupSettings PileupPage::pileupSettings() const
{
    pileup::PileupSettings s;
    s.activity =
        pileup::activityFromKey(m_activityBox->currentData().toString()).value_or(pileup::Activity::Contest);
    s.callers = m_callersBox->value();
    s.wpm = m_speedBox->value();
    const QString my = m_myCallEdit->text().trimmed().toUpper();
    // A blank call leaves the default of PileupSettings in place.
    if (!my.isEmpty())
        s.myCall = my;
    s.fading = m_qsbBox->isChecked();
    // A seed of one's own in the settings gives the same pileup again
    // (a run to repeat, or to show); otherwise every run is new.
    const qulonglong seed = m_context.store().value(QStringLiteral("pileup/seed"), 0).toULongLong();
    // Zero means no fixed seed, which is also what a missing or unreadable value gives; the clock
    // in milliseconds then serves.
    s.seed = seed != 0 ? seed : quint64(QDateTime::currentMSecsSinceEpoch());
    return s;
}

// Besides writing the summary, this decides whether the noise level can be edited, so it has to
// run whenever the noise box changes or the settings are unlocked.
void PileupPage::updateSummary()
{
    m_snrBox->setEnabled(m_noiseBox->isChecked());
    const double wpm = m_speedBox->value();
    QStringList band;
    if (m_noiseBox->isChecked())
        band << tr("噪声 %1 dB").arg(m_snrBox->value());
    for (QCheckBox *b : {m_qrnBox, m_qsbBox, m_qrmBox, m_flutterBox})
        if (b->isChecked())
            band << b->text();
    m_summary->setText(tr("%1 · 最多 %2 个电台同时呼叫 · 对方速度 %3 WPM（约 %4 字/分）上下 25% · %5 · "
                          "F1–F8 发送存好的报文，Enter 发送此刻该发的，Esc 停止发送")
                           .arg(m_activityBox->currentText())
                           .arg(m_callersBox->value())
                           .arg(wpm)
                           .arg(morse::charactersPerMinute(wpm))
                           .arg(band.isEmpty() ? tr("安静的波段") : band.join(tr("、"))));
}

// Counts the sound played rather than the wall clock, so log times and the run's length follow
// what the learner has heard.
qint64 PileupPage::nowMs() const
{
    return m_sound->engine.playedSamples() / sound::kSamplesPerMs;
}

// Does nothing during a run. The former log, report and last message are cleared first, and the
// live log takes the result's place again.
void PileupPage::start()
{
    if (running())
        return;
    saveSettings();
    m_pileup = std::make_unique<pileup::Pileup>(pileupSettings(), pileup::CallSource{});
    m_log.clear();
    m_report.reset();
    m_lastMessage.reset();
    m_lastText.clear();
    m_logTable->setRowCount(0);
    m_resultLabel->clear();
    m_logStack->setCurrentWidget(m_logTable);
    sound::BandSettings band;
    if (m_noiseBox->isChecked())
        band.noiseSnrDb = m_snrBox->value();
    band.staticCrashes = m_qrnBox->isChecked();
    band.flutter = m_flutterBox->isChecked();
    // The band takes the seed the Pileup was given, so a fixed seed repeats the callers and the
    // band together.
    band.seed = m_pileup->settings().seed;
    // The nearby station's call is the first from a generator of its own, seeded from the run, so
    // it too comes back with a fixed seed.
    m_sound->begin(band, m_qrmBox->isChecked(), pileup::generatedCalls(band.seed + 5)());
    m_startedAt = QDateTime::currentDateTimeUtc();
    // Read once the sound run has begun; log times and the duration are differences from this
    // value.
    m_startedMs = nowMs();
    m_startButton->setEnabled(false);
    m_finishButton->setEnabled(true);
    // The Pileup and the band have already taken their values from these widgets and are not
    // updated during a run, so the widgets are locked until finish().
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_activityBox, m_levelBox, m_callersBox, m_speedBox, m_noiseBox,
                                          m_snrBox, m_qrnBox, m_qsbBox, m_qrmBox, m_flutterBox, m_myCallEdit})
        w->setEnabled(false);
    m_callEdit->clear();
    m_exchangeEdit->clear();
    m_callEdit->setFocus();
}

// The one way out for the learner's messages. It opens a run if there is none, keys the text, and
// lets the Pileup decide who answers and when.
void PileupPage::send(const pileup::LearnerMessage &message)
{
    if (!running())
        start();
    const QString text = pileup::messageText(m_pileup->settings(), message, m_pileup->serial());
    // A message that comes out blank is neither keyed nor heard by the callers, and does not
    // become the last message.
    if (text.trimmed().isEmpty())
        return;
    const auto [startMs, endMs] = m_sound->sendLearner(text, m_pileup->settings().wpm);
    m_lastMessage = message;
    m_lastText = text;
    m_sentLabel->setText(tr("已发送：%1").arg(text));
    // The end is passed before the start. The answers are keyed at once with their future start
    // times, and one whose caller can no longer be found is skipped.
    for (const pileup::Transmission &t : m_pileup->hear(message, endMs, startMs))
        if (const pileup::Caller *c = m_pileup->caller(t.callerId))
            m_sound->keyCaller(*c, t);
    // Comes after the answers are keyed, since hearing the message may have taken callers off the
    // air.
    m_sound->release(*m_pileup);
}

// These keys send and nothing more: F3 does not log the contact, as Enter does. F2 sends the
// exchange without the call in the field, while Enter passes the call along.
void PileupPage::sendFunctionKey(int key)
{
    using pileup::MessageKind;
    const QString call = m_callEdit->text().trimmed();
    switch (key) {
    case 1: send({MessageKind::Cq, {}}); break;
    case 2: send({MessageKind::Exchange, {}}); break;
    case 3: send({MessageKind::Tu, call}); break;
    case 4: send({MessageKind::MyCall, {}}); break;
    case 5: send({MessageKind::HisCall, call}); break;
    case 6:
        if (m_lastMessage)
            send(*m_lastMessage);
        break;
    case 7: send({MessageKind::Query, {}}); break;
    case 8: send({MessageKind::Agn, {}}); break;
    default: break;
    }
}

// Picks the next step of a contact from the fields. An empty call field gives CQ; with "K1ABC" and
// no exchange, the exchange is sent and the cursor moves on; with both filled, TU is sent and the
// contact logged.
void PileupPage::sendWhatFits()
{
    using pileup::MessageKind;
    const QString call = m_callEdit->text().trimmed();
    if (!running() && call.isEmpty()) {
        start();
        send({MessageKind::Cq, {}});
        return;
    }
    if (call.isEmpty()) {
        send({MessageKind::Cq, {}});
    } else if (m_exchangeEdit->text().trimmed().isEmpty()) {
        send({MessageKind::Exchange, call});
        m_exchangeEdit->setFocus();
    } else {
        send({MessageKind::Tu, call});
        logQso();
    }
}

// Silences the learner only. The Pileup is not told, so answers already keyed to the message still
// come.
void PileupPage::stopSending()
{
    if (running())
        m_sound->silenceLearner();
}

// Adds the contact to the log to be checked and to the table, then readies the fields for the next
// one. Entries are trimmed and in upper case, so typing in lower case costs nothing.
void PileupPage::logQso()
{
    pileup::LogEntry e{m_callEdit->text().trimmed().toUpper(), m_rstEdit->text().trimmed().toUpper(),
                       m_exchangeEdit->text().trimmed().toUpper(), nowMs() - m_startedMs};
    m_log.push_back(e);
    const int row = m_logTable->rowCount();
    m_logTable->insertRow(row);
    // Shown as minutes and seconds: 125000 ms is 125 s, so 02:05. Minutes do not roll over into
    // hours, and from 100 on they take three digits.
    const qint64 s = e.atMs / 1000;
    const QStringList cells{
        QString::number(row + 1),
        QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0')),
        e.call, e.rst, e.exchange};
    for (int c = 0; c < cells.size(); ++c)
        m_logTable->setItem(row, c, new QTableWidgetItem(cells[c]));
    m_logTable->scrollToBottom();
    m_callEdit->clear();
    m_exchangeEdit->clear();
    m_rstEdit->setText(QStringLiteral("599"));
    m_callEdit->setFocus();
}

// Checks the log against what the callers really sent. The Pileup holds those records, so it is
// released only after the report and the stored run have been made from it.
void PileupPage::finish()
{
    if (!running())
        return;
    // Taken before the engine is stopped, and at least 1 ms, so that neither the check nor the
    // stored run gets a length of zero.
    const qint64 durationMs = std::max<qint64>(1, nowMs() - m_startedMs);
    m_sound->end();
    m_report = pileup::checkLog(m_log, m_pileup->records(), durationMs);
    // A run with nothing logged is still reported on screen but leaves no trace in the history.
    if (!m_log.empty()) {
        pileup::PileupRun run;
        run.activity = m_pileup->settings().activity;
        run.callers = m_pileup->settings().callers;
        run.wpm = m_pileup->settings().wpm;
        run.frequencyHz = kLearnerPitchHz;
        run.startedAt = m_startedAt;
        run.durationMs = durationMs;
        run.onAir = m_pileup->records();
        run.report = *m_report;
        // Listeners are told only when the run was really stored.
        if (pileup::storePileupRun(m_context.database(), run))
            emit m_context.exerciseStored(exerciseKind());
    }
    showReport();
    m_pileup.reset();
    m_startButton->setEnabled(true);
    m_finishButton->setEnabled(false);
    // The noise level is missing from this list on purpose: updateSummary() below enables it only
    // if noise is switched on.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_activityBox, m_levelBox, m_callersBox, m_speedBox, m_noiseBox,
                                          m_qrnBox, m_qsbBox, m_qrmBox, m_flutterBox, m_myCallEdit})
        w->setEnabled(true);
    updateSummary();
}

// Needs m_report to be set, as finish() does. Each logged contact becomes a row with its wrong
// characters in red beside what was really sent, or a dash where no true call is known.
void PileupPage::showReport()
{
    const pileup::LogReport &r = *m_report;
    QString html = tr("<p><b>通联 %1 次 · 核对正确 %2 次 · 每小时 %3 次</b></p>")
                       .arg(r.qsos)
                       .arg(r.good)
                       .arg(std::lround(r.ratePerHour));
    html += tr("<table cellspacing=\"0\" cellpadding=\"3\"><tr><th align=\"left\">呼号</th>"
               "<th align=\"left\">RST</th><th align=\"left\">交换</th><th align=\"left\">核对</th>"
               "<th align=\"left\">对方实际发送</th></tr>");
    for (const pileup::CheckedEntry &e : r.entries) {
        const bool good = e.verdict == pileup::Verdict::Good;
        html +=
            QStringLiteral(
                "<tr><td>%1</td><td>%2</td><td>%3</td><td style=\"color:%4;\">%5</td><td>%6</td></tr>")
                .arg(markedText(e.entry.call, e.callDifferences), markedText(e.entry.rst, e.rstDifferences),
                     markedText(e.entry.exchange, e.exchangeDifferences),
                     good ? trainingColor(TrainingColor::MeadowDark).name() : QStringLiteral("#c62828"),
                     pileup::verdictText(e.verdict),
                     e.trueCall.isEmpty() ? QStringLiteral("—")
                                          : QStringLiteral("%1 %2 %3")
                                                .arg(e.trueCall, e.trueRst, e.trueExchange)
                                                .toHtmlEscaped());
    }
    html += tr("</table><p style=\"color:#777;\">红色：与对方实际发送不同的字符。</p>");
    m_resultLabel->setText(html);
    m_logStack->setCurrentIndex(1);
}

// Plots one point per stored run, in the order the history gives them and numbered from 1. The
// chart takes over the series and the axes; the caller gets the chart.
QChart *pileupRateChart(training::ProgressDatabase &db)
{
    const QList<pileup::PileupHistoryEntry> runs = pileup::pileupHistory(db);
    QChart *chart = newTrainingChart(
        QCoreApplication::translate("vantrel::ui::PileupPage", "模拟通联：每小时正确通联数（每次练习）"));
    auto *line = new QLineSeries;
    line->setPen(QPen(trainingColor(TrainingColor::Sky).darker(130), 2));
    // Past 59 runs the markers would crowd the line, so it is drawn without them.
    line->setPointsVisible(runs.size() < 60);
    // A least top for the scale, so that an empty history or very low rates still give a usable
    // axis.
    double top = 10;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        line->append(double(i + 1), runs.at(i).ratePerHour);
        top = std::max(top, runs.at(i).ratePerHour);
    }
    // With no runs the axis still spans 0.5 to 1.5 instead of shrinking to nothing.
    const double last = std::max<double>(1, double(runs.size()));
    auto *x = newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::PileupPage", "练习次序"), 0.5,
                                   last + 0.5);
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(1);
    // Whole steps from run 1, with about eight ticks at most: 30 runs give 30 / 8 = 3.75, rounded
    // up to 4, so ticks at 1, 5, 9 and on.
    x->setTickInterval(std::max(1.0, std::ceil(last / 8)));
    // A tenth of headroom, rounded up to the next ten: a best rate of 42 gives 46.2 and so a top
    // of 50, and the least top of 10 gives 20.
    auto *y =
        newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::PileupPage", "正确通联（次/小时）"), 0,
                             std::ceil(top * 1.1 / 10) * 10);
    // The axes and the series must belong to the chart before they are attached to each other; Qt
    // refuses the attachment otherwise.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    chart->addSeries(line);
    line->attachAxis(x);
    line->attachAxis(y);
    chart->legend()->hide();
    return chart;
}

} // namespace vantrel::ui
