// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form7.h"
#include "forms/tests/formtestsupport.h"
#include "kit/appexit.h"
#include "kit/jcbutton.h"
#include "kit/tag.h"
#include "kit/textbox.h"
#include "kit/twips.h"
#include "recordingnotifier.h"
#include "recordingoutput.h"
#include "sender.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

using vantrel::MessageIcon;
using vantrel::ui::Form7;
using vantrel::ui::JcButton;
using vantrel::ui::tag;
using vantrel::ui::TextBox;
using vantrel::ui::twips;

namespace {

// Stands in for the random source with a script: next() hands out the queued values in order and
// then returns 0 for good. A test lists only the draws it cares about, and a run that draws past
// the script still gets a valid value.
class FixedRandom : public vantrel::practice::RandomSource {
public:
    std::deque<double> values;
    double next() override
    {
        // front() and pop_front() on an empty deque are undefined, so the empty case has to leave
        // first.
        if (values.empty())
            return 0;
        const double v = values.front();
        values.pop_front();
        return v;
    }
};

// A recording output that also counts the calls to silence(). The override only counts and does
// not pass the call on to the base class.
class Output : public vantrel::practice::RecordingOutput {
public:
    void silence() override { ++silenced; }
    int silenced = 0;
};

// The whole text is compared, so the spaces around the file name and the full-width punctuation
// count too.
const QString kMissing = QStringLiteral("软件所在文件夹不存在文件： 发报.txt ，请重新下载软件！");

} // namespace

// The window with a fake sound output (heard the moment it is queued), a
// fixed time of day, a scripted random source, and event pumps and waits
// that the test can act in: no run takes real time.
class TestForm7 : public QObject, public FormFixture<Form7> {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set once in initTestCase(); init() writes the file afresh before each test, so a test may
    // overwrite or remove it.
    QString m_file;
    std::shared_ptr<Output> m_output;
    // The form gets the address of this member, so it has to outlive the form; cleanup() deletes
    // the form while the fixture still stands.
    FixedRandom m_random;
    // Counts on across runs within one test. A test that numbers the pumps of a second run from 1
    // sets it back to 0 itself.
    int m_pumps = 0;
    std::function<void(int)> m_onPump; // gets the pump's number, from 1
    // The lengths asked for, in milliseconds and in order. Nothing sleeps, so this list is the
    // only trace of a wait.
    QList<int> m_waits;
    std::function<void(int)> m_onWait; // gets the wait's length

    JcButton *j1() const { return child<JcButton>("j1"); }
    QString t1() const { return child<TextBox>("T1")->text(); }
    QString t2() const { return child<TextBox>("T2")->text(); }
    QTimer *timer1() const { return child<QTimer>("Timer1"); }
    void writeFile(const QByteArray &gbk)
    {
        // QVERIFY returns from this helper only: a failed open is recorded, but the calling test
        // goes on. Truncate keeps the tail of a longer earlier text out of a shorter one, and the
        // destructor closes the file before the form reads it.
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(gbk);
    }
    // Checking O5 also unchecks O4, since radio buttons with the same parent exclude each other.
    void selectRandomMode() { child<QRadioButton>("O5")->setChecked(true); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("发报.txt"));
        // With an exit function that does nothing, exitNow() returns to the test instead of ending
        // the test program.
        vantrel::ui::setExitFunction([](int) {});
    }

    void init()
    {
        // The line break at the end belongs to the file only: the telegram expected from it is
        // "sos" without it.
        writeFile("sos\r\n");
        // Made before the form, which takes it by reference.
        m_notifier = new vantrel::RecordingNotifier;
        m_output = std::make_shared<Output>();
        // One fixture object serves all test functions, so whatever an earlier test scripted or
        // counted has to be cleared here.
        m_random.values.clear();
        m_pumps = 0;
        // The hooks capture local variables of the test that set them. Dropping them here keeps a
        // later test from calling into variables that are gone.
        m_onPump = nullptr;
        m_waits.clear();
        m_onWait = nullptr;
        Form7::Environment env;
        env.output = m_output;
        env.random = &m_random;
        env.timeOfDay = [] { return QTime(10, 0, 1); }; // k = 1: slots 1 to 38
        // The count goes up before the hook runs, so the hook sees 1 for the first pump, and a
        // pump nested inside a hook gets the next number rather than the same one.
        env.pumpEvents = [this] {
            ++m_pumps;
            if (m_onPump)
                m_onPump(m_pumps);
        };
        // The wait is listed before the hook runs and returns at once, so a click made in the hook
        // falls inside the wait as the form sees it.
        env.waitEvents = [this](int ms) {
            m_waits << ms;
            if (m_onWait)
                m_onWait(ms);
        };
        env.practiceFile = m_file;
        m_form = new Form7(*m_notifier, env);
        m_form->show();
    }

    void cleanup()
    {
        // The form goes first because it was built on a reference to the notifier.
        delete m_form;
        m_form = nullptr;
        delete m_notifier;
        m_notifier = nullptr;
    }

    void defaults()
    {
        QCOMPARE(j1()->text(), QStringLiteral("开始"));
        QCOMPARE(child<QLabel>("L1")->text(), QStringLiteral("00:00"));
        QVERIFY(child<QRadioButton>("O2")->isChecked());
        QVERIFY(child<QRadioButton>("O4")->isChecked());
        QVERIFY(!child<QRadioButton>("O1")->isChecked() && !child<QRadioButton>("O3")->isChecked());
        QVERIFY(!child<QRadioButton>("O5")->isChecked());
        QCOMPARE(child<QRadioButton>("O1")->text(), QStringLiteral("30(初级）"));
        QCOMPARE(child<QRadioButton>("O2")->text(), QStringLiteral("60（中级）"));
        QCOMPARE(child<QRadioButton>("O3")->text(), QStringLiteral("75（高级）"));
        auto *c2 = child<QComboBox>("C2");
        QVERIFY(c2->isEditable());
        QCOMPARE(c2->currentText(), QStringLiteral("1200"));
        QStringList items;
        for (int i = 0; i < c2->count(); ++i)
            items << c2->itemText(i);
        // Compares the order as well as the entries: the list runs from high to low.
        QCOMPARE(items, QStringList({"3000", "2500", "2000", "1500", "1200", "1000", "800", "750", "523"}));
        QVERIFY(child<QCheckBox>("Check1")->isChecked());
        QCOMPARE(t1(), QString());
        QCOMPARE(t2(), QString());
        // The tags hold the form's state as text. The form's own is 1 while a stopped run waits to
        // be shown; Timer1 holds the seconds that the next tick will show, hence 1 at the start,
        // and L1 holds the minutes.
        QCOMPARE(tag(m_form), QStringLiteral("0"));
        QCOMPARE(tag(j1()), QStringLiteral("0"));
        QCOMPARE(tag(timer1()), QStringLiteral("1"));
        QCOMPARE(tag(child<QLabel>("L1")), QStringLiteral("0"));
        QVERIFY(!timer1()->isActive());
        QCOMPARE(m_form->size(), QSize(twips(7455), twips(5400)));
        // T1 lies above T2: later among the siblings is higher.
        const QObjectList kids = m_form->children();
        QVERIFY(kids.indexOf(child<TextBox>("T1")) > kids.indexOf(child<TextBox>("T2")));
        QCOMPARE(child<TextBox>("T1")->height(), twips(1215));
    }

    // Each control of the layout table: where it sits (relative to its frame),
    // its caption and its font; an empty family means the window's own font.
    void layout_data()
    {
        // Boxes are in twips and relative to the parent. O5 at (240, 480) in Frame5, which is at
        // (4680, 360), therefore lies at (4920, 840) in the window.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("twipsBox");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("bold");
        const QString song = QStringLiteral("宋体"), kai = QStringLiteral("楷体");
        const QString form = QStringLiteral("Form7");
        // Rows with an empty family carry 0.0 and false only to fill the columns; layout() reads
        // neither of them in that case.
        QTest::newRow("Frame5") << "Frame5" << form << QRect(4680, 360, 1935, 855) << "发报选择"
                                << "" << 0.0 << false;
        QTest::newRow("O5") << "O5"
                            << "Frame5" << QRect(240, 480, 1215, 255) << "随机发报"
                            << "" << 0.0 << false;
        QTest::newRow("O4") << "O4"
                            << "Frame5" << QRect(240, 240, 1215, 255) << "文件发报"
                            << "" << 0.0 << false;
        QTest::newRow("T1") << "T1" << form << QRect(120, 2040, 7095, 1215) << "" << song << 10.5 << false;
        QTest::newRow("T2") << "T2" << form << QRect(120, 3360, 7095, 1215) << "" << song << 10.5 << false;
        QTest::newRow("Check1") << "Check1" << form << QRect(4800, 1440, 1455, 255) << "自动收报"
                                << "" << 0.0 << false;
        // C2 is a child of the window, not of Frame4, although its box lies wholly inside that
        // frame: 1440 to 2775 across within 1320 to 3015. It shows only if it is stacked above
        // Frame4.
        QTest::newRow("C2") << "C2" << form << QRect(1440, 480, 1335, 300) << "1200"
                            << "" << 0.0 << false;
        QTest::newRow("Frame4") << "Frame4" << form << QRect(1320, 240, 1695, 615) << "频率Hz" << song << 10.5
                                << false;
        QTest::newRow("Frame2") << "Frame2" << form << QRect(120, 1080, 4215, 735) << "实际电码速度 [WPM]"
                                << song << 10.5 << false;
        QTest::newRow("O3") << "O3"
                            << "Frame2" << QRect(2640, 360, 1455, 255) << "75（高级）" << song << 10.5
                            << false;
        // O2 reaches to 1320 + 1455 = 2775 and so overlaps O3, which starts at 2640. Their
        // stacking order decides which one gets a click in that strip.
        QTest::newRow("O2") << "O2"
                            << "Frame2" << QRect(1320, 360, 1455, 255) << "60（中级）" << song << 10.5
                            << false;
        QTest::newRow("O1") << "O1"
                            << "Frame2" << QRect(120, 360, 1455, 255) << "30(初级）" << song << 10.5 << false;
        QTest::newRow("Frame1") << "Frame1" << form << QRect(120, 240, 1095, 615) << "计时：" << song << 10.5
                                << false;
        QTest::newRow("L1") << "L1"
                            << "Frame1" << QRect(130, 255, 735, 255) << "00:00" << song << 10.5 << true;
        QTest::newRow("j1") << "j1" << form << QRect(120, 4680, 7095, 495) << "开始" << kai << 15.75 << false;
        QTest::newRow("jcbutton1") << "jcbutton1" << form << QRect(6975, 0, 375, 360) << "×" << kai << 15.75
                                   << false;
        // Ends at 6600 + 375 = 6975, exactly where jcbutton1 begins, so the two title buttons
        // touch without overlapping.
        QTest::newRow("jcbutton6") << "jcbutton6" << form << QRect(6600, 0, 375, 360) << "—"
                                   << "Tahoma" << 12.0 << false;
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, twipsBox);
        QFETCH(QString, caption);
        QFETCH(QString, family);
        QFETCH(qreal, points);
        QFETCH(bool, bold);
        // The temporary byte array lives until the end of this statement, so the pointer is valid
        // for the whole lookup.
        auto *w = child<QWidget>(name.toLatin1().constData());
        QCOMPARE(w->parentWidget()->objectName(), parent);
        QCOMPARE(w->geometry(),
                 vantrel::ui::twipsRect(twipsBox.x(), twipsBox.y(), twipsBox.width(), twipsBox.height()));
        QCOMPARE(controlText(w), caption);
        // Family, size and weight are compared one by one below, so a failure names the property
        // that differs.
        const QFont expected =
            family.isEmpty() ? m_form->font() : vantrel::ui::layoutFont(family, points, bold);
        QCOMPARE(w->font().family(), expected.family());
        QCOMPARE(w->font().pointSizeF(), expected.pointSizeF());
        QCOMPARE(w->font().bold(), expected.bold());
    }

    // The table is in stacking order, top first: where siblings overlap, the
    // one listed earlier lies above (later among its parent's children).
    void stackingOrder()
    {
        const char *topFirst[] = {"Frame5", "O5",     "O4",     "T1",        "T2",       "Check1",
                                  "C2",     "Frame4", "Frame2", "O3",        "O2",       "O1",
                                  "Frame1", "L1",     "j1",     "jcbutton1", "jcbutton6"};
        // Each widget is compared only with the one listed before it under the same parent. T1 is
        // checked against Frame5, for example, although O5 and O4 stand between them in the list.
        // Neighbours in the right order put the whole family in order.
        QHash<const QWidget *, const QWidget *> lastListedIn; // per parent
        for (const char *name : topFirst) {
            auto *w = child<QWidget>(name);
            // value() gives null for a parent not met yet, so the first child listed under each
            // parent has nothing to be compared with.
            if (const QWidget *above = lastListedIn.value(w->parentWidget())) {
                const QObjectList siblings = w->parentWidget()->children();
                QVERIFY2(siblings.indexOf(above) > siblings.indexOf(w), name);
            }
            lastListedIn.insert(w->parentWidget(), w);
        }
    }

    void fileRunPlaysShowsAndAppendsTelegram()
    {
        QString captionWhilePlaying;
        bool clockWhilePlaying = false;
        // The hook only notes what it sees and the checks come after the click: a failed QCOMPARE
        // in here would leave the lambda, not the test.
        m_onPump = [&](int n) {
            if (n == 1) {
                captionWhilePlaying = j1()->text();
                // The interval is read rather than waited for, as the run takes no real time.
                clockWhilePlaying = timer1()->isActive() && timer1()->interval() == 1000;
            }
        };
        QString t1DuringWait;
        QString captionDuringWait;
        m_onWait = [&](int) {
            t1DuringWait = t1();
            captionDuringWait = j1()->text();
        };
        // The click returns only when the run and its telegram step are over, so the results can
        // be checked straight away.
        QTest::mouseClick(j1(), Qt::LeftButton);

        QCOMPARE(captionWhilePlaying, QStringLiteral("播放中"));
        QVERIFY(clockWhilePlaying);
        QCOMPARE(m_form->keyingTimes().FrequencyHz, qint16(1200));
        // O2 is checked by default and gives a dot of 100 ms. The dash is three dots, 300 ms, and
        // the word gap five, 500 ms.
        QCOMPARE(m_form->keyingTimes().DotMs, qint16(100));
        QCOMPARE(m_form->keyingTimes().DashMs, qint16(300));
        QCOMPARE(m_form->keyingTimes().WordGapMs, qint16(500));
        // Every character ends with a blank, the last one included.
        QCOMPARE(t2(), QStringLiteral("··· ——— ··· "));
        // The telegram comes one second after the last symbol.
        QCOMPARE(m_waits, QList<int>{1000});
        // During the wait the button already reads "开始" again while T1 is still empty: the caption
        // goes back before the telegram appears.
        QCOMPARE(t1DuringWait, QString());
        QCOMPARE(captionDuringWait, QStringLiteral("开始"));
        QCOMPARE(t1(), QStringLiteral("【电报文：sos】"));
        QCOMPARE(j1()->text(), QStringLiteral("开始"));
        QVERIFY(!timer1()->isActive());
        QVERIFY(m_notifier->messages.isEmpty());

        // A second run's line follows the first directly; T2 is never cleared.
        writeFile("e t");
        j1()->click();
        QCOMPARE(t1(), QStringLiteral("【电报文：sos】【电报文：e t】"));
        // The blank between the words is shown as a slash that takes the place of the blank after
        // "e", giving "·/— " and not "· /— ".
        QCOMPARE(t2(), QStringLiteral("··· ——— ··· ·/— "));
    }

    void missingFileStillAppendsEmptyTelegram()
    {
        // Checked, because with the file still in place the test would play "sos" and show nothing
        // about a missing file.
        QVERIFY(QFile::remove(m_file));
        j1()->click();
        QCOMPARE(m_notifier->messages.size(), 1);
        // Icon, title and text are compared as one message, and the size check above rules out a
        // second one.
        QCOMPARE(m_notifier->messages[0],
                 (vantrel::Message{MessageIcon::Warning, QStringLiteral("错误"), kMissing}));
        QCOMPARE(t1(), QStringLiteral("【电报文：】"));
        QCOMPARE(t2(), QString());
        // The telegram step runs in full even with nothing keyed: the same one-second wait, then
        // the brackets around an empty text.
        QCOMPARE(m_waits, QList<int>{1000});
        QCOMPARE(j1()->text(), QStringLiteral("开始"));
    }

    void randomRunStopThenShow()
    {
        selectRandomMode();
        // With k = 1: u = 0 draws "a" (slot 1), u = 37.5/38 the second "d"
        // (slot 38); the stop comes during the "d".
        m_random.values = {0.0, 37.5 / 38};
        QString captionRunning;
        QString captionAfterStop;
        QString t1AfterStop;
        m_onPump = [&](int n) {
            // Pump 2 belongs to the dash of "a", well inside the run, when the button offers the
            // stop.
            if (n == 2)
                captionRunning = j1()->text();
            // Pumps 1 to 3 go to the dot, the dash and the gap of "a", pump 4 to the dash of "d"
            // and pump 5 to its first dot. The stop therefore comes with part of a character still
            // to be keyed.
            if (n == 5) { // during the "d" (pumps: 3 for "·— ", then "—")
                // This click runs inside the handler of the click that started the run and returns
                // before it, so the caption is read while the run is still on the stack.
                j1()->click();
                captionAfterStop = j1()->text();
                t1AfterStop = t1();
            }
        };
        j1()->click();
        QCOMPARE(captionRunning, QStringLiteral("停止"));
        QCOMPARE(captionAfterStop, QStringLiteral("显示电报文"));
        QCOMPARE(t1AfterStop, QString());
        // The run ended after the character it was keying.
        QCOMPARE(m_form->telegramText(), QStringLiteral("ad"));
        // The "d" is complete, with its closing blank, although the stop came at its first dot.
        QCOMPARE(t2(), QStringLiteral("·— —·· "));
        QCOMPARE(t1(), QString());
        // The tag and showArmed() change together: both 1 after a stop, both 0 once the telegram
        // has been shown.
        QCOMPARE(tag(m_form), QStringLiteral("1"));
        QCOMPARE(m_form->showArmed(), qint16(1));
        QVERIFY(!timer1()->isActive());
        // A stopped random run does not go on to the telegram step by itself; that takes the next
        // click.
        QVERIFY(m_waits.isEmpty());

        m_onPump = nullptr;
        // The same button now has its third role: it starts no run but waits one second and shows
        // what was keyed.
        j1()->click();
        QCOMPARE(j1()->text(), QStringLiteral("开始"));
        QCOMPARE(tag(m_form), QStringLiteral("0"));
        QCOMPARE(m_form->showArmed(), qint16(0));
        QCOMPARE(m_waits, QList<int>{1000});
        QCOMPARE(t1(), QStringLiteral("【电报文：ad】"));
    }

    void clicksDuringAClickAreIgnored()
    {
        // During a file run: no second run nests inside it.
        m_onPump = [&](int n) {
            if (n == 2)
                j1()->click();
        };
        // During the telegram step: no run starts inside the wait.
        m_onWait = [&](int) { j1()->click(); };
        j1()->click();
        // One run begun and "sos" once in T2 together show that the click in pump 2 neither nested
        // a run nor queued one for later.
        QCOMPARE(m_output->runsBegun(), 1);
        QCOMPARE(t2(), QStringLiteral("··· ——— ··· "));
        QCOMPARE(t1(), QStringLiteral("【电报文：sos】"));
        QCOMPARE(m_waits.size(), 1);
        QCOMPARE(j1()->text(), QStringLiteral("开始"));

        // After a stop, before the random run has returned: the stop stands
        // and the telegram that follows is the stopped run's own.
        selectRandomMode();
        m_onWait = nullptr;
        // Both draws give "a". Only the first should be used: a run that ignored the stop would
        // leave "aa" in the telegram.
        m_random.values = {0.0, 0.0};
        // The file run has already moved the count on, and the new hook acts on pumps 1 and 2 of
        // the random run.
        m_pumps = 0;
        m_onPump = [&](int n) {
            if (n == 1)
                j1()->click(); // stop, during the "a"
            // By now the caption already offers to show the telegram, but the run's own click
            // handler has not returned, so this click must do nothing.
            if (n == 2)
                j1()->click(); // "显示电报文" too early
        };
        j1()->click();
        QCOMPARE(m_form->telegramText(), QStringLiteral("a"));
        QCOMPARE(j1()->text(), QStringLiteral("显示电报文"));
        QCOMPARE(tag(m_form), QStringLiteral("1"));
        // Still only the wait of the file run: the early click did not set off the telegram step.
        QCOMPARE(m_waits.size(), 1);
        m_onPump = nullptr;
        j1()->click();
        // The random run's telegram holds its own "a" alone, while T1 keeps the line of the run
        // before it.
        QCOMPARE(t1(), QStringLiteral("【电报文：sos】【电报文：a】"));
    }

    void frequency_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hz"); // 0: refused
        QTest::newRow("listed") << "800" << 800;
        QTest::newRow("typed, not listed") << "440" << 440;
        // The limits apply to the rounded value: 36.5 becomes 37 and passes, 36.4 becomes 36 and
        // is refused, and 20000.4 passes as 20000.
        QTest::newRow("lowest, rounded up") << "36.5" << 37;
        QTest::newRow("highest") << "20000.4" << 20000;
        QTest::newRow("blanks around") << " 523 " << 523;
        QTest::newRow("full-width digits") << "８００" << 800;
        // Halves go up. Rounding to the nearest even number would give 440 here.
        QTest::newRow("full-width point, rounded") << "４４０．５" << 441;
        // 20000.5 rounds up to 20001, one above the highest accepted value.
        QTest::newRow("full-width, too high") << "２００００．５" << 0;
        QTest::newRow("too low") << "36.4" << 0;
        QTest::newRow("too high") << "20001" << 0;
        // The range has to be checked before the value is narrowed: 70000 cut to 16 bits is 4464,
        // which would pass as a valid frequency.
        QTest::newRow("beyond 16 bits") << "70000" << 0;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("negative") << "-1200" << 0;
    }

    void frequency()
    {
        QFETCH(QString, text);
        QFETCH(int, hz);
        child<QComboBox>("C2")->setEditText(text);
        // O3 gives a dash of 200 ms where the default O2 gives 300, so the check on DashMs below
        // shows that the chosen speed was taken.
        child<QRadioButton>("O3")->setChecked(true);
        j1()->click();
        if (hz) {
            QVERIFY(m_notifier->messages.isEmpty());
            QCOMPARE(m_form->keyingTimes().FrequencyHz, qint16(hz));
            QCOMPARE(m_form->keyingTimes().DashMs, qint16(200));
            QCOMPARE(t1(), QStringLiteral("【电报文：sos】"));
        } else {
            QCOMPARE(m_notifier->messages.size(), 1);
            QCOMPARE(m_notifier->messages[0].title, QStringLiteral("错误"));
            QCOMPARE(m_notifier->messages[0].icon, MessageIcon::Warning);
            // A bad frequency is refused before any sound is begun, and the button, T1 and the
            // waits stay untouched.
            QCOMPARE(m_output->runsBegun(), 0);
            QCOMPARE(t1(), QString());
            QCOMPARE(j1()->text(), QStringLiteral("开始"));
            QVERIFY(m_waits.isEmpty());
        }
    }

    void clockCountsAndIsNeverReset()
    {
        auto *l1 = child<QLabel>("L1");
        QStringList seen;
        for (int s = 1; s <= 75; ++s) {
            // The tick is called directly, so 75 seconds pass without the timer running.
            m_form->Timer1Tick();
            if (s == 1 || s == 59 || s == 60 || s == 61 || s == 75)
                seen << l1->text();
        }
        QCOMPARE(seen, QStringList({"00:01", "00:59", "01:00", "01:01", "01:15"}));
        QCOMPARE(tag(l1), QStringLiteral("1"));
        // 75 ticks are one minute and 15 seconds. The minute is in L1's tag, and the timer's tag
        // is one ahead of the display at 16.
        QCOMPARE(tag(timer1()), QStringLiteral("16"));

        // A run starts the clock from where it stood.
        m_onPump = [&](int n) {
            // QTimer's timeout is a private signal that other code cannot emit. Invoking it by
            // name sends it through the form's own connection, unlike the direct calls above.
            if (n == 1)
                QMetaObject::invokeMethod(timer1(), "timeout"); // one tick of the running clock
        };
        j1()->click();
        QCOMPARE(l1->text(), QStringLiteral("01:16"));

        // 75 direct ticks and the one during the run make 76, so this goes on from 77 up to 6000.
        // The minutes then grow to three digits and do not wrap at 60 or 100.
        for (int s = 77; s <= 100 * 60; ++s)
            m_form->Timer1Tick();
        QCOMPARE(l1->text(), QStringLiteral("100:00"));
    }

    void check1CoversT2WhichStillReceives()
    {
        auto *t1box = child<TextBox>("T1");
        auto *t2box = child<TextBox>("T2");
        // Check1 is checked at the start, so this first click unchecks it and makes T1 tall; the
        // second click below brings the small height back.
        QTest::mouseClick(child<QCheckBox>("Check1"), Qt::LeftButton);
        QCOMPARE(t1box->height(), twips(2555));
        QCOMPARE(t1box->y(), twips(2040));
        // T1 now ends at 2040 + 2555 = 4595 and T2 at 3360 + 1215 = 4575, so T2 is wholly covered.
        // At the small height T1 ends at 3255, short of T2.
        QVERIFY(t1box->geometry().contains(t2box->geometry()));
        j1()->click();
        QCOMPARE(t2(), QStringLiteral("··· ——— ··· "));
        QTest::mouseClick(child<QCheckBox>("Check1"), Qt::LeftButton);
        QCOMPARE(t1box->height(), twips(1215));
        QVERIFY(!t1box->geometry().intersects(t2box->geometry()));
    }

    void closingDoesNotStopTheRun()
    {
        m_onPump = [&](int n) {
            // The window is closed at the first pump, with nearly the whole of "sos" still to be
            // keyed.
            if (n == 1)
                child<JcButton>("jcbutton1")->click();
        };
        j1()->click();
        // Closing hides the form without destroying it, so its boxes can still be written and
        // read.
        QVERIFY(m_form->isHidden());
        QCOMPARE(t2(), QStringLiteral("··· ——— ··· "));
        QCOMPARE(t1(), QStringLiteral("【电报文：sos】"));
    }

    void exitSilencesTheSound()
    {
        // No run has been started, so the sound is silenced on exit whether or not anything is
        // playing. The call returns because of the exit function set in initTestCase().
        vantrel::ui::exitNow(0);
        QCOMPARE(m_output->silenced, 1);
    }
};

QTEST_MAIN(TestForm7)
#include "tst_form7.moc"
