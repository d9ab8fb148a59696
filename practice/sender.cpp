// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender.h"

#include "codepieces.h"
#include "codeplayer.h"
#include "datafile.h"
#include "fyq.h"
#include "memoryguard.h"
#include "messages.h"

#include <QStringList>
#include <array>
#include <cmath>

namespace vantrel::practice {

namespace {

CodePlayer::Hooks playerHooks(const SenderHooks &h)
{
    return {h.showSymbol, h.pumpEvents, h.waitEvents};
}

void pump(const Practice &p)
{
    if (p.hooks.pumpEvents)
        p.hooks.pumpEvents();
}

void setClock(const Practice &p, int intervalMs)
{
    if (p.hooks.setClockInterval)
        p.hooks.setClockInterval(intervalMs);
}

bool stopRaised(const Practice &p)
{
    return p.hooks.stopRequested && p.hooks.stopRequested();
}

// Slots 0 to 38: a pause, "a" to "z", "1" to "9", "0", a pause, and a second
// "d" so that "d" is drawn twice as often as the other letters.
std::array<QString, 39> characterPool()
{
    std::array<QString, 39> pool;
    pool[0] = QStringLiteral(" ");
    for (int i = 0; i < 26; ++i)
        pool[1 + i] = QString(QChar(u'a' + i));
    for (int i = 0; i < 9; ++i)
        pool[27 + i] = QString(QChar(u'1' + i));
    pool[36] = QStringLiteral("0");
    pool[37] = QStringLiteral(" ");
    pool[38] = QStringLiteral("d");
    return pool;
}

} // namespace

double RandomSource::next()
{
    // 53 random bits, the full precision of a double; the same values from
    // every standard library, unlike std::generate_canonical.
    const quint64 a = m_engine() >> 5;
    const quint64 b = m_engine() >> 6;
    return double(a * 67108864ULL + b) / 9007199254740992.0;
}

RandomSource &processRandom()
{
    static RandomSource source;
    return source;
}

QString practiceFileName()
{
    return QStringLiteral("发报.txt");
}

QString senderCode(const QString &text, vantrel::Notifier &notifier)
{
    QString consumed = text;
    return fyq::TextToMorse(consumed, QString(kDot), QString(kDash), QString(kWordBreak), 0, notifier);
}

namespace {

qint64 keyMessageNow(const QString &message, const KeyingTimes &times, Practice &practice)
{
    // The code is keyed a piece at a time as it is encoded: a message of
    // megabytes starts sounding at once, and no more than a piece of its code
    // and schedule is held at any moment, however long it plays.
    CodePlayer player(practice.output, practice.notifier, playerHooks(practice.hooks));
    const qint64 keyed = vantrel::morse::encodeInPieces(
        message, QString(kDot), QString(kDash), QString(kWordBreak), 0, practice.notifier,
        [&](const QString &code) { player.keyCode(code, times); });
    player.finish();
    return keyed;
}

QString sendFromFileNow(const KeyingTimes &times, Practice &practice)
{
    const QString path =
        practice.practiceFile.isEmpty() ? vantrel::dataFilePath(practiceFileName()) : practice.practiceFile;
    if (!vantrel::dataFileExists(path)) {
        practice.notifier.notify(vantrel::MessageIcon::Warning, QStringLiteral("错误"),
                                 vantrel::missingDataFileMessage(practiceFileName()));
        return {};
    }
    setClock(practice, 1000);
    const vantrel::AnsiLines file = vantrel::readAnsiLines(path);
    if (!file.ok) {
        practice.notifier.notify(vantrel::MessageIcon::Warning, QStringLiteral("错误"),
                                 vantrel::unreadableFileMessage(practiceFileName()));
        setClock(practice, 0);
        return {};
    }
    // The table has 50 slots; a longer file does not fail, all its lines
    // take part in the draw.
    const qsizetype n = file.lines.size();
    const double u = practice.random.next();
    const qsizetype slot =
        std::min<qsizetype>(qsizetype(std::floor(u * double(n))), std::max<qsizetype>(n - 1, 0));
    const QString message = n == 0 ? QString() : file.lines.at(slot);
    keyMessageNow(message, times, practice);
    setClock(practice, 0);
    return message;
}

QString sendRandomNow(const KeyingTimes &times, Practice &practice)
{
    const std::array<QString, 39> pool = characterPool();
    const QTime now = practice.hooks.timeOfDay ? practice.hooks.timeOfDay() : QTime::currentTime();
    const int k = now.minute() + now.second();
    setClock(practice, 1000);

    QString drawn;
    CodePlayer player(practice.output, practice.notifier, playerHooks(practice.hooks));
    while (!stopRaised(practice)) {
        int v = int(std::floor(38 * practice.random.next())) + k;
        while (v > 38)
            v -= 38;
        // The pool stays whole: characters are drawn with replacement.
        const QString &slot = pool[size_t(v)];
        drawn += slot;
        if (slot == QLatin1String(" ")) {
            pump(practice);
            player.pause(times.DashMs, times);
            pump(practice);
            continue;
        }
        player.keyCode(senderCode(slot, practice.notifier), times);
    }
    player.finish();
    setClock(practice, 0);
    return drawn;
}

// Running out of memory during a run (a huge practice file, a run left going
// for days) ends it like a refusal: a message, the clock stopped, the empty
// text.
template <typename Run> QString guarded(Practice &practice, Run run)
{
    bool ranOut = true;
    QString result = vantrel::withinMemory(practice.notifier, [&] {
        QString done = run();
        ranOut = false;
        return done;
    });
    if (ranOut)
        setClock(practice, 0);
    return result;
}

} // namespace

qint64 keyMessage(const QString &message, const KeyingTimes &times, Practice &practice)
{
    return vantrel::withinMemory(practice.notifier, [&] { return keyMessageNow(message, times, practice); });
}

QString sendFromFile(const KeyingTimes &times, Practice &practice)
{
    return guarded(practice, [&] { return sendFromFileNow(times, practice); });
}

QString sendRandom(const KeyingTimes &times, Practice &practice)
{
    return guarded(practice, [&] { return sendRandomNow(times, practice); });
}

} // namespace vantrel::practice
