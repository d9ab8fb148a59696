// SPDX-License-Identifier: GPL-3.0-or-later
#include "audioexport.h"

#include "alphabet.h"
#include "codetable.h"
#include "notifier.h"
#include "speech.h"
#include "telegram.h"
#include "tonegenerator.h"
#include "tonetrack.h"

#include <sndfile.h>

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace vantrel::audioexport {

namespace {

constexpr qint64 kReadBytes = 64 * 1024;
constexpr qint64 kBlockSamples = kSampleRate / 10;
// A "word" longer than this (a file without spaces) is keyed in pieces of
// this many signs, so that one item never holds the whole text.
constexpr qsizetype kMaxItemSigns = 256;
constexpr int kMaxNamedSkipped = 20;

double samplesPerMs()
{
    return kSampleRate / 1000.0;
}

qint64 sampleAt(double ms)
{
    return qint64(std::llround(ms * samplesPerMs()));
}

// The bytes a UTF-16 code unit takes in UTF-8 (a surrogate pair's four
// split over its two units).
int utf8Length(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? 1 : u < 0x800 || c.isSurrogate() ? 2 : 3;
}

// Whitespace-separated words of UTF-8 text read from a device a block at a
// time.
class WordReader {
public:
    explicit WordReader(QIODevice &device) : m_device(device) {}

    bool next(QString &word)
    {
        for (;;) {
            while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
                m_consumed += utf8Length(m_text.at(m_pos++));
            qsizetype end = m_pos;
            while (end < m_text.size() && !m_text.at(end).isSpace() && end - m_pos < kMaxItemSigns)
                ++end;
            const bool cut = end - m_pos >= kMaxItemSigns;
            if (end > m_pos && (end < m_text.size() || cut || m_ended)) {
                // Keep a surrogate pair together at a cut.
                if (cut && m_text.at(end - 1).isHighSurrogate() && end < m_text.size())
                    ++end;
                word = m_text.sliced(m_pos, end - m_pos);
                for (QChar c : word)
                    m_consumed += utf8Length(c);
                m_pos = end;
                return true;
            }
            if (m_ended)
                return false;
            refill();
        }
    }

    // The input taken as words so far, in bytes (all of it once next() has
    // returned false), so that a text read in one block still shows progress.
    qint64 bytesConsumed() const
    {
        return m_ended && m_pos >= m_text.size() ? m_bytes : std::min(m_consumed, m_bytes);
    }

private:
    void refill()
    {
        m_text.remove(0, m_pos);
        m_pos = 0;
        const QByteArray chunk = m_device.read(kReadBytes);
        if (chunk.isEmpty()) {
            m_ended = true;
            m_text += m_decoder(QByteArray()); // an incomplete sequence at the end
            return;
        }
        m_bytes += chunk.size();
        m_text += m_decoder(chunk);
    }

    QIODevice &m_device;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_text;
    qsizetype m_pos = 0;
    qint64 m_bytes = 0;
    qint64 m_consumed = 0;
    bool m_ended = false;
};

// One keyed item: its elements as plan items (the code of a sign or digit,
// then the gap to the next inside the item) and what is said after it.
struct Item {
    QList<morse::PlanItem> signs;
    QString answer;
};

// Cuts words into items the way the practice pages key them.
class ItemMaker {
public:
    explicit ItemMaker(const ExportSettings &settings)
        : m_settings(settings), m_times(morse::elementTimes(settings.speed))
    {
        m_keying.speed = settings.speed;
    }

    QString load()
    {
        if (!m_settings.telegraph)
            return {};
        m_table = telegram::CodeTable::load();
        return m_table.ok() ? QString() : m_table.error();
    }

    void itemsOf(const QString &word, QList<Item> &items)
    {
        items.clear();
        if (m_settings.telegraph) {
            for (const QString &character : telegram::splitCharacters(word)) {
                const QString code = m_table.codeOf(character);
                if (code.isEmpty()) {
                    // A telegram carries no punctuation: its marks are
                    // dropped without a word, other characters are named.
                    if (!character.front().isPunct())
                        skip(character);
                    continue;
                }
                Item item;
                for (QChar digit : code)
                    item.signs.append(
                        morse::PlanItem{telegram::digitCode(digit, true), m_times.characterGapMs});
                item.signs.last().gapAfterMs = 0;
                item.answer = character;
                items.append(item);
            }
            return;
        }
        Item item;
        for (const morse::Token &token : morse::tokenize(word)) {
            if (token.code.isEmpty()) {
                if (!token.wordBreak)
                    skip(token.sign);
                continue;
            }
            if (!item.signs.isEmpty())
                item.signs.last().gapAfterMs = m_times.characterGapMs;
            item.signs.append(morse::PlanItem{token.code, 0});
            item.answer += token.sign;
        }
        if (!item.signs.isEmpty())
            items.append(item);
    }

    // Where an item that starts at `startMs` ends, summed in the order a
    // whole-text plan sums it, so that its edges round to the same samples.
    double endMs(const Item &item, double startMs) const
    {
        double now = startMs;
        for (const morse::PlanItem &sign : item.signs) {
            for (qsizetype e = 0; e < sign.code.size(); ++e) {
                if (e > 0)
                    now += m_times.elementGapMs;
                now += sign.code.at(e) == u'-' ? m_times.dashMs : m_times.dotMs;
            }
            now += sign.gapAfterMs;
        }
        return now;
    }

    // The pause between two items.
    double gapMs() const
    {
        return (m_settings.telegraph ? telegram::groupGapMs(m_keying) : m_times.wordGapMs)
            + std::max(m_settings.extraGapMs, 0.0);
    }

    // The tones of an item that starts at `startMs`, at stream positions:
    // each edge rounded once from its exact time, as a whole-text plan does.
    morse::KeyingPlan plan(const Item &item, double startMs) const
    {
        QList<morse::PlanItem> placed;
        placed.reserve(item.signs.size() + 1);
        placed.append(morse::PlanItem{QString(), startMs});
        placed.append(item.signs);
        return morse::planItems(placed, m_times.dotMs, m_times.dashMs, m_times.elementGapMs, kSampleRate);
    }

    const QStringList &skipped() const { return m_skipped; }

private:
    void skip(const QString &sign)
    {
        if (m_skipped.size() < kMaxNamedSkipped && !m_skipped.contains(sign))
            m_skipped.append(sign);
    }

    ExportSettings m_settings;
    morse::ElementTimes m_times;
    telegram::TelegramKeying m_keying;
    telegram::CodeTable m_table;
    QStringList m_skipped;
};

class SoundFile {
public:
    bool open(const QString &path, AudioFormat format, QString &problem)
    {
        if (path.isEmpty()) {
            problem = QStringLiteral("没有给出要保存的文件名。");
            return false;
        }
        if (QFileInfo(path).isDir()) {
            problem = QStringLiteral("无法保存到“%1”：这是一个文件夹。").arg(path);
            return false;
        }
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            problem = QStringLiteral("无法保存到“%1”：%2").arg(path, m_file.errorString());
            return false;
        }
        SF_INFO info{};
        info.samplerate = kSampleRate;
        info.channels = 1;
        switch (format) {
        case AudioFormat::Wav:
            info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
            // The sizes in a WAV header are 32-bit: past 4 GB (about twelve
            // and a half hours) the file could not be read back.
            m_maxFrames = (qint64(0xFFFFFFFF) - 4096) / 2;
            break;
        case AudioFormat::Ogg: info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS; break;
        case AudioFormat::Mp3: info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III; break;
        }
        if (!sf_format_check(&info)) {
            problem = QStringLiteral("这台电脑的 libsndfile 不能写 %1 文件。").arg(formatName(format));
            return false;
        }
        m_sound = sf_open_fd(m_file.handle(), SFM_WRITE, &info, SF_FALSE);
        if (!m_sound) {
            problem = QStringLiteral("无法写入“%1”：%2").arg(path, QString::fromUtf8(sf_strerror(nullptr)));
            return false;
        }
        return true;
    }

    bool write(const qint16 *samples, qint64 count)
    {
        m_frames += count;
        if (m_frames > m_maxFrames) {
            m_problem = QStringLiteral("WAV 文件最长约 12 小时，更长的内容请导出为 MP3 或 OGG。");
            return false;
        }
        if (sf_write_short(m_sound, samples, sf_count_t(count)) == sf_count_t(count))
            return true;
        m_problem = QString::fromUtf8(sf_strerror(m_sound));
        return false;
    }

    bool commit(QString &problem)
    {
        const int closed = sf_close(m_sound);
        m_sound = nullptr;
        if (closed != 0) {
            problem = QStringLiteral("写入“%1”失败：%2")
                          .arg(m_file.fileName(), QString::fromUtf8(sf_error_number(closed)));
            return false;
        }
        if (!m_file.commit()) {
            problem = QStringLiteral("写入“%1”失败：%2").arg(m_file.fileName(), m_file.errorString());
            return false;
        }
        return true;
    }

    QString writeProblem() const
    {
        return QStringLiteral("写入“%1”失败：%2").arg(m_file.fileName(), m_problem);
    }

    ~SoundFile()
    {
        if (m_sound)
            sf_close(m_sound);
        // Without commit() the temporary file is removed and the target is
        // left as it was.
        m_file.cancelWriting();
    }

private:
    QSaveFile m_file;
    SNDFILE *m_sound = nullptr;
    QString m_problem;
    qint64 m_frames = 0;
    qint64 m_maxFrames = std::numeric_limits<qint64>::max();
};

// Turns tones and speech into stream samples, the one generator running
// through the whole file so the sound is the engine's.
class Renderer {
public:
    explicit Renderer(const ExportSettings &settings, SoundFile &file)
        : m_generator(sound::toneAt(settings.frequencyHz)), m_file(file), m_block(size_t(kBlockSamples))
    {}

    void add(const morse::KeyingPlan &plan)
    {
        for (const morse::PlannedTone &t : plan.tones)
            m_track.add(sound::keyedSpan(t.start, t.end));
    }

    bool renderUntil(qint64 position)
    {
        while (m_track.cursor() < position) {
            const qint64 n = std::min(kBlockSamples, position - m_track.cursor());
            m_track.render(m_generator, n, m_block.data());
            if (!m_file.write(m_block.data(), n))
                return false;
        }
        return true;
    }

    bool insert(const std::vector<qint16> &samples)
    {
        if (samples.empty())
            return true;
        if (!m_file.write(samples.data(), qint64(samples.size())))
            return false;
        m_track.skip(qint64(samples.size()));
        return true;
    }

    qint64 position() const { return m_track.cursor(); }

private:
    sound::ToneTrack m_track;
    sound::ToneGenerator m_generator;
    SoundFile &m_file;
    std::vector<qint16> m_block;
};

QString skippedNote(const QStringList &skipped)
{
    return QStringLiteral("没有电码的字符未导出：%1").arg(skipped.join(u' '));
}

} // namespace

std::optional<AudioFormat> formatFromName(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("wav"))
        return AudioFormat::Wav;
    if (n == QLatin1String("ogg"))
        return AudioFormat::Ogg;
    if (n == QLatin1String("mp3"))
        return AudioFormat::Mp3;
    return std::nullopt;
}

QString formatName(AudioFormat format)
{
    switch (format) {
    case AudioFormat::Wav: return QStringLiteral("wav");
    case AudioFormat::Ogg: return QStringLiteral("ogg");
    case AudioFormat::Mp3: return QStringLiteral("mp3");
    }
    return {};
}

std::optional<AudioFormat> formatFromPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("oga"))
        return AudioFormat::Ogg;
    return formatFromName(suffix);
}

ExportResult exportAudio(QIODevice &input, const QString &path, const ExportSettings &settings,
                         Notifier &notifier, const ExportProgress &progress)
{
    ExportResult result;
    const auto fail = [&](const QString &problem) {
        notifier.notify(MessageIcon::Warning, QStringLiteral("导出音频"), problem);
        result.status = ExportStatus::Failed;
        return result;
    };

    ItemMaker maker(settings);
    if (const QString problem = maker.load(); !problem.isEmpty())
        return fail(problem);
    // Checked before any file is made: speech that was asked for is never
    // dropped silently.
    Speech speech(settings.answer);
    if (!speech.ok())
        return fail(speech.problem());

    SoundFile file;
    QString problem;
    if (!file.open(path, settings.format, problem))
        return fail(problem);
    Renderer renderer(settings, file);

    const qint64 total = input.isSequential() ? 0 : std::max<qint64>(input.size() - input.pos(), 0);
    WordReader reader(input);
    QString word;
    QList<Item> items;
    double startMs = 0; // exact time the next item may start
    qint64 end = 0; // where the sound so far ends
    while (reader.next(word)) {
        maker.itemsOf(word, items);
        for (const Item &item : items) {
            if (result.items > 0)
                startMs += maker.gapMs();
            const morse::KeyingPlan plan = maker.plan(item, startMs);
            renderer.add(plan);
            if (!renderer.renderUntil(plan.length))
                return fail(file.writeProblem());
            end = plan.length;
            startMs = maker.endMs(item, startMs);
            if (settings.answer != SpokenAnswer::None) {
                const std::vector<qint16> said = speech.say(
                    spokenAnswer(item.answer, settings.answer, settings.telegraph, settings.spell));
                const qint64 at = sampleAt(startMs + std::max(settings.answerPauseMs, 0.0));
                if (!renderer.renderUntil(at) || !renderer.insert(said))
                    return fail(file.writeProblem());
                end = renderer.position();
                startMs = end / samplesPerMs();
            }
            ++result.items;
        }
        if (progress && !progress(reader.bytesConsumed(), total)) {
            result.status = ExportStatus::Cancelled;
            result.frames = renderer.position();
            return result;
        }
    }
    if (progress)
        progress(reader.bytesConsumed(), total);
    if (result.items == 0) {
        if (!maker.skipped().isEmpty())
            return fail(QStringLiteral("没有可以导出的字符。") + skippedNote(maker.skipped()));
        return fail(QStringLiteral("没有可以导出的字符。"));
    }
    if (!renderer.renderUntil(end + sampleAt(std::max(settings.tailMs, 0.0))))
        return fail(file.writeProblem());
    result.frames = renderer.position();
    if (!file.commit(problem))
        return fail(problem);
    result.status = ExportStatus::Done;
    if (!maker.skipped().isEmpty())
        notifier.notify(MessageIcon::Information, QStringLiteral("导出音频"), skippedNote(maker.skipped()));
    return result;
}

ExportResult exportAudio(const QString &text, const QString &path, const ExportSettings &settings,
                         Notifier &notifier, const ExportProgress &progress)
{
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return exportAudio(buffer, path, settings, notifier, progress);
}

morse::KeyingPlan previewPlan(const QString &text, const ExportSettings &settings, int maxItems)
{
    morse::KeyingPlan preview;
    preview.sampleRate = kSampleRate;
    ItemMaker maker(settings);
    if (!maker.load().isEmpty())
        return preview;
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    WordReader reader(buffer);
    QString word;
    QList<Item> items;
    double startMs = 0;
    qsizetype count = 0;
    while (count < maxItems && reader.next(word)) {
        maker.itemsOf(word, items);
        for (const Item &item : items) {
            if (count >= maxItems)
                break;
            if (count > 0)
                startMs += maker.gapMs();
            const morse::KeyingPlan plan = maker.plan(item, startMs);
            for (morse::PlannedTone t : plan.tones) {
                t.item = count;
                preview.tones.push_back(t);
            }
            preview.length = plan.length;
            preview.itemEnds.push_back(plan.length);
            startMs = maker.endMs(item, startMs);
            ++count;
        }
    }
    return preview;
}

} // namespace vantrel::audioexport
