// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form7.h"

#include "codeplayer.h"
#include "keying.h"
#include "kit/appexit.h"
#include "kit/controls.h"
#include "kit/jcbutton.h"
#include "kit/tag.h"
#include "kit/textbox.h"
#include "kit/twips.h"
#include "messages.h"
#include "numbertext.h"
#include "sender.h"
#include "soundengine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

namespace vantrel::ui {

namespace {

// Reads a control's tag as a whole number, a half going away from zero: "2.5" gives 3. A tag that
// does not parse counts as 0, so the clock shows 00 for it.
qint64 tagNumber(const QObject *o)
{
    const auto v = vantrel::parseDecimal(tag(o));
    return v ? vantrel::roundHalfAwayFromZero(*v) : 0;
}

// "0" followed by the number below 10, else the number as it is.
QString twoDigits(qint64 n)
{
    return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

QFont songFont(bool bold = false)
{
    return layoutFont(QStringLiteral("宋体"), 10.5, bold);
}

// Without withFont the group box keeps the font it inherits from its parent, as Frame5 does with
// the window's own.
QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, const QRect &geometry,
                 bool withFont)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(geometry);
    if (withFont)
        f->setFont(songFont());
    return f;
}

} // namespace

Form7::Form7(vantrel::Notifier &notifier, QWidget *parent) : Form7(notifier, Environment{}, parent) {}

Form7::Form7(vantrel::Notifier &notifier, Environment environment, QWidget *parent)
    : FramelessWindow(7455, 5400, true, parent), m_notifier(notifier), m_env(std::move(environment))
{
    // Filled in before anything can start a run, because startRun dereferences the output without
    // a check.
    if (!m_env.output)
        m_env.output = std::make_shared<practice::EngineOutput>(sound::SoundEngine::instance());
    build();
    // The main menu's exit ends the process at once; the tone must fade out
    // with it, not play on from the sound server's buffer nor stop with a
    // click.
    QPointer<Form7> self(this);
    // The hook may be called after this window has been deleted. The guarded pointer is null by
    // then and the hook does nothing.
    addExitHook([self] {
        if (self)
            self->silence();
    });
}

Form7::~Form7() = default;

void Form7::build()
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("收发报练习"));
    setFont(layoutFont(QStringLiteral("宋体"), 9));
    // The tags are working state, not labels. The window's tag is the stop flag of a random run,
    // j1's is "1" from the start of a random run until its stop click, L1's holds the minutes and
    // Timer1's the second that the next tick will show.
    setTag(this, QStringLiteral("0"));

    // Built from the bottom of the stacking order up, so that where two
    // controls overlap the later one lies above (T1 over T2).
    addMinimizeButton(QStringLiteral("jcbutton6"), 6600, 0, 375, 360);
    addCloseButton(QStringLiteral("jcbutton1"), 6975, 0, 375, 360);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("Timer1"));
    // Starts at 1, not 0: the label already reads 00:00, so the first tick has to show 00:01.
    setTag(m_clockTimer, QStringLiteral("1"));
    connect(m_clockTimer, &QTimer::timeout, this, &Form7::Timer1Tick);

    m_startButton = createActionButton(this, QStringLiteral("j1"), QStringLiteral("开始"),
                                       twipsRect(120, 4680, 7095, 495), 15.75);
    setTag(m_startButton, QStringLiteral("0"));
    connect(m_startButton, &JcButton::clicked, this, &Form7::J1Click);

    auto *clockFrame = frame(this, "Frame1", QStringLiteral("计时："), twipsRect(120, 240, 1095, 615), true);
    m_clock = createLabel(clockFrame, QStringLiteral("L1"), QStringLiteral("00:00"),
                          twipsRect(130, 255, 735, 255), songFont(true));
    QPalette black = m_clock->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_clock->setPalette(black);
    setTag(m_clock, QStringLiteral("0"));

    auto *speedFrame =
        frame(this, "Frame2", QStringLiteral("实际电码速度 [WPM]"), twipsRect(120, 1080, 4215, 735), true);
    m_slow = createOption(speedFrame, QStringLiteral("O1"), QStringLiteral("30(初级）"),
                          twipsRect(120, 360, 1455, 255), songFont());
    m_medium = createOption(speedFrame, QStringLiteral("O2"), QStringLiteral("60（中级）"),
                            twipsRect(1320, 360, 1455, 255), songFont());
    m_fast = createOption(speedFrame, QStringLiteral("O3"), QStringLiteral("75（高级）"),
                          twipsRect(2640, 360, 1455, 255), songFont());
    m_medium->setChecked(true);
    // Listed top first: O3 over O2 over O1 where their boxes overlap.
    m_medium->raise();
    m_fast->raise();

    // The combo box below is a child of the window, not of this frame. It is created after the
    // frame so that it lies above it.
    frame(this, "Frame4", QStringLiteral("频率Hz"), twipsRect(1320, 240, 1695, 615), true);

    m_frequency = new QComboBox(this);
    m_frequency->setAccessibleName(QStringLiteral("频率（Hz）"));
    m_frequency->setObjectName(QStringLiteral("C2"));
    m_frequency->setGeometry(twipsRect(1440, 480, 1335, 300));
    m_frequency->setEditable(true);
    m_frequency->setInsertPolicy(QComboBox::NoInsert);
    m_frequency->addItems({QStringLiteral("3000"), QStringLiteral("2500"), QStringLiteral("2000"),
                           QStringLiteral("1500"), QStringLiteral("1200"), QStringLiteral("1000"),
                           QStringLiteral("800"), QStringLiteral("750"), QStringLiteral("523")});
    // Index 4 is the entry "1200", the same value as the edit text set next.
    m_frequency->setCurrentIndex(4);
    m_frequency->setEditText(QStringLiteral("1200"));
    // A typed frequency is read digit by digit: 0 must not pass for O.
    m_frequency->setFont(withReadableLatin(m_frequency->font()));

    m_autoReceive = new QCheckBox(QStringLiteral("自动收报"), this);
    m_autoReceive->setObjectName(QStringLiteral("Check1"));
    m_autoReceive->setGeometry(twipsRect(4800, 1440, 1455, 255));
    m_autoReceive->setChecked(true);
    // Connected to clicked, not toggled, so setting the check mark from code leaves the height of
    // T1 alone.
    connect(m_autoReceive, &QCheckBox::clicked, this, &Form7::Check1Click);

    m_receiveBox = createTextBox(this, QStringLiteral("T2"), twipsRect(120, 3360, 7095, 1215));
    m_telegramBox =
        createTextBox(this, QStringLiteral("T1"), twipsRect(120, 2040, 7095, m_telegramBoxHeightTwips));
    m_receiveBox->setAccessibleName(QStringLiteral("收报栏"));
    m_telegramBox->setAccessibleName(QStringLiteral("电报原文"));
    for (TextBox *box : {m_receiveBox, m_telegramBox})
        box->setFont(songFont());

    auto *sourceFrame =
        frame(this, "Frame5", QStringLiteral("发报选择"), twipsRect(4680, 360, 1935, 855), false);
    m_fileMode = createOption(sourceFrame, QStringLiteral("O4"), QStringLiteral("文件发报"),
                              twipsRect(240, 240, 1215, 255));
    m_randomMode = createOption(sourceFrame, QStringLiteral("O5"), QStringLiteral("随机发报"),
                                twipsRect(240, 480, 1215, 255));
    m_fileMode->setChecked(true);
    m_randomMode->raise();

    setReadingOrder({m_frequency, m_fileMode, m_randomMode, m_slow, m_medium, m_fast, m_autoReceive,
                     m_telegramBox, m_receiveBox, m_startButton},
                    m_telegramBox);
}

void Form7::pump()
{
    if (m_env.pumpEvents)
        m_env.pumpEvents();
    else
        QCoreApplication::processEvents();
}

void Form7::silence()
{
    if (m_env.output)
        m_env.output->silence();
}

// "0" (or "0.0", " 0 ") lets a random run go on; any other text stops it.
bool Form7::stopFlagRaised() const
{
    const auto v = vantrel::parseDecimal(tag(this));
    return !v || *v != 0;
}

// An interval of 0 or less stops the clock, and a positive one restarts it at that pace. The tags
// holding the count are not touched, so counting goes on from where it stood.
void Form7::setClock(int intervalMs)
{
    if (intervalMs > 0)
        m_clockTimer->start(intervalMs);
    else
        m_clockTimer->stop();
}

// Appends at the end without touching the user's cursor or selection, and
// keeps the end in view, so the newest symbol is always seen.
void Form7::appendTo(TextBox *box, const QString &text)
{
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
}

// A random run takes three clicks: the first starts it, the second raises the stop flag and arms
// the display, the third appends the telegram text. A file run takes one, since startRun appends
// the text itself.
void Form7::J1Click()
{
    // Clicks that come while an earlier click is still under way (see the
    // class comment). Only an unstopped random run takes a click: its stop.
    if (m_fileRun || m_telegramStep)
        return;
    if (m_randomRun && !tagReadsOne(m_startButton))
        return;

    if (m_showArmed == 1) {
        m_showArmed = 0;
        m_startButton->setText(QStringLiteral("开始"));
        // The stop flag is lowered only now, not at the stop click, because the run that was
        // stopped had to see it raised. Left at "1", it would make the next random run find a stop
        // request waiting.
        setTag(this, QStringLiteral("0"));
        TelegramStep();
    } else if (!tagReadsOne(m_startButton)) {
        startRun();
    } else {
        // This click arrives inside the events pumped by the running SendRandom, so it can only
        // leave marks: the run ends when it next asks stopRequested. m_telegramText is not set
        // until SendRandom returns, which is why showing it is left to another click. With j1's
        // tag back at "0", further clicks are ignored until the run is over.
        setTag(this, QStringLiteral("1"));
        setTag(m_startButton, QStringLiteral("0"));
        m_startButton->setText(QStringLiteral("显示电报文"));
        m_showArmed = 1;
    }
}

// Runs one whole practice inside the click and returns when the sender does. An unusable frequency
// is refused before any tag, caption or time is changed, so the next click simply tries again.
void Form7::startRun()
{
    const auto hz = practice::readFrequencyHz(m_frequency->currentText());
    if (!hz) {
        m_notifier.notify(vantrel::MessageIcon::Warning, QStringLiteral("错误"), vantrel::toneRangeMessage());
        return;
    }
    practice::KeyingTimes times;
    // O3 is not asked: with O1 and O2 both unchecked the speed is 75.
    practice::speedPreset(m_slow->isChecked() ? 30 : m_medium->isChecked() ? 60 : 75, times);
    // A qint16 ends at 32767, so the narrowing relies on readFrequencyHz having turned down larger
    // values.
    times.FrequencyHz = qint16(*hz);
    m_times = times;

    practice::SenderHooks hooks;
    // The sender works the window through these hooks while its call below is still running:
    // symbols go to T2, and the sender decides when the clock runs and at what interval.
    hooks.showSymbol = [this](const QString &s) { appendTo(m_receiveBox, s); };
    hooks.setClockInterval = [this](int ms) { setClock(ms); };
    hooks.stopRequested = [this] { return stopFlagRaised(); };
    hooks.pumpEvents = [this] { pump(); };
    hooks.waitEvents = m_env.waitEvents;
    hooks.timeOfDay = m_env.timeOfDay;
    // The output is held for the run, so that it outlives anything a nested
    // event might do to the environment.
    const std::shared_ptr<practice::KeyingOutput> output = m_env.output;
    practice::Practice run{m_notifier, *output, m_env.random ? *m_env.random : practice::processRandom(),
                           hooks, m_env.practiceFile};
    if (m_fileMode->isChecked()) {
        m_startButton->setText(QStringLiteral("播放中"));
        // Raised before the call, because the sender pumps events and a click on j1 may come in at
        // any of them. J1Click drops it while this is set.
        m_fileRun = true;
        m_telegramText = B::SendFromFile(m_times, run);
        m_fileRun = false;
        m_startButton->setText(QStringLiteral("开始"));
        // Stopped before TelegramStep, which waits with events running: a live timer would go on
        // counting through the wait.
        setClock(0);
        TelegramStep();
        setClock(0);
    } else {
        // The tag must read "1" before the sender starts, since J1Click accepts a click during a
        // random run only then.
        setTag(m_startButton, QStringLiteral("1"));
        m_startButton->setText(QStringLiteral("停止"));
        m_randomRun = true;
        m_telegramText = B::SendRandom(m_times, run);
        m_randomRun = false;
        // The caption is left alone here, because the stop click has already changed it to the one
        // for showing the text.
        setClock(0);
    }
}

// Waits 1000 ms with events running, then appends the text of the last run to T1. m_telegramStep
// is set throughout, so a click on j1 meanwhile cannot start a run that would replace
// m_telegramText before it is written.
void Form7::TelegramStep()
{
    m_telegramStep = true;
    pump();
    if (m_env.waitEvents)
        m_env.waitEvents(1000);
    else
        practice::waitRunningEvents(1000);
    pump();
    appendTo(m_telegramBox, QStringLiteral("【电报文：") + m_telegramText + QStringLiteral("】"));
    m_telegramStep = false;
}

// Each tick counts as one second, whatever the interval. With L1 at 0 and Timer1 at 59 it shows
// 00:59 and leaves 60. The next tick turns that into minute 1, second 0, shows 01:00 and leaves 1.
// The carry has to come before the label is written, or 00:60 would appear.
void Form7::Timer1Tick()
{
    if (tagNumber(m_clockTimer) == 60) {
        setTag(m_clock, QString::number(tagNumber(m_clock) + 1));
        setTag(m_clockTimer, QStringLiteral("0"));
    }
    m_clock->setText(twoDigits(tagNumber(m_clock)) + QStringLiteral(":")
                     + twoDigits(tagNumber(m_clockTimer)));
    setTag(m_clockTimer, QString::number(tagNumber(m_clockTimer) + 1));
}

void Form7::Check1Click()
{
    // Swaps between two heights without reading the check mark, so it relies on the box starting
    // checked with 1215. At 1215 T1 ends at 3255, above T2, which starts at 3360. At 2555 it ends
    // at 4595 and covers T2, which ends at 4575. T1 was created later, so it lies on top.
    m_telegramBoxHeightTwips = m_telegramBoxHeightTwips == 2555 ? 1215 : 2555;
    m_telegramBox->setGeometry(twipsRect(120, 2040, 7095, m_telegramBoxHeightTwips));
}

} // namespace vantrel::ui
