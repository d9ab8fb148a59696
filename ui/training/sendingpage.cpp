// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/sendingpage.h"

#include "dailyplan.h"
#include "dailystore.h"
#include "drill.h"
#include "handkeying.h"
#include "keysource.h"
#include "koch.h"
#include "progressdatabase.h"
#include "scoring.h"
#include "sendingprogress.h"
#include "soundengine.h"
#include "timing.h"
#include "training/keyingtimeline.h"
#include "trainingcommon/accessibility.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingsound.h"
#include "trainingcommon/trainingstyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSpinBox>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace vantrel::ui {

using namespace vantrel::sending;

namespace {

// The keying run stays open while the page is shown, so that a key-down
// never waits for the device to open and the first element sounds whole.
void openSidetoneRun(const training::TrainingSettings &s)
{
    sound::ToneSettings tone;
    tone.frequencyHz = s.frequencyHz;
    tone.volume = s.volume;
    sound::SoundEngine &engine = sound::SoundEngine::instance();
    engine.setToneSettings(tone);
    engine.beginRun(tone, sound::SoundEngine::RunKind::Keying);
}

// X11 gives the keysym (Control_L 0xffe3, Control_R 0xffe4) as the virtual
// key and the evdev keycode as the scan code; Windows marks the right key
// as an extended scan code; macOS has its own key codes.
bool isRightControl(const QKeyEvent *event)
{
    const quint32 vk = event->nativeVirtualKey();
    const quint32 scan = event->nativeScanCode();
    if (vk == 0xffe4 || scan == 105)
        return true;
    if (vk == 0xffe3 || scan == 37)
        return false;
#if defined(Q_OS_WIN)
    return scan == 0x11d;
#elif defined(Q_OS_MACOS)
    return vk == 0x3e;
#else
    return false;
#endif
}

QString modeName(KeyerMode mode)
{
    switch (mode) {
    case KeyerMode::Straight: return QCoreApplication::translate("vantrel::ui::SendingPage", "手键");
    case KeyerMode::IambicA: return QCoreApplication::translate("vantrel::ui::SendingPage", "自动键 A");
    case KeyerMode::IambicB: return QCoreApplication::translate("vantrel::ui::SendingPage", "自动键 B");
    }
    return {};
}

// The target with each wrong or missing sign of the reading in red.
QString comparison(const QString &expected, const QString &read)
{
    QString html = QCoreApplication::translate("vantrel::ui::SendingPage", "应发：<b>%1</b><br>你发：")
                       .arg(expected.toHtmlEscaped());
    for (qsizetype i = 0; i < std::max(expected.size(), read.size()); ++i) {
        const QString c = i < read.size() ? QString(read.at(i)).toHtmlEscaped() : QStringLiteral("_");
        if (i < expected.size() && i < read.size() && expected.at(i) == read.at(i))
            html += c;
        else
            html += QStringLiteral("<span style='color:%1'>%2</span>")
                        .arg(trainingColor(TrainingColor::Wrong).name(), c);
    }
    return html;
}

// A fault's short name, for the verdict of a lesson.
QString faultLabel(Fault fault)
{
    switch (fault) {
    case Fault::DotLong: return SendingPage::tr("点太长");
    case Fault::DotShort: return SendingPage::tr("点太短");
    case Fault::DashShort: return SendingPage::tr("划太短");
    case Fault::DashLong: return SendingPage::tr("划太长");
    case Fault::ElementGapLong: return SendingPage::tr("字符内间隔太长");
    case Fault::CharacterGapShort: return SendingPage::tr("字符间隔太短");
    case Fault::WordGapShort: return SendingPage::tr("字组间隔太短");
    case Fault::SpeedUnsteady: return SendingPage::tr("速度不稳");
    }
    return {};
}

// The settings each source is remembered by.
const QString kSourceKey = QStringLiteral("sending/keySource");
const QString kSerialPortKey = QStringLiteral("sending/serialPort");
const QString kSerialWiringKey = QStringLiteral("sending/serialWiring");
const QString kMidiPortKey = QStringLiteral("sending/midiPort");
const QString kMidiDotKey = QStringLiteral("sending/midiDotNote");
const QString kMidiDashKey = QStringLiteral("sending/midiDashNote");
const QString kSoundDeviceKey = QStringLiteral("sending/soundDevice");
const QString kSoundPitchKey = QStringLiteral("sending/soundPitch");

// The pitch box's lowest value stands for "find it": every pitch the sound
// decoder reads is above it.
constexpr int kFindPitch = 190;
// The page's own sound (an echo word, a cue) is heard by a microphone key
// too; marks that start within this of its end are its echo in the room.
constexpr double kOwnSoundMarginMs = 250;

QString portKey(keys::KeySourceKind kind)
{
    switch (kind) {
    case keys::KeySourceKind::Serial: return kSerialPortKey;
    case keys::KeySourceKind::Midi: return kMidiPortKey;
    case keys::KeySourceKind::Sound: return kSoundDeviceKey;
    case keys::KeySourceKind::Keyboard: break;
    }
    return {};
}

} // namespace

SendingPage::SendingPage(TrainingContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_sound(new TrainingSound(this))
{
    setObjectName(QStringLiteral("sendingPage"));
    // The page itself is the key: it holds the focus, as no control on it
    // may take Space or Enter for a click.
    setFocusPolicy(Qt::StrongFocus);
    m_keyer.setOutput([this](bool down, double at) { keyed(down, at); });
    m_textSource = [this](Drill drill) { return drillMaterial(drill); };
    m_sidetone = [](bool down) {
        sound::SoundEngine &engine = sound::SoundEngine::instance();
        down ? engine.keyDown() : engine.keyUp();
    };
    m_engineSidetone = true;
    m_keySources = keys::systemKeySources();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 10);
    layout->setSpacing(8);
    layout->addWidget(buildSetupBox());
    buildWorkArea(layout);
    layout->addWidget(buildResultBox(), 1);

    makeTimers();
    connectSound();
    restoreSettings();
    connectControls();
    m_decoder = Decoder(m_speedBox->value());
    updateSummary();
    refresh();
}

// What will be practised: the drill, the keyer and its speed, the key source
// and a summary line.
QGroupBox *SendingPage::buildSetupBox()
{
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("sendingSummary"));
    m_summary->setFont(chineseFont(12, true));
    m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Ink).name()));
    auto *setup = new QGroupBox(tr("练习内容"), this);
    setup->setFont(chineseFont(10.5));
    auto *setupLayout = new QVBoxLayout(setup);
    setupLayout->setSpacing(6);

    auto *settings = new QHBoxLayout;
    settings->setSpacing(6);
    m_drillBox = new QComboBox(this);
    m_drillBox->setObjectName(QStringLiteral("sendingDrill"));
    m_drillBox->addItems({tr("自由发报"), tr("照文发报"), tr("回声练习"), tr("Koch 课程")});
    m_modeBox = new QComboBox(this);
    m_modeBox->setObjectName(QStringLiteral("keyerMode"));
    m_modeBox->addItems(
        {modeName(KeyerMode::Straight), modeName(KeyerMode::IambicA), modeName(KeyerMode::IambicB)});
    m_speedBox = new QSpinBox(this);
    m_speedBox->setObjectName(QStringLiteral("keyerSpeed"));
    m_speedBox->setRange(int(kMinKeyerWpm), int(kMaxKeyerWpm));
    m_speedBox->setSuffix(QStringLiteral(" WPM"));
    m_speedCpm = caption(QString(), this);
    m_reverseBox = new QCheckBox(tr("左右键互换"), this);
    m_reverseBox->setObjectName(QStringLiteral("reversePaddles"));
    m_startButton = new QPushButton(tr("开始 (Enter)"), this);
    m_startButton->setObjectName(QStringLiteral("sendingStart"));
    m_clearButton = new QPushButton(tr("清除 (Esc)"), this);
    m_clearButton->setObjectName(QStringLiteral("sendingClear"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_drillBox, m_modeBox, m_speedBox, m_reverseBox,
                                                       m_startButton, m_clearButton}) {
        w->setFont(chineseFont(10.5));
        // Reachable with Tab for a learner without a mouse: the page's
        // filter takes Space, Enter and Esc before any control sees them,
        // so a control with the focus never turns the key into a click.
        w->setFocusPolicy(Qt::StrongFocus);
    }
    nameControl(m_drillBox, tr("练习方式"), tr("自由发报、照文发报、回声练习或 Koch 课程"));
    nameControl(m_modeBox, tr("键法"), tr("手键用空格键；自动键用左右 Ctrl 键或 [ 和 ] 键"));
    nameControl(m_speedBox, tr("自动键速度"), tr("自动键发出点划的速度，单位 WPM"));
    nameControl(m_reverseBox, tr("左右键互换"), tr("交换点键和划键"));
    nameControl(m_startButton, tr("开始或完成"), tr("快捷键 Enter"));
    nameControl(m_clearButton, tr("清除"), tr("快捷键 Esc，已评分的练习会保留"));
    settings->addWidget(caption(tr("练习"), this));
    settings->addWidget(m_drillBox);
    settings->addSpacing(8);
    settings->addWidget(caption(tr("键法"), this));
    settings->addWidget(m_modeBox);
    settings->addSpacing(8);
    settings->addWidget(caption(tr("速度"), this));
    settings->addWidget(m_speedBox);
    settings->addWidget(m_speedCpm);
    settings->addSpacing(8);
    settings->addWidget(m_reverseBox);
    settings->addStretch();
    settings->addWidget(m_startButton);
    settings->addWidget(m_clearButton);
    setupLayout->addLayout(settings);
    setupLayout->addWidget(buildSourceRow());
    setupLayout->addWidget(m_summary);
    return setup;
}

// The working area: the text to send, what was read, the key and the timeline.
void SendingPage::buildWorkArea(QVBoxLayout *layout)
{
    m_targetLabel = new QLabel(this);
    m_targetLabel->setObjectName(QStringLiteral("sendingTarget"));
    m_targetLabel->setFont(copyFont(17));
    m_targetLabel->setTextFormat(Qt::RichText);
    m_targetLabel->setWordWrap(true);
    layout->addWidget(m_targetLabel);

    auto *work = new QHBoxLayout;
    m_decodedLabel = new QLabel(this);
    m_decodedLabel->setObjectName(QStringLiteral("decodedText"));
    m_decodedLabel->setFont(copyFont(22));
    m_decodedLabel->setTextFormat(Qt::RichText);
    m_decodedLabel->setWordWrap(true);
    m_decodedLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_decodedLabel->setMinimumHeight(110);
    nameControl(m_decodedLabel, tr("解码结果"), tr("你发出的内容，每读出一个字符就会朗读"));
    m_decodedLabel->setMaximumHeight(150);
    m_decodedLabel->setStyleSheet(QStringLiteral(
        "QLabel { background: white; border: 1px solid #b8c4d0; border-radius: 3px; padding: 8px; }"));
    work->addWidget(m_decodedLabel, 1);
    auto *keyColumn = new QVBoxLayout;
    // The hint stands clear of the picture above it.
    keyColumn->setSpacing(8);
    m_keyPicture = new StraightKeyPicture(this);
    m_keyPicture->setFixedSize(170, 96);
    nameControl(m_keyPicture, tr("手键"), tr("按住鼠标左键发报，与空格键相同"));
    keyColumn->addWidget(m_keyPicture);
    auto *keyHelp = new QLabel(tr("空格或鼠标：手键\n左 Ctrl 点 · 右 Ctrl 划\n（[ 和 ] 也可）"), this);
    keyHelp->setFont(chineseFont(10));
    keyHelp->setAlignment(Qt::AlignCenter);
    keyColumn->addWidget(keyHelp);
    keyColumn->addWidget(buildSidetoneStatus());
    keyColumn->addStretch();
    work->addLayout(keyColumn);
    layout->addLayout(work);

    m_timeline = new KeyingTimeline(this);
    m_timeline->setMinimumHeight(110);
    layout->addWidget(m_timeline);
}

QGroupBox *SendingPage::buildResultBox()
{
    auto *result = new QHBoxLayout;
    auto *scores = new QVBoxLayout;
    m_scoreLabel = new QLabel(this);
    m_scoreLabel->setObjectName(QStringLiteral("sendingScore"));
    m_scoreLabel->setFont(chineseFont(24, true));
    m_scoreLabel->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Ink).name()));
    m_accuracyLabel = new QLabel(this);
    m_accuracyLabel->setObjectName(QStringLiteral("sendingAccuracy"));
    m_accuracyLabel->setFont(chineseFont(14, true));
    // A Koch lesson's verdict says why it was not passed.
    m_accuracyLabel->setWordWrap(true);
    scores->addWidget(m_scoreLabel);
    scores->addWidget(m_accuracyLabel);
    scores->addStretch();
    result->addLayout(scores);
    m_adviceLabel = new QLabel(this);
    m_adviceLabel->setObjectName(QStringLiteral("sendingAdvice"));
    m_adviceLabel->setFont(chineseFont(10.5));
    m_adviceLabel->setWordWrap(true);
    m_adviceLabel->setTextFormat(Qt::RichText);
    m_adviceLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_adviceLabel->setMinimumHeight(100);
    result->addWidget(m_adviceLabel, 1);
    auto *resultBox = new QGroupBox(tr("结果"), this);
    resultBox->setFont(chineseFont(10.5));
    resultBox->setLayout(result);
    return resultBox;
}

void SendingPage::makeTimers()
{
    m_keyerTimer = new QTimer(this);
    m_keyerTimer->setSingleShot(true);
    m_keyerTimer->setTimerType(Qt::PreciseTimer);
    connect(m_keyerTimer, &QTimer::timeout, this, &SendingPage::runKeyer);
    m_tickTimer = new QTimer(this);
    m_tickTimer->setInterval(40);
    connect(m_tickTimer, &QTimer::timeout, this, &SendingPage::tick);
}

// After a played word or a cue, the learner's answer gets the sidetone back.
void SendingPage::connectSound()
{
    connect(m_sound, &TrainingSound::finished, this, [this] {
        m_ownSoundUntil = m_clock.now() + kOwnSoundMarginMs;
        if (m_cueing) {
            m_cueing = false;
            if (m_engineSidetone && isVisible())
                openSidetoneRun(m_context.settings());
            return;
        }
        if (!m_playing)
            return;
        m_playing = false;
        // The played word ended its run: the learner's answer gets the
        // sidetone's own again.
        if (m_engineSidetone && isVisible())
            openSidetoneRun(m_context.settings());
        m_targetLabel->setText(tr("回声练习：听到了吗？请发回刚才的内容。"));
    });
}

// Before the controls are connected, so that restoring writes nothing back.
void SendingPage::restoreSettings()
{
    QSettings stored;
    m_speedBox->setValue(stored.value(QStringLiteral("sending/wpm"), 15).toInt());
    m_modeBox->setCurrentIndex(std::clamp(stored.value(QStringLiteral("sending/mode"), 0).toInt(), 0, 2));
    m_drillBox->setCurrentIndex(
        std::clamp(stored.value(QStringLiteral("sending/drill"), 0).toInt(), 0, m_drillBox->count() - 1));
    m_reverseBox->setChecked(stored.value(QStringLiteral("sending/reverse"), false).toBool());
    m_keyer.setWpm(m_speedBox->value());
    m_keyer.setMode(keyerMode());
    m_reverse = m_reverseBox->isChecked();
}

void SendingPage::connectControls()
{
    connect(m_speedBox, &QSpinBox::valueChanged, this, [this](int wpm) {
        m_keyer.setWpm(wpm);
        updateSummary();
        saveSettings();
    });
    connect(m_modeBox, &QComboBox::currentIndexChanged, this, [this] {
        m_keyer.setMode(keyerMode());
        updateSummary();
        saveSettings();
    });
    connect(m_drillBox, &QComboBox::currentIndexChanged, this, [this] {
        m_chosenLesson = 0;
        clearMessage();
        updateSummary();
        saveSettings();
    });
    connect(m_reverseBox, &QCheckBox::toggled, this, [this](bool on) {
        m_reverse = on;
        saveSettings();
    });
    connect(m_startButton, &QPushButton::clicked, this, &SendingPage::startOrFinish);
    connect(m_clearButton, &QPushButton::clicked, this, &SendingPage::clearMessage);
    connect(m_keyPicture, &StraightKeyPicture::keyed, this, [this](bool down, quint64 timestamp) {
        if (keySourceKind() == keys::KeySourceKind::Keyboard)
            straight(down, m_clock.at(timestamp));
    });
}

QLabel *SendingPage::buildSidetoneStatus()
{
    // A line, not a box: the learner keeps keying (the decoder still reads)
    // while the engine looks for the device again by itself.
    auto *status = new QLabel(tr("没有侧音：声音设备不可用，正在重新连接……"), this);
    status->setObjectName(QStringLiteral("sidetoneStatus"));
    status->setFont(chineseFont(10));
    status->setAlignment(Qt::AlignCenter);
    status->setWordWrap(true);
    // It wraps within the key column rather than widening the page, and its
    // room is kept while it is hidden, so that nothing moves when it shows.
    status->setMaximumWidth(m_keyPicture->width() + 20);
    status->setMinimumHeight(2 * QFontMetrics(status->font()).lineSpacing() + 2);
    QSizePolicy keepRoom = status->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    status->setSizePolicy(keepRoom);
    status->setStyleSheet(QStringLiteral("QLabel { color: #b03a2e; }"));
    status->hide();
    // Opening a stream takes a moment: the line shows once the page has had
    // no sound for two looks in a row.
    auto *poll = new QTimer(this);
    poll->setInterval(400);
    connect(poll, &QTimer::timeout, this, [this, status, silentLooks = 0]() mutable {
        const bool silent =
            isVisible() && m_engineSidetone && sidetoneWanted() && !sound::SoundEngine::instance().audible();
        silentLooks = silent ? silentLooks + 1 : 0;
        status->setVisible(silentLooks >= 2);
    });
    poll->start();
    return status;
}

SendingPage::~SendingPage()
{
    if (m_listening)
        qApp->removeEventFilter(this);
    if (!m_finished && !m_decoder.marks().empty()) {
        m_decoder.finish();
        m_diagnostics = diagnose(m_decoder.marks(), m_decoder.characters());
        storeAttempt();
    }
}

void SendingPage::setSidetone(std::function<void(bool)> sidetone)
{
    m_sidetone = std::move(sidetone);
    m_engineSidetone = false;
}

void SendingPage::setTextSource(std::function<QString(Drill)> source)
{
    m_textSource = std::move(source);
}

// A line of the window's drill material for a copy drill, one group or word
// of it for an echo. Weak signs come up more often, by the learner's
// sending record.
QString SendingPage::drillMaterial(Drill drill) const
{
    if (drill == Drill::Koch)
        return kochSendingText(kochLesson(), QRandomGenerator::global()->generate64());
    const training::TrainingSettings &s = m_context.settings();
    training::DrillRequest r;
    r.material = training::materialFromName(s.material);
    r.groupLength = s.groupLength;
    r.groups = drill == Drill::Echo ? 1 : 4;
    r.seed = QRandomGenerator::global()->generate64();
    r.history = m_context.database().signTotals(sending::kSendingKind, 20);
    if (r.material == training::Material::Koch) {
        r.signs = training::kochLesson(s.lesson);
        r.newest = training::kochNewest(s.lesson);
    } else if (r.material == training::Material::Characters) {
        r.signs = training::signSet(s.customCharacters);
    } else if (r.material == training::Material::File) {
        // A file's text runs on from its start: the same line every time is
        // no drill, so sending takes words instead.
        r.material = training::Material::Words;
    }
    QString text = training::drillText(r);
    if (text.isEmpty()) {
        r.material = training::Material::Words;
        text = training::drillText(r);
    }
    return text;
}

int SendingPage::kochLesson() const
{
    if (m_chosenLesson > 0)
        return m_chosenLesson;
    training::ProgressDatabase &db = m_context.database();
    const int learnedByEar = daily::highestPassedLesson(daily::loadHistory(db, QDateTime::currentDateTime()));
    return nextSendingLesson(highestPassedSendingLesson(sendingHistory(db)), learnedByEar);
}

void SendingPage::startKochLesson(int lesson)
{
    setDrill(Drill::Koch);
    if (m_running)
        clearMessage();
    m_chosenLesson = std::clamp(lesson, 1, training::lastKochLesson());
    startOrFinish();
}

SendingPage::Drill SendingPage::drill() const
{
    return Drill(m_drillBox->currentIndex());
}

void SendingPage::setDrill(Drill drill)
{
    m_drillBox->setCurrentIndex(int(drill));
}

KeyerMode SendingPage::keyerMode() const
{
    return KeyerMode(m_modeBox->currentIndex());
}

void SendingPage::setKeyerMode(KeyerMode mode)
{
    m_modeBox->setCurrentIndex(int(mode));
}

int SendingPage::keyerWpm() const
{
    return m_speedBox->value();
}

void SendingPage::setKeyerWpm(int wpm)
{
    m_speedBox->setValue(wpm);
}

void SendingPage::setReversePaddles(bool reverse)
{
    m_reverseBox->setChecked(reverse);
}

QString SendingPage::decodedText() const
{
    return m_decoder.text();
}

void SendingPage::saveSettings() const
{
    QSettings stored;
    stored.setValue(QStringLiteral("sending/wpm"), m_speedBox->value());
    stored.setValue(QStringLiteral("sending/mode"), m_modeBox->currentIndex());
    stored.setValue(QStringLiteral("sending/drill"), m_drillBox->currentIndex());
    stored.setValue(QStringLiteral("sending/reverse"), m_reverseBox->isChecked());
}

void SendingPage::updateSummary()
{
    const int wpm = m_speedBox->value();
    m_speedCpm->setText(tr("（%1 字/分）").arg(int(vantrel::morse::charactersPerMinute(wpm))));
    QString what = m_drillBox->currentText();
    const QString speed = keyerMode() == KeyerMode::Straight
        ? tr("手键 · 速度由你掌握，解码自动跟上")
        : tr("%1 · %2 WPM（%3 字/分）")
              .arg(modeName(keyerMode()))
              .arg(wpm)
              .arg(int(vantrel::morse::charactersPerMinute(wpm)));
    QString summary = QStringLiteral("%1 · %2").arg(what, speed);
    if (keySourceKind() != keys::KeySourceKind::Keyboard)
        summary += tr(" · 电键：%1").arg(m_sourceBox->currentText());
    m_summary->setText(summary);
    if (!m_running) {
        switch (drill()) {
        case Drill::Free: m_targetLabel->setText(tr("自由发报：随便发，按 Enter 看评分。")); break;
        case Drill::Copy: m_targetLabel->setText(tr("照文发报：按 Enter 出一行文字，照着发。")); break;
        case Drill::Echo: m_targetLabel->setText(tr("回声练习：按 Enter 听一个词，再把它发回来。")); break;
        case Drill::Koch: {
            const int lesson = kochLesson();
            m_targetLabel->setText(tr("Koch 发报第 %1 课（新字符 %2）：按 Enter 出字组，照着发。"
                                      "准确率达到 90%、节奏没有反复出现的毛病即通过。")
                                       .arg(lesson)
                                       .arg(training::displaySign(training::kochNewest(lesson))));
            break;
        }
        }
    }
}

SendingPage::Input SendingPage::inputOf(const QKeyEvent *event) const
{
    switch (event->key()) {
    case Qt::Key_Space: return Input::Straight;
    case Qt::Key_BracketLeft: return m_reverse ? Input::Dash : Input::Dot;
    case Qt::Key_BracketRight: return m_reverse ? Input::Dot : Input::Dash;
    case Qt::Key_Control: {
        const bool dash = isRightControl(event) != m_reverse;
        return dash ? Input::Dash : Input::Dot;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: return Input::Start;
    case Qt::Key_Escape: return Input::Clear;
    default: return Input::None;
    }
}

bool SendingPage::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationDeactivate || (type == QEvent::WindowDeactivate && watched == window())) {
        // Only the keyboard stops telling of its keys when the window goes
        // to the back; a real key goes on being read.
        if (keySourceKind() == keys::KeySourceKind::Keyboard)
            releaseEverything();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != window() || !isVisible())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Input input = inputOf(key);
    if (input == Input::None)
        return false;
    // The keyboard repeats a held key; the key is still just held.
    if (key->isAutoRepeat())
        return true;
    const bool down = type == QEvent::KeyPress;
    // An open drop-down list keeps Enter and Esc for itself.
    if ((input == Input::Start || input == Input::Clear) && QApplication::activePopupWidget())
        return false;
    // With a real key the keyboard's keying keys are still taken, so that
    // Space never clicks the control with the focus, but key nothing; nor
    // do they move the clock the real key's times are on.
    const bool keyboardKeys = keySourceKind() == keys::KeySourceKind::Keyboard;
    const double at = keyboardKeys ? m_clock.at(key->timestamp()) : 0;
    switch (input) {
    case Input::Straight:
        if (keyboardKeys)
            straight(down, at);
        break;
    case Input::Dot:
        if (keyboardKeys)
            paddle(Paddle::Dot, down, at);
        break;
    case Input::Dash:
        if (keyboardKeys)
            paddle(Paddle::Dash, down, at);
        break;
    case Input::Start:
        if (down)
            startOrFinish();
        break;
    case Input::Clear:
        if (down)
            clearMessage();
        break;
    case Input::None: break;
    }
    return true;
}

void SendingPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_listening) {
        qApp->installEventFilter(this);
        m_listening = true;
    }
    openKeySource(false);
    if (m_engineSidetone && sidetoneWanted())
        openSidetoneRun(m_context.settings());
}

void SendingPage::hideEvent(QHideEvent *event)
{
    // The port or the microphone is left for other programs while the page
    // is not shown.
    closeKeySource();
    releaseEverything();
    // Another page or a closed window ends the attempt, which is kept.
    if (!m_finished && !m_decoder.marks().empty())
        finish();
    if (m_engineSidetone && !m_playing)
        sound::SoundEngine::instance().stop();
    if (m_listening) {
        qApp->removeEventFilter(this);
        m_listening = false;
    }
    QWidget::hideEvent(event);
}

void SendingPage::releaseEverything()
{
    m_keyer.releaseAll(m_clock.now());
    scheduleKeyer();
    m_keyPicture->setDown(false);
}

void SendingPage::straight(bool down, double atMs)
{
    if (m_playing)
        return;
    m_keyer.straightKey(down, atMs);
    scheduleKeyer();
}

void SendingPage::paddle(Paddle which, bool down, double atMs)
{
    if (m_playing)
        return;
    m_keyer.paddle(which, down, atMs);
    scheduleKeyer();
}

void SendingPage::scheduleKeyer()
{
    if (const auto deadline = m_keyer.nextDeadline())
        m_keyerTimer->start(int(std::max(0.0, std::ceil(*deadline - m_clock.now()))));
    else
        m_keyerTimer->stop();
}

void SendingPage::runKeyer()
{
    m_keyer.advance(m_clock.now());
    scheduleKeyer();
}

// The keyer's output: the sidetone follows at once; a finished mark goes to
// the decoder.
void SendingPage::keyed(bool down, double atMs)
{
    if (m_sidetone && sidetoneWanted())
        m_sidetone(down);
    m_keyPicture->setDown(down);
    m_lastActivity = atMs;
    if (down) {
        // Keying after a finished exercise starts a new reading; the result
        // shown so far goes.
        if (m_finished)
            resetReading();
        if (m_decoder.marks().empty() && !m_startedAt.isValid())
            m_startedAt = QDateTime::currentDateTime();
        m_downSince = atMs;
        m_keyIsDown = true;
    } else if (m_keyIsDown) {
        m_decoder.add(Mark{m_downSince, atMs});
        m_downSince = -1;
        m_keyIsDown = false;
        m_diagnostics = diagnose(m_decoder.marks(), m_decoder.characters());
    }
    if (!m_tickTimer->isActive())
        m_tickTimer->start();
    refresh();
}

void SendingPage::tick()
{
    const double now = m_clock.now();
    if (!m_keyIsDown) {
        const std::size_t before = m_decoder.characters().size();
        const bool wordBefore = m_decoder.wordSpacePending();
        // A key heard late may still have marks to come from before now.
        m_decoder.idleUntil(m_keySource ? std::min(now, m_keySource->settledUntil()) : now);
        if (m_decoder.characters().size() != before || m_decoder.wordSpacePending() != wordBefore) {
            m_diagnostics = diagnose(m_decoder.marks(), m_decoder.characters());
            refresh();
            // Each character as it is read, so a learner who cannot see the
            // page hears what the decoder made of the keying.
            QString read;
            for (std::size_t c = before; c < m_decoder.characters().size(); ++c)
                read += m_decoder.characters()[c].text;
            if (!read.isEmpty())
                announce(m_decodedLabel, read);
            // A pause: the score on the screen is kept from now on.
            if (!wordBefore && m_decoder.wordSpacePending() && !m_finished)
                storeAttempt();
        }
        // An echo is over once the learner has rested for a word space.
        if (m_running && drill() == Drill::Echo && !m_playing && !m_decoder.characters().empty()
            && m_decoder.wordSpacePending() && m_decoder.pendingCode().isEmpty()) {
            finish();
            return;
        }
        if (now - m_lastActivity > 5000)
            m_tickTimer->stop();
        return;
    }
    // Only a held key changes the picture between marks.
    m_timeline->setKeyDown(m_keyIsDown ? m_downSince : -1, now);
}

void SendingPage::refresh()
{
    QString html = m_decoder.text().toHtmlEscaped();
    if (m_decoder.wordSpacePending() && !html.isEmpty())
        html += QStringLiteral("&nbsp;");
    if (!m_decoder.pendingCode().isEmpty()) {
        QString code = m_decoder.pendingCode();
        code.replace(u'.', QChar(0x00b7)).replace(u'-', QChar(0x2013));
        html += QStringLiteral("<span style='color:#9a9a9a'>%1</span>").arg(code);
    }
    if (html.isEmpty())
        html = tr("<span style='color:#9a9a9a; font-weight:normal'>在这里看到你发出的字……</span>");
    m_decodedLabel->setText(html);
    m_timeline->show(m_decoder.marks(), m_decoder.characters(),
                     m_diagnostics.unitMs > 0 ? m_diagnostics.unitMs : m_decoder.dotMs());
    m_timeline->setKeyDown(m_keyIsDown ? m_downSince : -1, m_clock.now());

    if (m_diagnostics.marks == 0) {
        m_scoreLabel->setText(tr("节奏 -- 分"));
        m_adviceLabel->setText(QString());
    } else {
        m_scoreLabel->setText(tr("节奏 %1 分").arg(m_diagnostics.score()));
        QString html;
        for (const QString &line : describe(m_diagnostics, m_decoder.characters()))
            html += QStringLiteral("<p style='margin:0 0 6px 0'>%1</p>").arg(line.toHtmlEscaped());
        m_adviceLabel->setText(html);
    }
}

void SendingPage::startOrFinish()
{
    if (m_running || (drill() == Drill::Free && !m_finished && !m_decoder.marks().empty())) {
        finish();
        return;
    }
    clearMessage();
    m_running = true;
    m_startButton->setText(tr("完成 (Enter)"));
    m_accuracyLabel->clear();
    switch (drill()) {
    case Drill::Free: m_targetLabel->setText(tr("自由发报：开始发吧，发完按 Enter。")); break;
    case Drill::Copy:
        m_target = m_textSource ? m_textSource(Drill::Copy) : QString();
        m_targetLabel->setText(tr("请照发：<b>%1</b>").arg(m_target.toHtmlEscaped()));
        break;
    case Drill::Echo:
        m_target = m_textSource ? m_textSource(Drill::Echo) : QString();
        playWord(m_target);
        break;
    case Drill::Koch:
        m_sentLesson = kochLesson();
        m_target = m_textSource ? m_textSource(Drill::Koch) : QString();
        m_targetLabel->setText(
            tr("第 %1 课 · 新字符在前 · 请照发：<b>%2</b>").arg(m_sentLesson).arg(m_target.toHtmlEscaped()));
        break;
    }
}

void SendingPage::playWord(const QString &word)
{
    const training::TrainingSettings &s = m_context.settings();
    const morse::KeyingPlan plan = morse::planTokens(
        morse::tokenize(word), morse::Speed{double(keyerWpm()), double(keyerWpm())}, m_sound->sampleRate());
    m_playing = true;
    m_ownSoundUntil = 1e300;
    m_targetLabel->setText(tr("回声练习：仔细听……"));
    // A short lead-in, so the first element is not lost while the learner
    // is still looking at the button.
    m_sound->play(plan, trainingTone(s), 400);
}

sending::SendingExercise SendingPage::currentExercise() const
{
    sending::SendingExercise exercise;
    exercise.drill = drill();
    exercise.mode = keyerMode();
    exercise.keyerWpm = keyerWpm();
    exercise.target = m_target;
    exercise.decoded = m_decoder.text();
    exercise.decodedCharacters = int(m_decoder.characters().size());
    if (drill() == Drill::Koch)
        exercise.kochLesson = m_sentLesson;
    exercise.diagnostics = m_diagnostics;
    for (int f = 0; f < kFaultCount; ++f) {
        for (qsizetype c : m_diagnostics.faults[std::size_t(f)].characters)
            exercise.faultSigns[std::size_t(f)] << m_decoder.characters()[std::size_t(c)].text;
    }
    exercise.startedAt = m_startedAt.isValid() ? m_startedAt : QDateTime::currentDateTime();
    const bool hadKeying = !m_decoder.marks().empty();
    exercise.durationMs =
        hadKeying ? qint64(m_decoder.marks().back().mark.upMs - m_decoder.marks().front().mark.downMs) : 0;
    // The target as keyed: "<AR>" is sent as ".-.-." and read as "+".
    if (drill() != Drill::Free && !m_target.isEmpty())
        exercise.accuracy = training::scoreCopy(readBack(m_target), exercise.decoded).accuracy;
    return exercise;
}

// Stores the attempt as it is now, in place of what was stored of it before.
void SendingPage::storeAttempt()
{
    if (m_decoder.marks().empty())
        return;
    const std::optional<qint64> id = storeSendingExercise(m_context.database(), currentExercise(),
                                                          m_context.settings().frequencyHz, m_storedId);
    if (!id)
        return;
    m_storedId = *id;
    emit m_context.exerciseStored(sending::kSendingKind);
}

void SendingPage::finish()
{
    m_decoder.finish();
    m_diagnostics = diagnose(m_decoder.marks(), m_decoder.characters());
    const bool hadKeying = !m_decoder.marks().empty();
    m_running = false;
    m_startButton->setText(tr("开始 (Enter)"));
    const sending::SendingExercise exercise = currentExercise();
    // Kept before the result is shown.
    storeAttempt();
    if (drill() != Drill::Free && !m_target.isEmpty()) {
        const QString expected = readBack(m_target);
        m_accuracyLabel->setText(tr("准确率 %1").arg(percentText(exercise.accuracy)));
        if (drill() == Drill::Echo) {
            const bool right = training::scoringSigns(expected) == training::scoringSigns(exercise.decoded);
            m_targetLabel->setText((right ? tr("<span style='color:%1'>对了！</span> ")
                                                .arg(trainingColor(TrainingColor::MeadowDark).name())
                                          : tr("<span style='color:%1'>不对。</span> ")
                                                .arg(trainingColor(TrainingColor::Wrong).name()))
                                   + comparison(expected, exercise.decoded));
        } else {
            m_targetLabel->setText(comparison(expected, exercise.decoded));
        }
    }
    if (drill() == Drill::Koch && !m_target.isEmpty())
        showKochVerdict(exercise);
    refresh();
    QString news = tr("你发的是：%1。节奏 %2 分。").arg(exercise.decoded).arg(m_diagnostics.score());
    if (!m_accuracyLabel->text().isEmpty())
        news += QTextDocumentFragment::fromHtml(m_accuracyLabel->text()).toPlainText();
    announce(m_scoreLabel, news);
    if (drill() != Drill::Free && !m_target.isEmpty() && !m_playing) {
        const bool right = drill() == Drill::Koch ? m_kochVerdict && m_kochVerdict->passed()
                                                  : exercise.accuracy >= training::kPassingAccuracy;
        m_cueing = playCue(*m_sound, m_context.store(), m_context.settings(), right);
        if (m_cueing)
            m_ownSoundUntil = 1e300;
    }
    m_finished = true;
    if (hadKeying)
        emit exerciseFinished(exercise);
}

// A lesson's verdict under its accuracy: passed, or what kept it from it.
void SendingPage::showKochVerdict(const sending::SendingExercise &exercise)
{
    const KochVerdict v =
        judgeKochSending(exercise.accuracy, exercise.diagnostics, exercise.decodedCharacters);
    m_kochVerdict = v;
    QStringList why;
    if (!v.accurate)
        why << tr("准确率 %1，需要 90%").arg(percentText(v.accuracy));
    for (Fault f : v.habits)
        why << tr("“%1”出现在超过一成的字符里").arg(faultLabel(f));
    const QString verdict = v.passed()
        ? tr("通过第 %1 课！").arg(exercise.kochLesson)
        : tr("第 %1 课未通过：%2").arg(exercise.kochLesson).arg(why.join(tr("；")));
    m_accuracyLabel->setText(
        QStringLiteral("%1<br><span style='color:%2'>%3</span>")
            .arg(tr("准确率 %1").arg(percentText(v.accuracy)),
                 trainingColor(v.passed() ? TrainingColor::MeadowDark : TrainingColor::Wrong).name(),
                 verdict.toHtmlEscaped()));
    // The next drill goes on with the course.
    m_chosenLesson = 0;
}

void SendingPage::clearMessage()
{
    // What was keyed had its score on the screen: it stays in the history,
    // with the character that was still being keyed.
    if (!m_finished && !m_decoder.marks().empty()) {
        m_decoder.finish();
        m_diagnostics = diagnose(m_decoder.marks(), m_decoder.characters());
        storeAttempt();
    }
    if (m_playing) {
        m_sound->stop();
        m_ownSoundUntil = m_clock.now() + kOwnSoundMarginMs;
    }
    m_playing = false;
    m_keyer.releaseAll(m_clock.now());
    m_keyerTimer->stop();
    m_running = false;
    m_target.clear();
    m_startButton->setText(tr("开始 (Enter)"));
    resetReading();
    updateSummary();
    refresh();
}

void SendingPage::resetReading()
{
    m_decoder = Decoder(keyerWpm());
    m_diagnostics = Diagnostics();
    m_downSince = -1;
    m_keyIsDown = false;
    m_startedAt = QDateTime();
    m_finished = false;
    m_storedId = 0;
    m_accuracyLabel->clear();
    if (!m_running)
        updateSummary();
}

QWidget *SendingPage::buildSourceRow()
{
    auto *row = new QWidget(this);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    m_sourceBox = new QComboBox(row);
    m_sourceBox->setObjectName(QStringLiteral("keySource"));
    m_sourceBox->addItems({tr("键盘/鼠标"), tr("串口电键"), tr("MIDI 电键"), tr("声音输入")});
    nameControl(m_sourceBox, tr("电键来源"),
                tr("键盘和鼠标、串口电键接口、MIDI 电键适配器或话筒听到的练习振荡器"));
    line->addWidget(caption(tr("电键"), row));
    line->addWidget(m_sourceBox);

    m_sourceOptions = new QWidget(row);
    auto *options = new QHBoxLayout(m_sourceOptions);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(6);
    m_portBox = new QComboBox(m_sourceOptions);
    m_portBox->setObjectName(QStringLiteral("keyPort"));
    m_portBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_portBox->setMinimumContentsLength(18);
    nameControl(m_portBox, tr("端口"), tr("电键接在哪个串口、MIDI 端口或录音设备上"));
    m_refreshPorts = new QPushButton(tr("刷新"), m_sourceOptions);
    m_refreshPorts->setObjectName(QStringLiteral("keyRefresh"));
    nameControl(m_refreshPorts, tr("刷新端口"), tr("重新列出端口并重新连接电键"));
    options->addWidget(m_portBox, 1);
    options->addWidget(m_refreshPorts);

    m_serialOptions = new QWidget(m_sourceOptions);
    auto *serial = new QHBoxLayout(m_serialOptions);
    serial->setContentsMargins(0, 0, 0, 0);
    m_wiringBox = new QComboBox(m_serialOptions);
    m_wiringBox->setObjectName(QStringLiteral("keyWiring"));
    m_wiringBox->addItems({tr("手键接 CTS"), tr("手键接 DSR"), tr("点 CTS · 划 DSR"), tr("点 DSR · 划 CTS")});
    nameControl(m_wiringBox, tr("接线"), tr("电键接在串口的哪条状态线上"));
    serial->addWidget(m_wiringBox);
    options->addWidget(m_serialOptions);

    m_midiOptions = new QWidget(m_sourceOptions);
    auto *midi = new QHBoxLayout(m_midiOptions);
    midi->setContentsMargins(0, 0, 0, 0);
    m_dotNote = new QSpinBox(m_midiOptions);
    m_dotNote->setObjectName(QStringLiteral("midiDotNote"));
    m_dashNote = new QSpinBox(m_midiOptions);
    m_dashNote->setObjectName(QStringLiteral("midiDashNote"));
    for (QSpinBox *note : {m_dotNote, m_dashNote})
        note->setRange(0, 127);
    nameControl(m_dotNote, tr("点音符"), tr("点键或手键发出的 MIDI 音符号"));
    nameControl(m_dashNote, tr("划音符"), tr("划键发出的 MIDI 音符号"));
    midi->addWidget(caption(tr("点/手键音符"), m_midiOptions));
    midi->addWidget(m_dotNote);
    midi->addWidget(caption(tr("划音符"), m_midiOptions));
    midi->addWidget(m_dashNote);
    options->addWidget(m_midiOptions);

    m_soundOptions = new QWidget(m_sourceOptions);
    auto *soundLine = new QHBoxLayout(m_soundOptions);
    soundLine->setContentsMargins(0, 0, 0, 0);
    m_pitchBox = new QSpinBox(m_soundOptions);
    m_pitchBox->setObjectName(QStringLiteral("keyPitch"));
    m_pitchBox->setRange(kFindPitch, 1200);
    m_pitchBox->setSingleStep(10);
    m_pitchBox->setSuffix(QStringLiteral(" Hz"));
    m_pitchBox->setSpecialValueText(tr("自动"));
    nameControl(m_pitchBox, tr("振荡器音调"), tr("练习振荡器的音调；自动时听到的第一个音调就是"));
    soundLine->addWidget(caption(tr("音调"), m_soundOptions));
    soundLine->addWidget(m_pitchBox);
    options->addWidget(m_soundOptions);

    line->addWidget(m_sourceOptions, 1);
    line->addStretch();
    column->addLayout(line);
    m_sourceStatus = new QLabel(row);
    m_sourceStatus->setObjectName(QStringLiteral("keySourceStatus"));
    m_sourceStatus->setFont(chineseFont(10));
    m_sourceStatus->setWordWrap(true);
    column->addWidget(m_sourceStatus);

    for (QWidget *w : std::initializer_list<QWidget *>{m_sourceBox, m_portBox, m_refreshPorts, m_wiringBox,
                                                       m_dotNote, m_dashNote, m_pitchBox}) {
        w->setFont(chineseFont(10.5));
        w->setFocusPolicy(Qt::StrongFocus);
    }

    QSettings stored;
    m_sourceBox->setCurrentIndex(
        std::clamp(stored.value(kSourceKey, 0).toInt(), 0, m_sourceBox->count() - 1));
    m_wiringBox->setCurrentIndex(
        std::clamp(stored.value(kSerialWiringKey, int(keys::SerialWiring::DotCtsDashDsr)).toInt(), 0,
                   m_wiringBox->count() - 1));
    m_dotNote->setValue(stored.value(kMidiDotKey, keys::kDefaultMidiDotNote).toInt());
    m_dashNote->setValue(stored.value(kMidiDashKey, keys::kDefaultMidiDashNote).toInt());
    m_pitchBox->setValue(stored.value(kSoundPitchKey, kFindPitch).toInt());
    sourceChosen();

    connect(m_sourceBox, &QComboBox::currentIndexChanged, this, [this] {
        saveSourceSettings();
        sourceChosen();
        updateSummary();
        if (isVisible())
            openKeySource(true);
    });
    connect(m_portBox, &QComboBox::activated, this, [this] {
        saveSourceSettings();
        if (isVisible())
            openKeySource(true);
    });
    connect(m_refreshPorts, &QPushButton::clicked, this, [this] {
        refreshPorts(true);
        if (isVisible())
            openKeySource(true);
    });
    // A changed setting takes effect with the next opening; the source is
    // opened again at once, so that what the user sees is what is read.
    for (QSpinBox *box : {m_dotNote, m_dashNote, m_pitchBox}) {
        connect(box, &QSpinBox::editingFinished, this, [this] {
            saveSourceSettings();
            if (isVisible())
                openKeySource(false);
        });
    }
    connect(m_wiringBox, &QComboBox::activated, this, [this] {
        saveSourceSettings();
        if (isVisible())
            openKeySource(true);
    });
    return row;
}

// Shows what the chosen source needs; the ports are listed only once a
// source other than the keyboard is chosen, as asking the system may take
// a moment.
void SendingPage::sourceChosen()
{
    const keys::KeySourceKind kind = keySourceKind();
    const bool keyboard = kind == keys::KeySourceKind::Keyboard;
    m_sourceOptions->setVisible(!keyboard);
    m_serialOptions->setVisible(kind == keys::KeySourceKind::Serial);
    m_midiOptions->setVisible(kind == keys::KeySourceKind::Midi);
    m_soundOptions->setVisible(kind == keys::KeySourceKind::Sound);
    m_sourceStatus->setVisible(!keyboard);
    if (!keyboard && m_keySources)
        refreshPorts(false);
}

void SendingPage::refreshPorts(bool tellUser)
{
    const keys::KeySourceKind kind = keySourceKind();
    const Result<QList<keys::KeyPort>> found = m_keySources->ports(kind);
    m_ports = found ? found.value() : QList<keys::KeyPort>();
    const QString &why = found.message();
    // A MIDI input may also wait for a sender that connects to it itself
    // (aconnect); a sound input may be the system's default.
    if (kind == keys::KeySourceKind::Midi)
        m_ports.prepend({QString(), tr("不连接（由 aconnect 等连到 Vantrel）")});
    else if (kind == keys::KeySourceKind::Sound)
        m_ports.prepend({QString(), tr("系统默认输入")});
    // The port used last; else the first real one rather than waiting for
    // a sender to connect.
    const QSettings stored;
    int chosen = m_ports.isEmpty() ? -1 : 0;
    if (kind == keys::KeySourceKind::Midi && m_ports.size() > 1)
        chosen = 1;
    if (stored.contains(portKey(kind))) {
        const QString remembered = stored.value(portKey(kind)).toString();
        for (qsizetype i = 0; i < m_ports.size(); ++i) {
            if (m_ports[i].id == remembered) {
                chosen = int(i);
                break;
            }
        }
    }
    const QSignalBlocker quiet(m_portBox);
    m_portBox->clear();
    for (const keys::KeyPort &port : m_ports)
        m_portBox->addItem(port.description);
    m_portBox->setCurrentIndex(chosen);
    if (m_ports.isEmpty() || (kind == keys::KeySourceKind::Midi && m_ports.size() == 1 && !why.isEmpty())) {
        const QString text =
            why.isEmpty() ? tr("没有找到可用的端口。") : tr("没有找到可用的端口：%1").arg(why);
        setSourceStatus(text, true);
        if (tellUser)
            m_context.notifier().notify(MessageIcon::Warning, tr("没有找到电键"), text);
    }
}

keys::KeySourceSettings SendingPage::keySourceSettings() const
{
    keys::KeySourceSettings s;
    const int at = m_portBox->currentIndex();
    const QString port = at >= 0 && at < m_ports.size() ? m_ports[at].id : QString();
    switch (keySourceKind()) {
    case keys::KeySourceKind::Serial: s.serialPort = port; break;
    case keys::KeySourceKind::Midi: s.midiPort = port; break;
    case keys::KeySourceKind::Sound: s.soundDevice = port; break;
    case keys::KeySourceKind::Keyboard: break;
    }
    s.serialWiring = keys::SerialWiring(m_wiringBox->currentIndex());
    s.midiDotNote = m_dotNote->value();
    s.midiDashNote = m_dashNote->value();
    s.soundPitchHz = m_pitchBox->value() == kFindPitch ? 0 : m_pitchBox->value();
    return s;
}

void SendingPage::saveSourceSettings() const
{
    QSettings stored;
    stored.setValue(kSourceKey, m_sourceBox->currentIndex());
    const int at = m_portBox->currentIndex();
    if (keySourceKind() != keys::KeySourceKind::Keyboard && at >= 0 && at < m_ports.size())
        stored.setValue(portKey(keySourceKind()), m_ports[at].id);
    stored.setValue(kSerialWiringKey, m_wiringBox->currentIndex());
    stored.setValue(kMidiDotKey, m_dotNote->value());
    stored.setValue(kMidiDashKey, m_dashNote->value());
    stored.setValue(kSoundPitchKey, m_pitchBox->value());
}

// Opening when the page shows tells only the status line: a message box
// every time the page is shown would be a nuisance. A choice of the user's
// that fails tells the user.
void SendingPage::openKeySource(bool tellUser)
{
    closeKeySource();
    const keys::KeySourceKind kind = keySourceKind();
    if (kind == keys::KeySourceKind::Keyboard || !m_keySources)
        return;
    std::unique_ptr<keys::KeySource> source = m_keySources->make(kind, keySourceSettings());
    if (!source)
        return;
    source->setClock([this] { return m_clock.now(); });
    connect(source.get(), &keys::KeySource::keyed, this, &SendingPage::sourceKeyed);
    connect(source.get(), &keys::KeySource::lost, this, &SendingPage::keySourceLost);
    if (const Status started = source->start(); !started) {
        const QString text = tr("电键没有打开：%1").arg(started.message());
        setSourceStatus(text, true);
        if (tellUser)
            m_context.notifier().notify(MessageIcon::Warning, tr("电键没有打开"), text);
        return;
    }
    m_keySource = std::move(source);
    m_droppingMark = false;
    const int at = m_portBox->currentIndex();
    const QString where = m_portBox->itemText(at);
    setSourceStatus(kind == keys::KeySourceKind::Sound
                        ? tr("正在听 %1：先静听几秒定出电平，然后就可以发报了。").arg(where)
                        : tr("电键已连接：%1").arg(where),
                    false);
}

void SendingPage::closeKeySource()
{
    if (!m_keySource)
        return;
    // Whatever it still holds down is let go as it stops.
    m_keySource->stop();
    m_keySource.reset();
}

void SendingPage::sourceKeyed(keys::KeyContact contact, bool down, double atMs)
{
    if (m_keySource && m_keySource->soundsItself()) {
        // Heard marks come whole and late, with the times they had: they
        // go to the reading as they are, and the page's own sound heard
        // back is no keying.
        if (down) {
            m_droppingMark = m_playing || m_cueing || atMs < m_ownSoundUntil;
            if (!m_droppingMark)
                keyed(true, atMs);
        } else if (!m_droppingMark) {
            keyed(false, atMs);
        }
        return;
    }
    switch (contact) {
    case keys::KeyContact::Straight: straight(down, atMs); break;
    case keys::KeyContact::Dot: paddle(m_reverse ? Paddle::Dash : Paddle::Dot, down, atMs); break;
    case keys::KeyContact::Dash: paddle(m_reverse ? Paddle::Dot : Paddle::Dash, down, atMs); break;
    }
}

void SendingPage::keySourceLost(const QString &reason)
{
    releaseEverything();
    setSourceStatus(reason + tr("。接好后按“刷新”。"), true);
    m_context.notifier().notify(MessageIcon::Warning, tr("电键断开了"), reason);
    // Not deleted here: it is still in the middle of telling.
    if (m_keySource)
        m_keySource.release()->deleteLater();
}

void SendingPage::setSourceStatus(const QString &text, bool problem)
{
    m_sourceStatus->setText(text);
    m_sourceStatus->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(trainingColor(problem ? TrainingColor::Wrong : TrainingColor::Muted).name()));
}

void SendingPage::setKeySources(std::unique_ptr<keys::KeySourceFactory> sources)
{
    closeKeySource();
    m_keySources = std::move(sources);
    sourceChosen();
    if (isVisible())
        openKeySource(false);
}

keys::KeySourceKind SendingPage::keySourceKind() const
{
    return keys::KeySourceKind(m_sourceBox->currentIndex());
}

void SendingPage::setKeySourceKind(keys::KeySourceKind kind)
{
    m_sourceBox->setCurrentIndex(int(kind));
}

} // namespace vantrel::ui
