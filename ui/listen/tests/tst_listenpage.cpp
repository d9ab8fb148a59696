// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakecapturesource.h"
#include "listen/listenpage.h"
#include "listen/waterfallview.h"
#include "morsesignal.h"
#include "recordingnotifier.h"
#include "soundengine.h"
#include "training/trainingwindow.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingstyle.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace vantrel;
using namespace vantrel::ui;
using listening::HeardCharacter;
using listening::SignalStyle;
using listening::WavEncoding;

// addColumn and QFETCH identify a column's type through Qt's meta-type system, so the WavEncoding
// column of readsAWavFile needs this declaration. It stands outside the namespaces, with the full
// name.
Q_DECLARE_METATYPE(vantrel::listening::WavEncoding)

namespace {

// 19 characters, 15 without the spaces; the dictation test counts on the 15.
const QString kMessage = QStringLiteral("cq de bg1abc 5nn tu");

// Renders text as Morse samples. The generator is built anew with a fixed seed on each call, so
// what the rendering draws from it does not change between runs. The default of 20 wpm is the
// speed readsAWavFile expects to see on the page.
std::vector<float> keyed(const QString &text, double rate, double pitch, double wpm = 20)
{
    SignalStyle style;
    style.sampleRate = rate;
    style.pitchHz = pitch;
    style.wpm = wpm;
    QRandomGenerator random(11);
    return listening::renderMorse(text, style, random);
}

// Time that stands still until a test moves it. Given to the sound engine, it makes the pace of
// playback depend on the test and not on how busy the machine is.
class ManualClock : public sound::Clock {
public:
    qint64 nanoseconds() const override { return now; }
    // Starts at one second; playsAFileWhileReadingIt adds 100 ms for each audio turn.
    qint64 now = 1'000'000'000;
};

// fromUtf8 matters for the Chinese descriptions. The id is what the page keeps as the combo item's
// data and hands to the input when it starts; the description is for the learner to read.
sound::CaptureDevice device(const char *id, const char *description, bool monitor = false)
{
    return {QString::fromUtf8(id), QString::fromUtf8(description), monitor};
}

} // namespace

// The page over the decoder (tested on its own): reading a file and live
// input to the end, what it does with bad input and missing devices, and
// what the learner does with the text.
class TestListenPage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by the pages of all tests, so a count of messages covers each page a test has made.
    // Members are destroyed in reverse order: the context goes before the settings and the
    // notifier it was given, and the temporary folder goes last.
    RecordingNotifier m_notifier;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<TrainingContext> m_context;

    // The page and the fake input it listens to (owned by the page).
    struct Fixture {
        // Owns the fake input too, so the pointer below is good only while this page lives.
        std::unique_ptr<ListenPage> page;
        FakeCaptureSource *input;
    };
    // Makes a page with a fake input in place of the system's, by default with one microphone. A
    // null engine leaves the page with the program's own, which does no harm in tests that never
    // play a file. All pages share m_context, which is how a second page can see what the first
    // one remembered.
    Fixture newPage(QList<sound::CaptureDevice> devices = {device("mic", "内置话筒")},
                    sound::SoundEngine *engine = nullptr)
    {
        auto fake = std::make_unique<FakeCaptureSource>();
        fake->deviceList = devices;
        // Taken before the move below, which leaves `fake` null.
        FakeCaptureSource *input = fake.get();
        auto page = std::make_unique<ListenPage>(*m_context, nullptr, std::move(fake), engine);
        page->resize(800, 560);
        return {std::move(page), input};
    }

    // Returns the path, or an empty string if the file could not be opened or written whole. The
    // QFile is closed on return, so the bytes are on disk before a page opens them. Writing the
    // same name again replaces the file.
    QString writeWav(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // Waits for the run to end, whether it went well or not: true says only that it is over, false
    // that 30 seconds passed. A run that ended inside openFile() has already sent its signal, so
    // isRunning() is asked first. Nothing can end between that question and the wait, since slices
    // are read on this same thread, from the event loop.
    static bool readToEnd(ListenPage &page)
    {
        QSignalSpy finished(&page, &ListenPage::finished);
        return !page.isRunning() || finished.wait(30000);
    }

private slots:
    // Runs once, before all tests. Settings and database live in the temporary folder, so the
    // user's own are neither read nor changed.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_settings =
            std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        m_context = std::make_unique<TrainingContext>(m_notifier, m_dir.filePath(QStringLiteral("p.sqlite")),
                                                      m_settings.get());
    }

    // Runs before each test, and before each row of a table. Without the clearing, a message from
    // one test would count in the next, and a remembered choice would carry over: after
    // playsAFileWhileReadingIt, later files would be played instead of read fast.
    void init()
    {
        m_notifier.messages.clear();
        m_settings->clear();
    }

    // The rows differ in rate, sample format, channel count and pitch together, so the two of them
    // cover both ends of each.
    void readsAWavFile_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<WavEncoding>("encoding");
        QTest::addColumn<int>("channels");
        QTest::addColumn<double>("pitch");
        QTest::newRow("8 kHz, 16-bit") << 8000.0 << WavEncoding::Pcm16 << 1 << 700.0;
        QTest::newRow("44.1 kHz stereo float") << 44100.0 << WavEncoding::Float32 << 2 << 1100.0;
    }

    // The file is read in slices after openFile() returns, with the
    // progress, the readouts and the waterfall following.
    void readsAWavFile()
    {
        QFETCH(double, rate);
        QFETCH(WavEncoding, encoding);
        QFETCH(int, channels);
        QFETCH(double, pitch);
        const QString path =
            writeWav(QStringLiteral("clean.wav"),
                     listening::wavFile(keyed(kMessage, rate, pitch), rate, encoding, channels));
        Fixture f = newPage();
        f.page->openFile(path);
        // openFile() only starts the run. No slice is read until the event loop turns, so the text
        // is still empty here.
        QVERIFY(f.page->isRunning());
        QVERIFY(f.page->text().isEmpty());
        QVERIFY(readToEnd(*f.page));

        QCOMPARE(f.page->text(), kMessage);
        QVERIFY(m_notifier.messages.isEmpty());
        // The bar counts in thousandths, so a file read to its end stands at 1000.
        QCOMPARE(f.page->findChild<QProgressBar *>(QStringLiteral("listenProgress"))->value(), 1000);
        const QString shownPitch = f.page->findChild<QLabel *>(QStringLiteral("listenPitch"))->text();
        // The readout is a number, a space and a unit; section() takes what stands before the
        // first space. A readout with no number gives 0, which is far outside the 15 Hz allowed.
        QVERIFY2(std::abs(shownPitch.section(u' ', 0, 0).toDouble() - pitch) < 15, qPrintable(shownPitch));
        const QString shownSpeed = f.page->findChild<QLabel *>(QStringLiteral("listenSpeed"))->text();
        // The samples were keyed at 20 wpm, so 18 to 22 passes.
        QVERIFY2(std::abs(shownSpeed.section(u' ', 0, 0).toDouble() - 20) <= 2, qPrintable(shownSpeed));
        QVERIFY(std::abs(f.page->waterfall()->lockedPitch() - pitch) < 15);
        QVERIFY(f.page->waterfall()->rowCount() > 25);
        QVERIFY(f.page->findChild<QLabel *>(QStringLiteral("listenStatus"))->text().contains(u"clean.wav"));
    }

    void refusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no such file
        const QByteArray wav =
            listening::wavFile(keyed(QStringLiteral("test"), 8000, 600), 8000, WavEncoding::Pcm16);
        QTest::newRow("no such file") << QByteArray();
        QTest::newRow("not a WAV") << QByteArray("hello, this is text\n");
        // 30 bytes end inside the format chunk, whose body runs from byte 20 to 35, so no data
        // chunk is ever reached.
        QTest::newRow("header cut short") << wav.left(30);
        QByteArray alaw = wav;
        // Byte 20 is the low byte of the format tag, after 12 bytes of RIFF header and 8 of chunk
        // header. PCM has 1 there. The rest of the file stays as it was, so the tag alone is the
        // reason to refuse it.
        alaw[20] = 6; // A-law
        QTest::newRow("A-law") << alaw;
    }

    // Each is told once, naming the file, and the page is ready for the next.
    void refusesBadFiles()
    {
        QFETCH(QByteArray, bytes);
        const QString path = bytes.isEmpty() ? m_dir.filePath(QStringLiteral("missing.wav"))
                                             : writeWav(QStringLiteral("bad.wav"), bytes);
        Fixture f = newPage();
        f.page->openFile(path);
        // Holds whether the file is refused inside openFile() or by a later slice.
        QVERIFY(readToEnd(*f.page));
        QCOMPARE(m_notifier.messages.size(), 1);
        const QString name = QFileInfo(path).fileName();
        QVERIFY2(m_notifier.messages.first().text.contains(name),
                 qPrintable(m_notifier.messages.first().text));
        QVERIFY(f.page->findChild<QLabel *>(QStringLiteral("listenStatus"))->text().contains(name));
        QVERIFY(!f.page->isRunning());
        QVERIFY(f.page->text().isEmpty());
        QVERIFY(f.page->findChild<QPushButton *>(QStringLiteral("listenStart"))->isEnabled());
    }

    // A recording whose data stops short of what its header says: what was
    // there is read and kept, and the learner is told the file is damaged.
    void keepsWhatWasReadFromATruncatedFile()
    {
        // The extra words put the cut well past the part checked. In standard timing the text
        // lasts 287 dots and "cq de bg1abc" ends at 127, while three quarters is about 215.
        const QByteArray wav = listening::wavFile(keyed(kMessage + QStringLiteral(" 73 73 73"), 8000, 600),
                                                  8000, WavEncoding::Pcm16);
        Fixture f = newPage();
        f.page->openFile(writeWav(QStringLiteral("cut.wav"), wav.left(wav.size() * 3 / 4)));
        QVERIFY(readToEnd(*f.page));
        // Only the beginning is compared, as what is read right at the cut is not settled.
        QVERIFY2(f.page->text().startsWith(QStringLiteral("cq de bg1abc")), qPrintable(f.page->text()));
        QCOMPARE(m_notifier.messages.size(), 1);
        QVERIFY(m_notifier.messages.first().text.contains(u"cut.wav"));
    }

    // 边放边解: the file sounds through the engine and the text comes with
    // what has been heard; stopping, or leaving the page, silences it. The
    // choice is remembered.
    void playsAFileWhileReadingIt()
    {
        const std::vector<float> sound = keyed(kMessage, 8000, 700);
        // The length of the sound, to be compared with how far the engine has played.
        const double seconds = double(sound.size()) / 8000;
        const QString path =
            writeWav(QStringLiteral("played.wav"), listening::wavFile(sound, 8000, WavEncoding::Pcm16));
        // No device: the engine plays silently, at the pace of the test's
        // clock, which moves only when the test turns the audio thread.
        ManualClock clock;
        // The clock and the engine are declared before the page, so they outlive it. With
        // ownThread off no audio thread runs, and sound moves on only through runAudioTurn().
        sound::SoundEngine::Options o;
        o.clock = &clock;
        o.ownThread = false;
        sound::SoundEngine engine(o);
        Fixture f = newPage({device("mic", "内置话筒")}, &engine);
        // hide() further down stops the run through the hide event, which Qt sends only to a
        // widget that was showing.
        f.page->show();
        f.page->setFileMode(ListenPage::FileMode::Played);
        f.page->openFile(path);
        QVERIFY(f.page->isRunning());
        QVERIFY(engine.isPlaying());
        // One step of playback: 100 ms on the test's clock, one turn of the engine, then 25 ms of
        // real time in the event loop, enough for the page's 20 ms timer to come due and follow
        // the sound. Returns the seconds played so far. Ten turns make a second of sound, in about
        // a quarter of a second of waiting.
        auto turn = [&] {
            clock.now += 100'000'000;
            engine.runAudioTurn();
            QTest::qWait(ListenPage::kPlayTickMs + 5);
            return double(engine.playedSamples()) / kSampleRate;
        };
        QString atTwoThirds;
        // Ends when the page itself ends the run. The limit of 1000 turns, 100 seconds of sound,
        // keeps a run that never ends from hanging the test.
        for (int i = 0; f.page->isRunning(); ++i) {
            QVERIFY(i < 1000);
            // The text is taken on the first turn past two thirds; isNull() keeps later turns from
            // replacing it with a fuller one.
            if (turn() >= seconds * 2 / 3 && atTwoThirds.isNull())
                atTwoThirds = f.page->text();
        }
        QCOMPARE(f.page->text(), kMessage);
        // Part of the text while the sound was still going, not all of it.
        QVERIFY2(!atTwoThirds.isEmpty() && atTwoThirds.size() < kMessage.size()
                     && kMessage.startsWith(atTwoThirds),
                 qPrintable(atTwoThirds));
        QVERIFY(f.page->waterfall()->rowCount() > 25);
        QVERIFY(!engine.isPlaying());
        QVERIFY(m_notifier.messages.isEmpty());

        // A new page over the same settings. It needs no engine, since only its remembered mode is
        // looked at.
        Fixture again = newPage();
        QCOMPARE(again.page->fileMode(), ListenPage::FileMode::Played);

        // With no new file named, start() plays the last one again from the start.
        f.page->start();
        turn();
        QVERIFY(engine.isPlaying());
        f.page->stop();
        // Checked with no turn in between: stop() must silence the engine at once, not at the next
        // tick.
        QVERIFY(!engine.isPlaying());
        f.page->start();
        turn();
        QVERIFY(engine.isPlaying());
        f.page->hide();
        QVERIFY(!f.page->isRunning());
        QVERIFY(!engine.isPlaying());
        // Let go once the fade has been rendered.
        turn();
        turn();
        // Counts over all three runs: the one played out, the one stopped and the one ended by
        // hiding the page. None may leave its sound behind in the engine.
        QCOMPARE(engine.clipsHeld(), 0);
    }

    void openFileByDropping()
    {
        const QString wav =
            writeWav(QStringLiteral("dropped.wav"),
                     listening::wavFile(keyed(QStringLiteral("paris"), 8000, 650), 8000, WavEncoding::Pcm16));
        Fixture f = newPage();
        // Sends the events a real drag would, and returns whether the page took it. A widget that
        // refuses the enter event is never sent a drop, so neither is one here. sendEvent()
        // returns after the event is handled, so `data` may live on the stack.
        auto drop = [&](const QString &path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.page.get(), &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.page.get(), &dropped);
            return true;
        };
        // Refused on entering; the file is never written, so nothing could have been read from it.
        QVERIFY(!drop(m_dir.filePath(QStringLiteral("notes.txt"))));
        QVERIFY(!f.page->isRunning());
        QVERIFY(drop(wav));
        QVERIFY(readToEnd(*f.page));
        QCOMPARE(f.page->text(), QStringLiteral("paris"));
    }

    // Inputs listed before the monitors of outputs, which say what they
    // are; the device used last is chosen again on a new page.
    void listsDevicesAndRemembersTheChoice()
    {
        // The monitor is put first on purpose: the list must come out as mic, usb, out.monitor,
        // which moves the monitor last and keeps the inputs in the order given.
        const QList<sound::CaptureDevice> devices = {device("out.monitor", "扬声器", true),
                                                     device("mic", "内置话筒"), device("usb", "USB 声卡")};
        Fixture first = newPage(devices);
        first.page->setSource(ListenPage::Source::Live);
        first.page->show();
        auto *combo = first.page->findChild<QComboBox *>(QStringLiteral("listenDevice"));
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemData(0).toString(), QStringLiteral("mic"));
        QCOMPARE(combo->itemData(1).toString(), QStringLiteral("usb"));
        QCOMPARE(combo->itemData(2).toString(), QStringLiteral("out.monitor"));
        // The label holds the description and something more, which marks it as a monitor.
        QVERIFY(combo->itemText(2).contains(u"扬声器") && combo->itemText(2) != QStringLiteral("扬声器"));
        combo->setCurrentIndex(2);
        first.page->start();
        // The input is started with the id from the item's data, not with the label shown.
        QCOMPARE(first.input->startedDevice, QStringLiteral("out.monitor"));
        QCOMPARE(first.input->startedRate, ListenPage::kLiveRate);
        first.page->stop();
        QVERIFY(!first.input->running);

        // Nothing is chosen on this page: both the source and the device come from the settings
        // the first page wrote.
        Fixture second = newPage(devices);
        QCOMPARE(second.page->source(), ListenPage::Source::Live);
        second.page->show();
        combo = second.page->findChild<QComboBox *>(QStringLiteral("listenDevice"));
        QCOMPARE(combo->currentData().toString(), QStringLiteral("out.monitor"));

        // Gone since: the first one there is taken instead.
        Fixture third = newPage({device("usb", "USB 声卡")});
        third.page->show();
        QCOMPARE(third.page->findChild<QComboBox *>(QStringLiteral("listenDevice"))->currentData().toString(),
                 QStringLiteral("usb"));
    }

    // Two outputs of the same kind have monitors of the same description:
    // the list tells them apart by their names; a lone one stays as it is.
    void twinDevicesAreToldApart()
    {
        // Given as a, mic, b and listed as mic, a, b. The microphone's description occurs once, so
        // its label is compared whole; the twins' labels must also hold their ids.
        Fixture f = newPage({device("a.monitor", "Monitor of Null Output", true), device("mic", "内置话筒"),
                             device("b.monitor", "Monitor of Null Output", true)});
        f.page->setSource(ListenPage::Source::Live);
        f.page->show();
        auto *combo = f.page->findChild<QComboBox *>(QStringLiteral("listenDevice"));
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(0), QStringLiteral("内置话筒"));
        QVERIFY(combo->itemText(1).contains(u"a.monitor")
                && combo->itemText(1).contains(u"Monitor of Null Output"));
        QVERIFY(combo->itemText(2).contains(u"b.monitor"));
        QVERIFY(combo->itemText(1) != combo->itemText(2));
    }

    // Live sound read as it arrives, the text growing while it is keyed.
    void readsLiveInput()
    {
        Fixture f = newPage();
        f.page->setSource(ListenPage::Source::Live);
        f.page->show();
        f.page->start();
        QVERIFY(f.page->isRunning());
        // In standard timing this lasts 215 dots, so half of it ends near 107, shortly after the
        // first "a" of "bg1abc". About ten characters can have been read by then, fewer than the
        // 19 of kMessage, which the size check below relies on.
        const std::vector<float> sound = keyed(kMessage + QStringLiteral(" 73"), ListenPage::kLiveRate, 800);
        const auto half = qsizetype(sound.size() / 2);
        f.input->arriving.assign(sound.begin(), sound.begin() + half);
        // `arriving` is what the fake input still has to give; the page's timer empties it while
        // the macro runs the event loop. The text may come later than the samples, so it gets a
        // wait of its own.
        QTRY_VERIFY(f.input->arriving.empty());
        QTRY_VERIFY_WITH_TIMEOUT(f.page->text().startsWith(QStringLiteral("cq de")), 10000);
        QVERIFY(f.page->text().size() < kMessage.size());
        // Goes on from the very next sample, so a tone cut by the halving is whole again for the
        // decoder.
        f.input->arriving.assign(sound.begin() + half, sound.end());
        // The last character must show while the page still listens, without stop() to bring it
        // out.
        QTRY_COMPARE_WITH_TIMEOUT(f.page->text(), kMessage + QStringLiteral(" 73"), 10000);
        QVERIFY(f.page->isRunning());
        f.page->stop();
        QVERIFY(!f.page->isRunning());
        QVERIFY(m_notifier.messages.isEmpty());
    }

    // No devices, a device that will not open, one that goes away while it
    // is heard: said on the page (and, for what the learner asked, told),
    // and nothing hangs.
    void missingOrLostDevices()
    {
        // Three pages share one notifier, so the counts add up: 0 from this page, 1 from the busy
        // one, 2 after the lost one. Finding no devices on showing the page is said in the status
        // line alone.
        Fixture none = newPage({});
        none.input->listingError = QStringLiteral("Connection refused");
        none.page->setSource(ListenPage::Source::Live);
        none.page->show();
        QVERIFY(none.page->findChild<QLabel *>(QStringLiteral("listenStatus"))
                    ->text()
                    .contains(u"Connection refused"));
        QVERIFY(!none.page->findChild<QPushButton *>(QStringLiteral("listenStart"))->isEnabled());
        // Called directly, as a disabled button stops clicks but not the slot.
        none.page->start();
        QVERIFY(!none.page->isRunning());

        Fixture busy = newPage();
        busy.input->startError = QStringLiteral("Device busy");
        busy.page->setSource(ListenPage::Source::Live);
        busy.page->show();
        busy.page->start();
        QVERIFY(!busy.page->isRunning());
        QCOMPARE(m_notifier.messages.size(), 1);
        QVERIFY(m_notifier.messages.first().text.contains(u"Device busy"));
        // The message names the device by its description, which the learner knows, not by its id.
        QVERIFY(m_notifier.messages.first().text.contains(u"内置话筒"));

        Fixture lost = newPage();
        lost.page->setSource(ListenPage::Source::Live);
        lost.page->show();
        lost.page->start();
        QVERIFY(lost.page->isRunning());
        // Set up before the input breaks, so the signal cannot be missed.
        QSignalSpy finished(lost.page.get(), &ListenPage::finished);
        lost.input->broken = true;
        QVERIFY(finished.wait(5000));
        QVERIFY(!lost.page->isRunning());
        QCOMPARE(m_notifier.messages.size(), 2);
        QVERIFY(lost.page->findChild<QPushButton *>(QStringLiteral("listenStart"))->isEnabled());
    }

    // Two stations; a click on the weaker's line in the waterfall reads it
    // instead of the stronger one the decoder would lock on.
    void clickingTheWaterfallPicksASignal()
    {
        // The stronger station is at 600 Hz and 20 wpm; the weaker at 900 Hz, 16 wpm and 0.4 of
        // the amplitude. Different texts show which one was read.
        const std::vector<float> strong =
            keyed(QStringLiteral("de bg1abc 599 k"), ListenPage::kLiveRate, 600);
        const std::vector<float> weak =
            keyed(QStringLiteral("qrz de ja1xyz"), ListenPage::kLiveRate, 900, 16);
        std::vector<float> both = strong;
        // Made as long as the longer of the two and filled with silence, so the adding below stays
        // in range whichever it is.
        both.resize(std::max(strong.size(), weak.size()), 0.0f);
        for (std::size_t i = 0; i < weak.size(); ++i)
            both[i] += weak[i] * 0.4f;

        Fixture f = newPage();
        f.page->setSource(ListenPage::Source::Live);
        f.page->show();
        f.page->start();
        WaterfallView *waterfall = f.page->waterfall();
        // Clicked before any sound arrives, so the pitch picked must hold when the stronger signal
        // starts.
        QTest::mouseClick(waterfall, Qt::LeftButton, {},
                          QPoint(waterfall->xOf(900), waterfall->height() / 3));
        // A click lands on a whole pixel, so the pitch can be off by what one pixel covers. At
        // 1000 pixels for 2000 Hz that is 2 Hz, and 3 Hz would be allowed.
        QVERIFY(std::abs(waterfall->lockedPitch() - 900) <= waterfall->topHz() / waterfall->width() + 1);
        f.input->arriving = both;
        QTRY_VERIFY(f.input->arriving.empty());
        // The text is compared right after this, with no wait: stop() must have brought out what
        // the decoder still held.
        f.page->stop();
        QCOMPARE(f.page->text(), QStringLiteral("qrz de ja1xyz"));
        QVERIFY(std::abs(f.page->findChild<QLabel *>(QStringLiteral("listenPitch"))
                             ->text()
                             .section(u' ', 0, 0)
                             .toDouble()
                         - 900)
                < 15);
    }

    void greysUnsureCharacters()
    {
        Fixture f = newPage();
        auto heard = [](const char *text, double confidence, bool wordBefore = false) {
            HeardCharacter c;
            c.text = QString::fromUtf8(text);
            c.confidence = confidence;
            c.wordBefore = wordBefore;
            return c;
        };
        // Gives "cq de": c at 0, q at 1, the space that wordBefore puts in at 2, d at 3, e at 4.
        // The 0.49 lies just below kSureConfidence, so e must be grey like q.
        f.page->showCharacters({heard("c", 0.9), heard("q", 0.2), heard("d", 1.0, true), heard("e", 0.49)});
        QCOMPARE(f.page->text(), QStringLiteral("cq de"));
        auto *edit = f.page->findChild<QTextEdit *>(QStringLiteral("listenText"));
        auto colourAt = [edit](int position) {
            QTextCursor cursor(edit->document());
            cursor.setPosition(position + 1); // the format of the character before
            return cursor.charFormat().foreground().color();
        };
        const QColor grey = trainingColor(TrainingColor::Muted);
        QVERIFY(colourAt(0) != grey);
        QCOMPARE(colourAt(1), grey);
        QVERIFY(colourAt(3) != grey);
        QCOMPARE(colourAt(4), grey);
    }

    void copyClearAndSave()
    {
        Fixture f = newPage();
        f.page->openFile(writeWav(QStringLiteral("text.wav"),
                                  listening::wavFile(keyed(kMessage, 8000, 600), 8000, WavEncoding::Pcm16)));
        QVERIFY(readToEnd(*f.page));
        QCOMPARE(f.page->text(), kMessage);

        QTest::mouseClick(f.page->findChild<QPushButton *>(QStringLiteral("listenCopy")), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), kMessage);

        const QString saved = m_dir.filePath(QStringLiteral("heard.txt"));
        // The file is UTF-8 and ends with a newline that text() does not have. Saving well is
        // silent; a failure returns false and is told once. The folders missing from the path
        // below are not created.
        QVERIFY(f.page->saveTo(saved));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), kMessage + u'\n');
        QVERIFY(m_notifier.messages.isEmpty());

        QVERIFY(!f.page->saveTo(m_dir.filePath(QStringLiteral("no/such/folder/heard.txt"))));
        QCOMPARE(m_notifier.messages.size(), 1);

        QTest::mouseClick(f.page->findChild<QPushButton *>(QStringLiteral("listenClear")), Qt::LeftButton);
        QVERIFY(f.page->text().isEmpty());

        // A second file starts on a line of its own.
        f.page->openFile(
            writeWav(QStringLiteral("a.wav"),
                     listening::wavFile(keyed(QStringLiteral("abc"), 8000, 600), 8000, WavEncoding::Pcm16)));
        QVERIFY(readToEnd(*f.page));
        f.page->openFile(
            writeWav(QStringLiteral("b.wav"),
                     listening::wavFile(keyed(QStringLiteral("xyz"), 8000, 600), 8000, WavEncoding::Pcm16)));
        QVERIFY(readToEnd(*f.page));
        // After clearing, the first run adds no empty line; the second puts a newline before its
        // text, as the box is no longer empty.
        QCOMPARE(f.page->text(), QStringLiteral("abc\nxyz"));
    }

    // What the learner copied by ear, scored against what the page read
    // in the same run: only that run's text, spacing not counted.
    void dictationIsScoredAgainstTheRun()
    {
        // The first run leaves "vvv" in the box. If it were counted in the second run's score,
        // sentLength would be 18 and not 15.
        Fixture f = newPage();
        f.page->setDictation(true);
        f.page->openFile(
            writeWav(QStringLiteral("before.wav"),
                     listening::wavFile(keyed(QStringLiteral("vvv"), 8000, 600), 8000, WavEncoding::Pcm16)));
        QVERIFY(readToEnd(*f.page));
        f.page->openFile(writeWav(QStringLiteral("dictation.wav"),
                                  listening::wavFile(keyed(kMessage, 8000, 600), 8000, WavEncoding::Pcm16)));
        auto *typed = f.page->findChild<QPlainTextEdit *>(QStringLiteral("listenTyped"));
        // The page is never shown here, so isVisible() would be false whatever the setting;
        // isVisibleTo() asks whether the box would show along with the page.
        QVERIFY(typed->isVisibleTo(f.page.get()));
        // Typed while the run is on, since scoring happens when it ends. Without spaces,
        // "cqdebg1abd5nn" stands against "cqdebg1abc5nntu": one substitution and two missing
        // characters make a distance of 3 over 15, an accuracy of 0.8. The double space costs
        // nothing.
        typed->setPlainText(QStringLiteral("cq  de bg1abd 5nn")); // one wrong, "tu" missed
        QVERIFY(readToEnd(*f.page));
        QCOMPARE(f.page->text(), QStringLiteral("vvv\n") + kMessage);

        const training::CopyScore &score = f.page->dictationScore();
        QCOMPARE(score.sentLength, 15);
        QCOMPARE(score.distance, 3);
        QCOMPARE(f.page->findChild<QLabel *>(QStringLiteral("listenDictationAccuracy"))->text(),
                 percentText(1 - 3.0 / 15));
        const QString shown =
            f.page->findChild<QTextBrowser *>(QStringLiteral("listenDictationView"))->toHtml();
        // name() gives the colour as #rrggbb; the comparison ignores case, so the HTML may write
        // its hex digits either way.
        QVERIFY(shown.contains(trainingColor(TrainingColor::Wrong).name(), Qt::CaseInsensitive));

        f.page->setDictation(false);
        QVERIFY(!typed->isVisibleTo(f.page.get()));
    }

    // Goes through the real window, with settings and a database of its own. `settings` is
    // declared first because the window holds a pointer to it and must be destroyed before it. The
    // cast gives null if the entry opens a page of another type.
    void isAnEntryOfTheTrainingWindow()
    {
        QSettings settings(m_dir.filePath(QStringLiteral("window.ini")), QSettings::IniFormat);
        TrainingWindow window(m_notifier, m_dir.filePath(QStringLiteral("window.sqlite")), &settings);
        QCOMPARE(TrainingWindow::entryLabel(TrainingPage::Listen), QStringLiteral("听码"));
        QTest::mouseClick(window.navigationButton(TrainingPage::Listen), Qt::LeftButton);
        QCOMPARE(window.currentPage(), TrainingPage::Listen);
        QVERIFY(qobject_cast<ListenPage *>(window.page(TrainingPage::Listen)));
    }
};

// Makes the QApplication that widgets need and runs the private slots as tests. The .moc include
// after it is needed because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestListenPage)
#include "tst_listenpage.moc"
