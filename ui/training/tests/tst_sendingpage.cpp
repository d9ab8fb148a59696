// SPDX-License-Identifier: GPL-3.0-or-later
#include "capturesource.h"
#include "fakecapturesource.h"
#include "fakekeysource.h"
#include "morsesignal.h"
#include "progressdatabase.h"
#include "recordingnotifier.h"
#include "sendingprogress.h"
#include "soundkeysource.h"
#include "training/sendingpage.h"
#include "trainingcommon/trainingcontext.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using vantrel::FakeKeySource;
using vantrel::FakeKeySources;
using vantrel::keys::KeyContact;
using vantrel::keys::KeySourceKind;
using vantrel::sending::Element;
using vantrel::sending::KeyerMode;
using vantrel::sending::SendingExercise;
using vantrel::ui::SendingPage;

Q_DECLARE_METATYPE(vantrel::sending::SendingExercise)
Q_DECLARE_METATYPE(KeySourceKind)
Q_DECLARE_METATYPE(KeyContact)

namespace {

// X11 keysyms of the two Control keys, as the xcb platform reports them.
constexpr quint32 kControlL = 0xffe3;
constexpr quint32 kControlR = 0xffe4;

void key(QWidget *to, QEvent::Type type, int keyCode, quint64 timestamp, quint32 nativeKey = 0,
         bool autoRepeat = false)
{
    QKeyEvent event(type, keyCode, Qt::NoModifier, 0, nativeKey, 0, QString(), autoRepeat);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(to, &event);
}

// Keys a code with the space bar: every event is sent at once, but carries
// the time it stands for, ms from `start` with a dot of `dot` ms and a dash
// of `dash` dots.
quint64 spaceKey(QWidget *to, const QString &code, quint64 start, quint64 dot, double dash = 3)
{
    quint64 t = start;
    for (const QChar c : code) {
        if (c == u' ') {
            t += 2 * dot; // with the dot after the last element: a character space
        } else if (c == u'/') {
            t += 6 * dot;
        } else {
            key(to, QEvent::KeyPress, Qt::Key_Space, t);
            t += c == u'-' ? quint64(dash * double(dot)) : dot;
            key(to, QEvent::KeyRelease, Qt::Key_Space, t);
            t += dot;
        }
    }
    return t;
}

// The same through a key source. A key heard through the microphone reports
// each mark whole once it is over.
quint64 sourceKey(FakeKeySource *to, KeyContact contact, const QString &code, quint64 start, quint64 dot)
{
    quint64 t = start;
    for (const QChar c : code) {
        if (c == u' ') {
            t += 2 * dot;
        } else if (c == u'/') {
            t += 6 * dot;
        } else {
            const quint64 down = t;
            t += c == u'-' ? 3 * dot : dot;
            if (!to->ownSound)
                to->press(contact, true, double(down));
            to->settled = double(t);
            if (to->ownSound)
                to->press(contact, true, double(down));
            to->press(contact, false, double(t));
            t += dot;
        }
    }
    return t;
}

// Real sound-input keys over a capture source the test fills.
class SoundKeys : public vantrel::keys::KeySourceFactory {
public:
    vantrel::FakeCaptureSource *capture = nullptr;
    vantrel::keys::SoundKeySource *last = nullptr;
    vantrel::Result<QList<vantrel::keys::KeyPort>> ports(KeySourceKind) override
    {
        return QList<vantrel::keys::KeyPort>();
    }
    std::unique_ptr<vantrel::keys::KeySource> make(KeySourceKind kind,
                                                   const vantrel::keys::KeySourceSettings &s) override
    {
        if (kind != KeySourceKind::Sound)
            return nullptr;
        auto input = std::make_unique<vantrel::FakeCaptureSource>();
        capture = input.get();
        auto key =
            std::make_unique<vantrel::keys::SoundKeySource>(std::move(input), s.soundDevice, s.soundPitchHz);
        last = key.get();
        return key;
    }
};

} // namespace

class TestSendingPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup()
    {
        delete m_page;
        delete m_context;
        delete m_store;
    }
    void straightKeyTimesComeFromTheEvents();
    void heldKeyRepeatsNothing();
    void paddlesFromLeftAndRightControl_data();
    void paddlesFromLeftAndRightControl();
    void copyDrillIsScored();
    void everyScoredAttemptIsStoredAtThePause();
    void kochLessonIsJudgedAndStored_data();
    void kochLessonIsJudgedAndStored();
    void aKeySourceReadsAsTheKeyboard_data();
    void aKeySourceReadsAsTheKeyboard();
    void sourcePaddlesGoThroughTheKeyer_data();
    void sourcePaddlesGoThroughTheKeyer();
    void keySourceIsRememberedAndItsTroubleTold();
    void keyHeardThroughTheMicrophone();
    void aLateKeyIsNotTakenAsUpTooSoon();

private:
    QTemporaryDir m_dir;
    vantrel::RecordingNotifier m_notifier;
    vantrel::ui::TrainingContext *m_context = nullptr;
    QSettings *m_store = nullptr; // the context does not own its store
    SendingPage *m_page = nullptr;
    QList<bool> m_tone;
};

void TestSendingPage::initTestCase()
{
    qRegisterMetaType<SendingExercise>();
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
    QVERIFY(m_dir.isValid());
}

void TestSendingPage::init()
{
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction())
                                          + QString::fromUtf8(QTest::currentDataTag()));
    m_store = new QSettings(folder + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    m_context =
        new vantrel::ui::TrainingContext(m_notifier, folder + QStringLiteral("/progress.sqlite"), m_store);
    // Nothing of the last test's choices, the key source among them.
    QSettings().clear();
    m_page = new SendingPage(*m_context);
    m_tone.clear();
    m_page->setSidetone([this](bool down) { m_tone << down; });
    m_page->setKeyerMode(KeyerMode::Straight);
    m_page->setKeyerWpm(20);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void TestSendingPage::straightKeyTimesComeFromTheEvents()
{
    // The events arrive together, as after a stall of the program; only
    // their timestamps say how long the key was down.
    QSignalSpy finished(m_page, &SendingPage::exerciseFinished);
    spaceKey(m_page, QStringLiteral(".--. .- .-. .. .../.--. .- .-. .. ..."), 100000, 60);
    key(m_page, QEvent::KeyPress, Qt::Key_Return, 0);
    QCOMPARE(m_page->decodedText(), QStringLiteral("paris paris"));
    QCOMPARE(finished.size(), 1);
    const auto exercise = finished.first().first().value<SendingExercise>();
    QCOMPARE(exercise.decoded, QStringLiteral("paris paris"));
    QCOMPARE(exercise.diagnostics.wpm, 20.0);
    QCOMPARE(exercise.diagnostics.score(), 100);
    QCOMPARE(exercise.accuracy, -1.0);
    const auto stored = vantrel::sending::sendingHistory(m_context->database());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().timingScore, 100);
    // The sidetone followed every closure of the key.
    QCOMPARE(m_tone.size(), 2 * 28);
    QCOMPARE(m_tone.count(true), 28);

    // Keying again starts a new message.
    spaceKey(m_page, QStringLiteral("-"), 200000, 60);
    key(m_page, QEvent::KeyPress, Qt::Key_Return, 0);
    QCOMPARE(m_page->decodedText(), QStringLiteral("t"));
}

void TestSendingPage::heldKeyRepeatsNothing()
{
    key(m_page, QEvent::KeyPress, Qt::Key_Space, 5000);
    for (quint64 t = 5030; t < 5300; t += 30) {
        key(m_page, QEvent::KeyRelease, Qt::Key_Space, t, 0, true);
        key(m_page, QEvent::KeyPress, Qt::Key_Space, t, 0, true);
    }
    key(m_page, QEvent::KeyRelease, Qt::Key_Space, 5300);
    QCOMPARE(m_page->decoder().marks().size(), std::size_t(1));
    QCOMPARE(m_page->decoder().marks().front().mark.length(), 300.0);
}

void TestSendingPage::paddlesFromLeftAndRightControl_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<quint32>("nativeKey");
    QTest::addColumn<Element>("element");

    QTest::newRow("left Ctrl dot") << false << int(Qt::Key_Control) << kControlL << Element::Dot;
    QTest::newRow("right Ctrl dash") << false << int(Qt::Key_Control) << kControlR << Element::Dash;
    QTest::newRow("[ dot") << false << int(Qt::Key_BracketLeft) << 0u << Element::Dot;
    QTest::newRow("] dash") << false << int(Qt::Key_BracketRight) << 0u << Element::Dash;
    QTest::newRow("reversed: left Ctrl dash") << true << int(Qt::Key_Control) << kControlL << Element::Dash;
    QTest::newRow("reversed: ] dot") << true << int(Qt::Key_BracketRight) << 0u << Element::Dot;
}

// A tap of a paddle sends one whole element of its kind, timed by the
// keyer, whenever the tap's events are handled.
void TestSendingPage::paddlesFromLeftAndRightControl()
{
    QFETCH(bool, reverse);
    QFETCH(int, keyCode);
    QFETCH(quint32, nativeKey);
    QFETCH(Element, element);
    m_page->setKeyerMode(KeyerMode::IambicB);
    m_page->setKeyerWpm(40);
    m_page->setReversePaddles(reverse);
    key(m_page, QEvent::KeyPress, keyCode, 0, nativeKey);
    key(m_page, QEvent::KeyRelease, keyCode, 0, nativeKey);
    QTRY_COMPARE(m_page->decoder().marks().size(), std::size_t(1));
    const auto &mark = m_page->decoder().marks().front();
    QCOMPARE(mark.mark.length(), element == Element::Dot ? 30.0 : 90.0);
    QCOMPARE(m_tone, (QList<bool>{true, false}));
}

void TestSendingPage::copyDrillIsScored()
{
    m_page->setDrill(SendingPage::Drill::Copy);
    m_page->setTextSource([](SendingPage::Drill) { return QStringLiteral("CQ <AR>"); });
    QSignalSpy finished(m_page, &SendingPage::exerciseFinished);
    key(m_page, QEvent::KeyPress, Qt::Key_Return, 0);
    QVERIFY(m_page->isRunning());
    QCOMPARE(m_page->target(), QStringLiteral("CQ <AR>"));
    spaceKey(m_page, QStringLiteral("-.-. --.-/.-.-."), 1000, 50);
    key(m_page, QEvent::KeyPress, Qt::Key_Return, 0);
    QCOMPARE(finished.size(), 1);
    const auto exercise = finished.first().first().value<SendingExercise>();
    QCOMPARE(exercise.target, QStringLiteral("CQ <AR>"));
    // The prosign is keyed as its code, which reads as "+": no error.
    QCOMPARE(exercise.decoded, QStringLiteral("cq +"));
    QCOMPARE(exercise.accuracy, 1.0);
    QVERIFY(!m_page->isRunning());

    // One sign wrong of three: "cq" with the q sent as m.
    key(m_page, QEvent::KeyPress, Qt::Key_Return, 0);
    spaceKey(m_page, QStringLiteral("-.-. --/.-.-."), 5000, 50);
    key(m_page, QEvent::KeyPress, Qt::Key_Return, 0);
    QCOMPARE(finished.size(), 2);
    QCOMPARE(finished.last().first().value<SendingExercise>().accuracy, 1 - 1.0 / 3);
    QCOMPARE(vantrel::sending::sendingHistory(m_context->database()).size(), 2);

    // Esc stops a running exercise and clears the page; what was keyed had
    // its score shown and is kept, scored against the whole line.
    key(m_page, QEvent::KeyPress, Qt::Key_Return, 0);
    spaceKey(m_page, QStringLiteral("-.-."), 9000, 50);
    key(m_page, QEvent::KeyPress, Qt::Key_Escape, 0);
    QCOMPARE(finished.size(), 2);
    const auto history = vantrel::sending::sendingHistory(m_context->database());
    QCOMPARE(history.size(), 3);
    QCOMPARE(history.last().accuracy, 1.0 / 3);
    QVERIFY(!m_page->isRunning());
    QVERIFY(m_page->decoder().marks().empty());
    // Esc on an empty page stores nothing.
    key(m_page, QEvent::KeyPress, Qt::Key_Escape, 0);
    QCOMPARE(vantrel::sending::sendingHistory(m_context->database()).size(), 3);
}

// Every attempt whose score was shown is in the progress file from the pause
// that showed it on, however the attempt ends: the row is written at the
// pause (a crash then loses nothing), rewritten as the attempt grows, and a
// new attempt gets a row of its own.
void TestSendingPage::everyScoredAttemptIsStoredAtThePause()
{
    const auto history = [this] { return vantrel::sending::sendingHistory(m_context->database()); };
    const quint64 end = spaceKey(m_page, QStringLiteral(".--. .- .-. .. ..."), 100000, 60);
    // No Enter: the pause after the word is enough.
    QTRY_COMPARE_WITH_TIMEOUT(history().size(), 1, 30000);
    QCOMPARE(history().first().timingScore, m_page->diagnostics().score());
    QCOMPARE(m_context->database().exercises(vantrel::sending::kSendingKind).first().copiedText,
             QStringLiteral("paris"));

    // Going on after the pause (the key's times go on from where they were,
    // as a real key's do): the same attempt, stored again.
    spaceKey(m_page, QStringLiteral("- -. -..-"), end + 1000, 60);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_context->database().exercises(vantrel::sending::kSendingKind).first().copiedText,
        QStringLiteral("paris tnx"), 30000);
    QCOMPARE(history().size(), 1);

    // Esc, then another attempt ended by changing the drill, then one left
    // by hiding the page: three attempts, three rows.
    key(m_page, QEvent::KeyPress, Qt::Key_Escape, 0);
    spaceKey(m_page, QStringLiteral("..-. -..."), 400000, 60);
    m_page->setDrill(SendingPage::Drill::Echo);
    QCOMPARE(history().size(), 2);
    m_page->setDrill(SendingPage::Drill::Free);
    spaceKey(m_page, QStringLiteral("-"), 500000, 60);
    m_page->hide();
    QCOMPARE(history().size(), 3);
    const auto texts = m_context->database().exercises(vantrel::sending::kSendingKind);
    QCOMPARE(texts.at(1).copiedText, QStringLiteral("fb"));
    QCOMPARE(texts.at(2).copiedText, QStringLiteral("t"));
    QVERIFY(m_notifier.messages.isEmpty());
}

void TestSendingPage::kochLessonIsJudgedAndStored_data()
{
    QTest::addColumn<int>("lesson"); // 0: the course's next, as Enter starts it
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("dash");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QString>("because");
    // The lesson text is "mmmmm kmkmm": M is lesson 1's new character.
    const QString asShown = QStringLiteral("-- -- -- -- --/-.- -- -.- -- --");
    QTest::newRow("sent as shown") << 0 << asShown << 3.0 << true << QString();
    QTest::newRow("started from the plan at lesson 3") << 3 << asShown << 3.0 << true << QString();
    QTest::newRow("a group left out")
        << 0 << QStringLiteral("-- -- -- -- --") << 3.0 << false << QStringLiteral("需要 90%");
    // Against dashes this short, the dots read as long: a habit either way.
    QTest::newRow("read right, dashes short") << 0 << asShown << 2.2 << false << QStringLiteral("超过一成");
}

// A Koch lesson: the shown text, keyed, read and judged; the verdict is on
// the page and in the progress file with its lesson.
void TestSendingPage::kochLessonIsJudgedAndStored()
{
    QFETCH(int, lesson);
    QFETCH(QString, code);
    QFETCH(double, dash);
    QFETCH(bool, passed);
    QFETCH(QString, because);
    m_page->setTextSource([](SendingPage::Drill) { return QStringLiteral("mmmmm kmkmm"); });
    if (lesson > 0) {
        m_page->startKochLesson(lesson);
    } else {
        m_page->setDrill(SendingPage::Drill::Koch);
        key(m_page, QEvent::KeyPress, Qt::Key_Return, 0);
    }
    QVERIFY(m_page->isRunning());
    const int sentLesson = lesson > 0 ? lesson : 1;
    spaceKey(m_page, code, 1000, 80, dash);
    key(m_page, QEvent::KeyPress, Qt::Key_Return, 0);
    QVERIFY(!m_page->isRunning());
    QVERIFY(m_page->kochVerdict());
    QCOMPARE(m_page->kochVerdict()->passed(), passed);
    const QString shown = m_page->findChild<QLabel *>(QStringLiteral("sendingAccuracy"))->text();
    QVERIFY2(shown.contains(passed ? QStringLiteral("通过第 %1 课").arg(sentLesson) : because),
             qPrintable(shown));
    const auto history = vantrel::sending::sendingHistory(m_context->database());
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first().drill, SendingPage::Drill::Koch);
    QCOMPARE(history.first().kochLesson, sentLesson);
    QCOMPARE(history.first().passed, passed);
    // The next lesson comes from the course again, not from the plan.
    QCOMPARE(m_page->kochLesson(), 1);
}

void TestSendingPage::aKeySourceReadsAsTheKeyboard_data()
{
    QTest::addColumn<KeySourceKind>("kind");
    QTest::addColumn<KeyContact>("contact");
    QTest::addColumn<bool>("ownSound");
    QTest::newRow("serial straight key") << KeySourceKind::Serial << KeyContact::Straight << false;
    // In straight keying a paddle is a straight key.
    QTest::newRow("MIDI dot note") << KeySourceKind::Midi << KeyContact::Dot << false;
    QTest::newRow("heard through the microphone") << KeySourceKind::Sound << KeyContact::Straight << true;
}

// The same keying read, scored and stored whether it came from the space bar
// or from a real key; a key that sounds itself gets no sidetone.
void TestSendingPage::aKeySourceReadsAsTheKeyboard()
{
    QFETCH(KeySourceKind, kind);
    QFETCH(KeyContact, contact);
    QFETCH(bool, ownSound);
    const QString code = QStringLiteral(".--. .- .-. .. .../-.-. --.- -.. .");
    spaceKey(m_page, code, 100000, 60, 3);
    key(m_page, QEvent::KeyPress, Qt::Key_Return, 0);
    const QString byKeyboard = m_page->decodedText();
    const vantrel::sending::Diagnostics diagnosed = m_page->diagnostics();
    QCOMPARE(byKeyboard, QStringLiteral("paris cqde"));
    key(m_page, QEvent::KeyPress, Qt::Key_Escape, 0);
    m_tone.clear();

    auto sources = std::make_unique<FakeKeySources>();
    FakeKeySources *made = sources.get();
    made->ownSound = ownSound;
    m_page->setKeySources(std::move(sources));
    m_page->setKeySourceKind(kind);
    QVERIFY(made->last && made->last->running);
    QCOMPARE(made->lastKind, kind);
    // The space bar keys nothing now, and clicks nothing either.
    spaceKey(m_page, QStringLiteral("..."), 150000, 60);
    QVERIFY(m_page->decoder().marks().empty());

    QSignalSpy finished(m_page, &SendingPage::exerciseFinished);
    sourceKey(made->last, contact, code, 200000, 60);
    key(m_page, QEvent::KeyPress, Qt::Key_Return, 0);
    QCOMPARE(m_page->decodedText(), byKeyboard);
    QCOMPARE(m_page->diagnostics().score(), diagnosed.score());
    QCOMPARE(m_page->diagnostics().wpm, diagnosed.wpm);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(vantrel::sending::sendingHistory(m_context->database()).size(), 2);
    QCOMPARE(m_tone.size(), ownSound ? 0 : 2 * int(m_page->decoder().marks().size()));
}

void TestSendingPage::sourcePaddlesGoThroughTheKeyer_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<KeyContact>("contact");
    QTest::addColumn<Element>("element");
    QTest::newRow("dot") << false << KeyContact::Dot << Element::Dot;
    QTest::newRow("dash") << false << KeyContact::Dash << Element::Dash;
    QTest::newRow("reversed: dot paddle sends dashes") << true << KeyContact::Dot << Element::Dash;
}

void TestSendingPage::sourcePaddlesGoThroughTheKeyer()
{
    QFETCH(bool, reverse);
    QFETCH(KeyContact, contact);
    QFETCH(Element, element);
    auto sources = std::make_unique<FakeKeySources>();
    FakeKeySources *made = sources.get();
    m_page->setKeySources(std::move(sources));
    m_page->setKeySourceKind(KeySourceKind::Midi);
    m_page->setKeyerMode(KeyerMode::IambicB);
    m_page->setKeyerWpm(40);
    m_page->setReversePaddles(reverse);
    made->last->press(contact, true, 0);
    made->last->press(contact, false, 0);
    QTRY_COMPARE(m_page->decoder().marks().size(), std::size_t(1));
    QCOMPARE(m_page->decoder().marks().front().mark.length(), element == Element::Dot ? 30.0 : 90.0);
}

void TestSendingPage::keySourceIsRememberedAndItsTroubleTold()
{
    auto sources = std::make_unique<FakeKeySources>();
    FakeKeySources *made = sources.get();
    made->portList = {{QStringLiteral("ttyS0"), QStringLiteral("ttyS0")},
                      {QStringLiteral("ttyUSB0"), QStringLiteral("ttyUSB0 (FT232R)")}};
    m_page->setKeySources(std::move(sources));
    m_page->setKeySourceKind(KeySourceKind::Serial);
    auto *port = m_page->findChild<QComboBox *>(QStringLiteral("keyPort"));
    auto *wiring = m_page->findChild<QComboBox *>(QStringLiteral("keyWiring"));
    QCOMPARE(port->count(), 2);
    port->setCurrentIndex(1);
    emit port->activated(1);
    wiring->setCurrentIndex(int(vantrel::keys::SerialWiring::StraightOnDsr));
    emit wiring->activated(wiring->currentIndex());
    QCOMPARE(made->lastSettings.serialPort, QStringLiteral("ttyUSB0"));
    QCOMPARE(made->lastSettings.serialWiring, vantrel::keys::SerialWiring::StraightOnDsr);
    QVERIFY(m_notifier.messages.isEmpty());

    // A key held when the interface is pulled out is let go; the user is
    // told, and the status line says what to do.
    QPointer<FakeKeySource> plugged = made->last;
    plugged->press(KeyContact::Straight, true, 0);
    plugged->loseWith(QStringLiteral("串口 ttyUSB0 断开了"));
    QCOMPARE(m_page->decoder().marks().size(), std::size_t(1));
    QCOMPARE(m_notifier.messages.size(), 1);
    QVERIFY(m_notifier.messages.first().text.contains(QStringLiteral("ttyUSB0")));
    QVERIFY(!m_page->keySource());

    // The next page (the next run) opens the same port the same way.
    delete m_page;
    auto again = std::make_unique<FakeKeySources>();
    made = again.get();
    made->portList = {{QStringLiteral("ttyS0"), QStringLiteral("ttyS0")},
                      {QStringLiteral("ttyUSB0"), QStringLiteral("ttyUSB0 (FT232R)")}};
    made->startError = QStringLiteral("串口正被别的程序占用");
    m_page = new SendingPage(*m_context);
    m_page->setKeySources(std::move(again));
    m_page->show();
    QCOMPARE(m_page->keySourceKind(), KeySourceKind::Serial);
    QCOMPARE(made->lastSettings.serialPort, QStringLiteral("ttyUSB0"));
    QCOMPARE(made->lastSettings.serialWiring, vantrel::keys::SerialWiring::StraightOnDsr);
    // Opened as the page shows: the status line only. Chosen by the user:
    // a message too.
    auto *status = m_page->findChild<QLabel *>(QStringLiteral("keySourceStatus"));
    QVERIFY2(status->text().contains(made->startError), qPrintable(status->text()));
    QCOMPARE(m_notifier.messages.size(), 1);
    emit m_page->findChild<QComboBox *>(QStringLiteral("keyPort"))->activated(0);
    QCOMPARE(m_notifier.messages.size(), 2);
    QVERIFY(m_notifier.messages.last().text.contains(made->startError));

    // Hidden, the page lets the port go.
    made->startError.clear();
    emit m_page->findChild<QComboBox *>(QStringLiteral("keyPort"))->activated(0);
    QPointer<FakeKeySource> open = made->last;
    QVERIFY(open && open->running);
    m_page->hide();
    QVERIFY(!open);
}

// Generated tone, as a practice oscillator sounds in the room, through the
// sound decoder onto the page: the text it keyed, and no sidetone.
void TestSendingPage::keyHeardThroughTheMicrophone()
{
    auto sources = std::make_unique<SoundKeys>();
    SoundKeys *made = sources.get();
    m_page->setKeySources(std::move(sources));
    m_page->setKeySourceKind(KeySourceKind::Sound);
    QVERIFY(made->last);
    vantrel::listening::SignalStyle style;
    style.sampleRate = vantrel::keys::SoundKeySource::kSampleRate;
    style.pitchHz = 650;
    style.wpm = 18;
    style.hand.jitter = 0.05;
    style.silenceAfterSeconds = 1.0;
    QRandomGenerator random(3);
    made->capture->arriving = vantrel::listening::renderMorse(u"cq de bg1abc", style, random);
    made->last->readNow();
    key(m_page, QEvent::KeyPress, Qt::Key_Return, 0);
    QCOMPARE(m_page->decodedText(), QStringLiteral("cq de bg1abc"));
    QVERIFY(m_page->diagnostics().marks > 0);
    QVERIFY(m_tone.isEmpty());
}

// A key heard late: the silence after a mark is silence only as far as the
// source has heard. Until then the character stays open.
void TestSendingPage::aLateKeyIsNotTakenAsUpTooSoon()
{
    auto sources = std::make_unique<FakeKeySources>();
    FakeKeySources *made = sources.get();
    made->ownSound = true;
    m_page->setKeySources(std::move(sources));
    m_page->setKeySourceKind(KeySourceKind::Sound);
    FakeKeySource *late = made->last;
    const double t0 = late->readerNow() - 1000;
    late->settled = t0 + 60;
    late->press(KeyContact::Straight, true, t0);
    late->press(KeyContact::Straight, false, t0 + 60);
    // Long enough for the page to look at the silence a few times.
    QTest::qWait(300);
    QVERIFY(m_page->decodedText().isEmpty());
    late->settled = t0 + 300;
    late->press(KeyContact::Straight, true, t0 + 120);
    late->press(KeyContact::Straight, false, t0 + 300);
    late->settled = late->readerNow();
    QTRY_COMPARE(m_page->decodedText(), QStringLiteral("a"));
}

QTEST_MAIN(TestSendingPage)
#include "tst_sendingpage.moc"
