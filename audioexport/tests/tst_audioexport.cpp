// SPDX-License-Identifier: GPL-3.0-or-later
#include "audioexport.h"
#include "codetable.h"
#include "plantones.h"
#include "recordingnotifier.h"
#include "spokenanswer.h"
#include "telegram.h"
#include "tonegenerator.h"

#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace vantrel;
using namespace vantrel::audioexport;

namespace {

// Checks the audio exporter from outside: texts are exported into a temporary folder, and the
// sound files are read back with libsndfile and compared with keying plans computed here. The plan
// for the whole text is the reference, so an exporter that works block by block has to land on the
// same sample positions. The helpers decode a file to samples, find the tones in it and measure
// loudness over a range, and the tests combine them with a notifier that records messages. Tests
// share one folder and its files stay between tests, so folder checks compare against a snapshot
// or filter by name.
struct Decoded {
    bool ok = false;
    int rate = 0;
    std::vector<qint16> samples;
};

// `ok` stays false when the file cannot be opened or is not mono. The mono check matters because
// several channels would arrive interleaved, and sample indices would no longer be positions in
// time.
Decoded decode(const QString &path)
{
    Decoded d;
    // libsndfile wants the format field zeroed before it opens a file for reading, hence the empty
    // braces.
    SF_INFO info{};
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return d;
    d.rate = info.samplerate;
    std::vector<qint16> block(4096);
    for (;;) {
        const sf_count_t n = sf_read_short(f, block.data(), sf_count_t(block.size()));
        // Zero means the end of the sound. The last block is usually partly filled, so the insert
        // below takes n samples and not the whole buffer.
        if (n <= 0)
            break;
        d.samples.insert(d.samples.end(), block.begin(), block.begin() + n);
    }
    sf_close(f);
    d.ok = info.channels == 1;
    return d;
}

// Tone spans found in the sound: a tone ends where at least a millisecond of
// exact silence starts (a sine passes through zero inside a tone, but only
// for a sample).
std::vector<std::pair<qint64, qint64>> toneEdges(const std::vector<qint16> &s)
{
    // Spans are half open: first non-zero sample, then one past the last non-zero sample. A tone
    // whose loud samples run from 100 to 120 gives {100, 121}.
    std::vector<std::pair<qint64, qint64>> spans;
    const qint64 minSilence = sound::kSamplesPerMs;
    qint64 i = 0;
    const qint64 n = qint64(s.size());
    while (i < n) {
        while (i < n && s[size_t(i)] == 0)
            ++i;
        if (i >= n)
            break;
        const qint64 on = i;
        qint64 lastLoud = i;
        // The scan runs on past the last loud sample until the silence is long enough, and each
        // non-zero sample restarts that count. A zero crossing therefore does not split a tone,
        // and the trailing zeros are left out because the span ends at lastLoud.
        while (i < n && i - lastLoud < minSilence) {
            if (s[size_t(i)] != 0)
                lastLoud = i;
            ++i;
        }
        spans.emplace_back(on, lastLoud + 1);
    }
    return spans;
}

double rms(const std::vector<qint16> &s, qint64 from, qint64 to)
{
    // Both ends are clamped to the sound, with `to` never below `from`, so a range reaching past
    // the end is shortened and one wholly outside it is empty. An empty range measures 0, the same
    // as silence, so callers that need sound there must check the length as well.
    from = std::clamp<qint64>(from, 0, qint64(s.size()));
    to = std::clamp<qint64>(to, from, qint64(s.size()));
    if (to == from)
        return 0;
    double sum = 0;
    // One factor is a double, so the product and the sum are computed in floating point and a long
    // range cannot overflow an integer.
    for (qint64 i = from; i < to; ++i)
        sum += double(s[size_t(i)]) * s[size_t(i)];
    return std::sqrt(sum / double(to - from));
}

// The plan the practice pages key the whole text with.
morse::KeyingPlan wholeTextPlan(const QString &text, const ExportSettings &settings)
{
    // Only the text, the speed and the telegraph flag enter this plan. It matches an export as
    // long as extraGapMs stays 0 and no spoken answer is inserted between items; the tail is not
    // part of its length.
    if (!settings.telegraph)
        return morse::planTokens(morse::tokenize(text), settings.speed);
    telegram::TelegramKeying keying;
    keying.speed = settings.speed;
    return telegram::planTelegram(telegram::encodeTelegram(text, telegram::CodeTable::load()), keying);
}

// Everything not set here keeps its default: WAV, no spoken answer, no extra gap and a 500 ms
// tail. The literal 500 in the length checks below is that default tail, so changing it in
// ExportSettings means changing those checks too.
ExportSettings settingsAt(double wpm, double effectiveWpm)
{
    ExportSettings s;
    s.speed = morse::Speed{wpm, effectiveWpm};
    s.frequencyHz = 700;
    return s;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the rows
// of the test with the same name. A new test has to be declared among these slots to run.
class TestAudioExport : public QObject {
    Q_OBJECT

private slots:
    void spokenAnswers_data();
    void spokenAnswers();
    void wavTimingIsTheKeyingPlan_data();
    void wavTimingIsTheKeyingPlan();
    void compressedFormatsDecodeBack_data();
    void compressedFormatsDecodeBack();
    void spokenAnswerFollowsThePause_data();
    void spokenAnswerFollowsThePause();
    void cancelLeavesNoFile();
    void badTargetsAreNamed_data();
    void badTargetsAreNamed();
    void endlessWordIsCutAndProgressReachesTheEnd();
    void progressFollowsTheWords();
    void previewIsTheStartOfTheFile();
    void formatNames();

private:
    // Created with the test object and deleted with its contents when that object is destroyed.
    QTemporaryDir m_dir;
};

void TestAudioExport::spokenAnswers_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("telegraph");
    QTest::addColumn<bool>("spell");
    QTest::addColumn<QList<SpeechPiece>>("expected");
    // The enum travels through the table as an int and is cast back to SpokenAnswer in the test.
    const int cmn = int(SpokenAnswer::Mandarin), en = int(SpokenAnswer::English),
              none = int(SpokenAnswer::None);
    QTest::newRow("telegram character with its word")
        << QStringLiteral("中") << cmn << true << false
        << QList<SpeechPiece>{{QStringLiteral("中，中文的中"), Voice::Mandarin}};
    QTest::newRow("telegram character without a word")
        << QStringLiteral("鑫") << cmn << true << false
        << QList<SpeechPiece>{{QStringLiteral("鑫"), Voice::Mandarin}};
    QTest::newRow("digits one by one in Chinese")
        << QStringLiteral("1950") << cmn << false << false
        << QList<SpeechPiece>{{QStringLiteral("一九五零"), Voice::Mandarin}};
    // Splitting at each change between digit and non-digit gives the runs "bg", "1" and "abc".
    // Neighbouring runs need different voices, so three pieces remain, and `spell` affects only
    // the Latin ones.
    QTest::newRow("call sign mixes voices")
        << QStringLiteral("bg1abc") << cmn << false << true
        << QList<SpeechPiece>{{QStringLiteral("B, G"), Voice::English},
                              {QStringLiteral("一"), Voice::Mandarin},
                              {QStringLiteral("A, B, C"), Voice::English}};
    QTest::newRow("english word") << QStringLiteral("paris") << en << false << false
                                  << QList<SpeechPiece>{{QStringLiteral("paris"), Voice::English}};
    QTest::newRow("english spelled") << QStringLiteral("qrl?") << en << false << true
                                     << QList<SpeechPiece>{{QStringLiteral("Q, R, L, ?"), Voice::English}};
    QTest::newRow("none") << QStringLiteral("paris") << none << false << false << QList<SpeechPiece>{};
}

void TestAudioExport::spokenAnswers()
{
    QFETCH(QString, item);
    QFETCH(int, answer);
    QFETCH(bool, telegraph);
    QFETCH(bool, spell);
    QFETCH(QList<SpeechPiece>, expected);
    QCOMPARE(spokenAnswer(item, SpokenAnswer(answer), telegraph, spell), expected);
}

void TestAudioExport::wavTimingIsTheKeyingPlan_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("wpm");
    QTest::addColumn<double>("effectiveWpm");
    QTest::addColumn<bool>("telegraph");
    // The double space must not widen the gap, and <AR> brings in a prosign; both are judged
    // against the plan of the same text.
    QTest::newRow("words at 20") << QStringLiteral("paris cq  73 <AR>") << 20.0 << 20.0 << false;
    QTest::newRow("farnsworth") << QStringLiteral("kmr sua 5?") << 25.0 << 11.0 << false;
    QTest::newRow("odd speed") << QStringLiteral("the quick brown fox") << 17.3 << 17.3 << false;
    // The notifier must stay empty in this test, so the punctuation here has to be dropped without
    // a message.
    QTest::newRow("telegram, marks dropped") << QStringLiteral("中文，电码。") << 20.0 << 15.0 << true;
}

void TestAudioExport::wavTimingIsTheKeyingPlan()
{
    QFETCH(QString, text);
    QFETCH(double, wpm);
    QFETCH(double, effectiveWpm);
    QFETCH(bool, telegraph);
    ExportSettings settings = settingsAt(wpm, effectiveWpm);
    settings.telegraph = telegraph;
    const QString path = m_dir.filePath(QStringLiteral("timing.wav"));
    RecordingNotifier notifier;
    const ExportResult result = exportAudio(text, path, settings, notifier);
    QCOMPARE(result.status, ExportStatus::Done);
    QVERIFY(notifier.messages.isEmpty());

    const morse::KeyingPlan plan = wholeTextPlan(text, settings);
    // Without this check an empty plan could match an empty sound and the row would prove nothing.
    QVERIFY(!plan.tones.empty());
    const Decoded sound = decode(path);
    QVERIFY(sound.ok);
    QCOMPARE(sound.rate, kSampleRate);
    QCOMPARE(qint64(sound.samples.size()), plan.length + sound::msToSamples(500));

    // Sample for sample what the engine plays for the plan of the whole
    // text: every on and off edge at the plan's position, then the tail.
    std::vector<qint16> expected = practice::renderPlan(plan, sound::toneAt(settings.frequencyHz));
    // The plan has no tail, so the missing samples are filled with silence. Equal sizes are also
    // required by std::mismatch, which takes no end for its second range.
    expected.resize(sound.samples.size(), 0);
    const auto differ = std::mismatch(expected.begin(), expected.end(), sound.samples.begin());
    if (differ.first != expected.end()) {
        const qint64 at = differ.first - expected.begin();
        QFAIL(qPrintable(QStringLiteral("first difference at sample %1 of %2").arg(at).arg(expected.size())));
    }
    // Holds because neighbouring tones are separated by far more than the silence toneEdges looks
    // for, so each planned tone is found as one span.
    QCOMPARE(toneEdges(sound.samples).size(), plan.tones.size());
}

void TestAudioExport::compressedFormatsDecodeBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ogg") << QStringLiteral("ogg");
    QTest::newRow("mp3") << QStringLiteral("mp3");
}

void TestAudioExport::compressedFormatsDecodeBack()
{
    QFETCH(QString, name);
    const QString text = QStringLiteral("cq cq de bg1abc");
    RecordingNotifier notifier;
    ExportSettings settings = settingsAt(20, 20);
    const QString wavPath = m_dir.filePath(QStringLiteral("reference.wav"));
    QCOMPARE(exportAudio(text, wavPath, settings, notifier).status, ExportStatus::Done);
    // The WAV reference had to be written before this switch, as both exports share one settings
    // object.
    settings.format = *formatFromName(name);
    const QString path = m_dir.filePath(QStringLiteral("packed.") + name);
    QCOMPARE(exportAudio(text, path, settings, notifier).status, ExportStatus::Done);
    QVERIFY(notifier.messages.isEmpty());

    const Decoded wav = decode(wavPath);
    const Decoded packed = decode(path);
    QVERIFY(packed.ok);
    QCOMPARE(packed.rate, kSampleRate);
    // Coders work in whole frames and may pad or trim the ends, so the lengths may differ by up to
    // one frame instead of having to match.
    const qint64 frame = 1152; // an MPEG layer III frame, longer than a Vorbis block
    QVERIFY2(std::abs(qint64(packed.samples.size()) - qint64(wav.samples.size())) <= frame,
             qPrintable(QStringLiteral("%1 against %2").arg(packed.samples.size()).arg(wav.samples.size())));
    // The tones survive the coding: loud where the WAV is, quiet in its gaps.
    const auto edges = toneEdges(wav.samples);
    QVERIFY(edges.size() > 2);
    const auto &dash = edges.front();
    // The text starts with c, dash dot dash dot. At 20 words per minute a dot lasts 1200 / 20 = 60
    // ms, so the first gap is 60 ms, and leaving out 10 ms at either end keeps 40 ms clear of the
    // coder's smearing at the edges.
    const qint64 gapFrom = edges[0].second + sound::msToSamples(10);
    const qint64 gapTo = edges[1].first - sound::msToSamples(10);
    QVERIFY(rms(packed.samples, dash.first, dash.second) > 0.5 * rms(wav.samples, dash.first, dash.second));
    QVERIFY(rms(packed.samples, gapFrom, gapTo) < 0.05 * rms(wav.samples, dash.first, dash.second));
}

void TestAudioExport::spokenAnswerFollowsThePause_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("telegraph");
    QTest::newRow("none") << QStringLiteral("paris") << int(SpokenAnswer::None) << false;
    QTest::newRow("english") << QStringLiteral("paris") << int(SpokenAnswer::English) << false;
    QTest::newRow("mandarin digits") << QStringLiteral("73") << int(SpokenAnswer::Mandarin) << false;
    QTest::newRow("mandarin telegram") << QStringLiteral("中") << int(SpokenAnswer::Mandarin) << true;
}

void TestAudioExport::spokenAnswerFollowsThePause()
{
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(bool, telegraph);
    ExportSettings settings = settingsAt(20, 20);
    settings.telegraph = telegraph;
    settings.answer = SpokenAnswer(answer);
    settings.answerPauseMs = 800;
    const QString path = m_dir.filePath(QStringLiteral("spoken.wav"));
    RecordingNotifier notifier;
    const ExportResult result = exportAudio(text, path, settings, notifier);
    // A failed export with a message is taken as a missing voice and skips the row. A failure
    // without a message goes on to the comparison below and fails there.
    if (result.status != ExportStatus::Done && !notifier.messages.isEmpty())
        QSKIP(qPrintable(notifier.messages.first().text)); // no voice on this machine
    QCOMPARE(result.status, ExportStatus::Done);

    const Decoded sound = decode(path);
    QVERIFY(sound.ok);
    const qint64 keyedEnd = wholeTextPlan(text, settings).length;
    QVERIFY(keyedEnd > 0);
    const qint64 pauseEnd = keyedEnd + sound::msToSamples(800);
    // The RMS is zero only if all samples in the range are zero. In the "none" row the file ends
    // 500 ms after the keying, so the 800 ms range is cut to that tail.
    QCOMPARE(rms(sound.samples, keyedEnd, pauseEnd), 0.0);
    // This range includes the silent tail, which lowers the average of a spoken answer a little.
    // In the "none" row it starts past the end of the sound, is empty and gives 0.
    const double spoken = rms(sound.samples, pauseEnd, qint64(sound.samples.size()));
    if (SpokenAnswer(answer) == SpokenAnswer::None) {
        QCOMPARE(qint64(sound.samples.size()), keyedEnd + sound::msToSamples(500));
        QCOMPARE(spoken, 0.0);
    } else {
        // At least a quarter second of speech, loud enough to hear.
        QVERIFY(qint64(sound.samples.size()) > pauseEnd + sound::msToSamples(250) + sound::msToSamples(500));
        QVERIFY2(spoken > 300, qPrintable(QString::number(spoken)));
    }
}

void TestAudioExport::cancelLeavesNoFile()
{
    const QString path = m_dir.filePath(QStringLiteral("cancelled.wav"));
    const QString kept = m_dir.filePath(QStringLiteral("kept.wav"));
    QFile old(kept);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older export");
    old.close();
    RecordingNotifier notifier;
    int calls = 0;
    // The first call returns true (1 < 2) and the second false (2 < 2), so the export stops after
    // its second item with part of the sound already produced. The counter must be reset before
    // the lambda is used again.
    const auto cancelSecond = [&calls](qint64, qint64) { return ++calls < 2; };
    const QString text = QStringLiteral("one two three four five");
    QCOMPARE(exportAudio(text, path, settingsAt(20, 20), notifier, cancelSecond).status,
             ExportStatus::Cancelled);
    QVERIFY(!QFile::exists(path));
    calls = 0;
    QCOMPARE(exportAudio(text, kept, settingsAt(20, 20), notifier, cancelSecond).status,
             ExportStatus::Cancelled);
    // Reading the old content back shows that a cancelled export leaves an existing target
    // untouched. Cancelling is the user's choice, so no message is expected either.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an older export"));
    QVERIFY(notifier.messages.isEmpty());
    // Nothing but the one file left behind: no temporary either.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral("cancelled")), QStringList());
}

void TestAudioExport::badTargetsAreNamed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("no name") << QString() << QStringLiteral("cq") << QStringLiteral("文件名");
    QTest::newRow("a folder") << QStringLiteral("{dir}") << QStringLiteral("cq") << QStringLiteral("文件夹");
    QTest::newRow("missing folder") << QStringLiteral("{dir}/no/such/x.wav") << QStringLiteral("cq")
                                    << QStringLiteral("x.wav");
    // Spaces and signs without a code leave nothing to key. The test wants one message in total
    // that names the sign, not one for the sign and another for the empty result.
    QTest::newRow("nothing keyable") << QStringLiteral("{dir}/empty.wav") << QStringLiteral("ÄÖ \t")
                                     << QStringLiteral("Ä");
}

void TestAudioExport::badTargetsAreNamed()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QString, named);
    // {dir} in the rows stands for the temporary folder. The "no name" row has no placeholder and
    // stays an empty path.
    path.replace(QStringLiteral("{dir}"), m_dir.path());
    // Files from earlier tests may still be here, so the listing is compared before and after
    // instead of being expected empty.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    RecordingNotifier notifier;
    QCOMPARE(exportAudio(text, path, settingsAt(20, 20), notifier).status, ExportStatus::Failed);
    QCOMPARE(notifier.messages.size(), 1);
    QVERIFY2(notifier.messages.first().text.contains(named), qPrintable(notifier.messages.first().text));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
}

void TestAudioExport::endlessWordIsCutAndProgressReachesTheEnd()
{
    // A file without a single space must not become one item of its whole
    // length; its signs are keyed in pieces of a few hundred.
    const QString inputPath = m_dir.filePath(QStringLiteral("long.txt"));
    QFile input(inputPath);
    QVERIFY(input.open(QIODevice::WriteOnly));
    input.write(QByteArray(1000, 'e'));
    input.close();
    QVERIFY(input.open(QIODevice::ReadOnly));
    RecordingNotifier notifier;
    // Starting at -1 tells a callback that was never called from one that reported 0, the value
    // for an unknown size.
    qint64 lastDone = -1, lastTotal = -1;
    const ExportResult result = exportAudio(input, m_dir.filePath(QStringLiteral("long.wav")),
                                            settingsAt(40, 40), notifier, [&](qint64 done, qint64 total) {
                                                lastDone = done;
                                                lastTotal = total;
                                                return true;
                                            });
    QCOMPARE(result.status, ExportStatus::Done);
    // With pieces of equal size and a shorter last one, four items mean a piece length between 250
    // and 333 signs. A change of the cutting length outside that range changes this number.
    QCOMPARE(result.items, 4);
    QCOMPARE(lastTotal, 1000);
    QCOMPARE(lastDone, 1000);
}

void TestAudioExport::progressFollowsTheWords()
{
    // A short text is read in one block; its progress must still move word
    // by word instead of jumping to the end at once.
    const QString text = QStringLiteral("中文 paris cq de 73 ");
    // Progress counts UTF-8 bytes, not characters: 中文 takes 6, and the whole text with its spaces
    // 22.
    const qint64 bytes = text.toUtf8().size();
    QList<qint64> seen;
    RecordingNotifier notifier;
    const auto record = [&](qint64 done, qint64 total) {
        if (total != bytes)
            seen << -1;
        seen << done;
        return true;
    };
    const QString path = m_dir.filePath(QStringLiteral("progress.wav"));
    QCOMPARE(exportAudio(text, path, settingsAt(20, 20), notifier, record).status, ExportStatus::Done);
    QVERIFY(!seen.contains(-1));
    // The first report is 6, the end of the first word without the space after it. The last one
    // must be 22, so the trailing space is counted as well.
    QCOMPARE(seen.first(), qint64(QStringLiteral("中文").toUtf8().size()));
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QCOMPARE(seen.last(), bytes);
    QVERIFY(seen.size() >= 5);
}

void TestAudioExport::previewIsTheStartOfTheFile()
{
    const ExportSettings settings = settingsAt(18, 9);
    const morse::KeyingPlan preview = previewPlan(QStringLiteral("paris cq 73 de"), settings, 2);
    const morse::KeyingPlan start = wholeTextPlan(QStringLiteral("paris cq"), settings);
    // Equal lengths mean that the preview stops with its second item and has no word gap after it.
    // The slower effective speed stretches the gaps, so a wrong gap would show here.
    QCOMPARE(preview.length, start.length);
    // The sizes are compared first because the loop indexes both lists by the length of one; a
    // failed QCOMPARE leaves the test before that.
    QCOMPARE(preview.tones.size(), start.tones.size());
    for (size_t i = 0; i < start.tones.size(); ++i) {
        QCOMPARE(preview.tones[i].start, start.tones[i].start);
        QCOMPARE(preview.tones[i].end, start.tones[i].end);
    }
    // Items are numbered from 0, so the last tone of a two-item preview belongs to item 1.
    QCOMPARE(preview.tones.back().item, 1);
}

void TestAudioExport::formatNames()
{
    QCOMPARE(formatFromPath(QStringLiteral("/a/b/lesson.MP3")), AudioFormat::Mp3);
    QCOMPARE(formatFromPath(QStringLiteral("x.oga")), AudioFormat::Ogg);
    QCOMPARE(formatFromPath(QStringLiteral("x.wav")), AudioFormat::Wav);
    // An unknown extension or an empty name gives no format at all, not WAV as a fallback, so
    // callers must check the optional before using it.
    QVERIFY(!formatFromPath(QStringLiteral("x.flac")));
    QVERIFY(!formatFromName(QStringLiteral("")));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAudioExport)
#include "tst_audioexport.moc"
