// SPDX-License-Identifier: GPL-3.0-or-later
// Reads generated Morse sound tier by tier (clean, hand keying, a second
// signal, fading, noise) and prints how much the audio decoder got right:
// random words, call signs, digits and .,?/ at pitches of 300 to 1100 Hz,
// 5 to 50 WPM and sample rates of 8 to 48 kHz, noise given as the tone's
// power over the noise's in 2500 Hz. Accuracy is 1 - edit distance /
// length with spaces left out.
//
//   vantrel-listening-accuracy [--morse2ascii] [--given-pitch] [--phase-restarts] [--tier=N]
//   [CASES_PER_TIER] [SEED]
//   [WAV_FOLDER]
//
// With a folder, every case is also written there as a 16-bit WAV, and
// cases.tsv lists tier, file and the text sent, for trying other decoders
// on the same sound. --morse2ascii reads every case also with Debian's
// morse2ascii (from a 16-bit WAV, as it takes) and prints its accuracy in a
// column beside ours; --given-pitch tells our decoder the pitch sent, as a
// listener who picks the signal on the waterfall does; --tier=N runs only
// the Nth tier (from 0); --phase-restarts starts every mark at a phase of
// its own, as a practice oscillator switched by the key does.

#include "audiodecoder.h"
#include "morsesignal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace vantrel::listening;
using vantrel::sending::readingAccuracy;

namespace {

struct Tier {
    const char *name;
    double goal;
    void (*shape)(SignalStyle &, QRandomGenerator &);
};

double between(QRandomGenerator &random, double low, double high)
{
    return low + (high - low) * random.generateDouble();
}

QString letters(QRandomGenerator &random, int count, const char *from)
{
    QString out;
    const int n = int(std::strlen(from));
    for (int i = 0; i < count; ++i)
        out += QLatin1Char(from[random.bounded(n)]);
    return out;
}

// Five pieces: words, call signs (some with a /p), digit groups, and now
// and then a full stop, comma or question mark.
QString randomMessage(QRandomGenerator &random)
{
    const char *alphabet = "abcdefghijklmnopqrstuvwxyz";
    QStringList words;
    for (int i = 0; i < 5; ++i) {
        QString w;
        switch (random.bounded(4)) {
        case 0:
            w = letters(random, 1 + random.bounded(2), alphabet) + letters(random, 1, "0123456789")
                + letters(random, 1 + random.bounded(3), alphabet);
            if (random.bounded(4) == 0)
                w += QStringLiteral("/p");
            break;
        case 1: w = letters(random, 2 + random.bounded(4), "0123456789"); break;
        default: w = letters(random, 2 + random.bounded(5), alphabet);
        }
        if (random.bounded(5) == 0)
            w += QLatin1Char(".,?"[random.bounded(3)]);
        words << w;
    }
    return words.join(u' ');
}

QString withoutSpaces(QString s)
{
    s.remove(u' ');
    return s;
}

// What morse2ascii reads from the sound, in lower case; a null string when
// it could not be run.
QString readByMorse2ascii(const std::vector<float> &sound, double rate, const QString &path)
{
    QFile wav(path);
    if (!wav.open(QIODevice::WriteOnly) || wav.write(wavFile(sound, rate, WavEncoding::Pcm16)) < 0)
        return {};
    wav.close();
    QProcess process;
    process.start(QStringLiteral("morse2ascii"), {path});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromLatin1(process.readAllStandardOutput()).simplified().toLower();
}

const Tier kTiers[] = {
    {"clean", 0.99, [](SignalStyle &, QRandomGenerator &) {}},
    {"hand-keyed (jitter 5-15 %, drift +-10 %)", 0.98,
     [](SignalStyle &s, QRandomGenerator &r) {
         s.hand.jitter = between(r, 0.05, 0.15);
         s.hand.drift = between(r, -0.10, 0.10);
     }},
    {"second signal 150-300 Hz away, 6-10 dB weaker", 0.97,
     [](SignalStyle &s, QRandomGenerator &r) {
         const double offset = between(r, 150, 300);
         s.interfererOffsetHz = s.pitchHz + offset > 1150 || r.bounded(2) ? -offset : offset;
         s.interfererWeakerDb = between(r, 6, 10);
     }},
    {"fading 10 dB at 0.3 Hz, SNR +6 dB", 0.95,
     [](SignalStyle &s, QRandomGenerator &) {
         s.fadingDb = 10;
         s.snrDb = 6;
     }},
    {"noise, SNR 0 dB", 0.99, [](SignalStyle &s, QRandomGenerator &) { s.snrDb = 0; }},
    {"noise, SNR -3 dB", 0.97, [](SignalStyle &s, QRandomGenerator &) { s.snrDb = -3; }},
    {"noise, SNR -6 dB", 0.85, [](SignalStyle &s, QRandomGenerator &) { s.snrDb = -6; }},
    {"noise, SNR -9 dB", 0.50, [](SignalStyle &s, QRandomGenerator &) { s.snrDb = -9; }},
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const bool withPeer = args.removeAll(QStringLiteral("--morse2ascii")) > 0;
    const bool givenPitch = args.removeAll(QStringLiteral("--given-pitch")) > 0;
    const bool phaseRestarts = args.removeAll(QStringLiteral("--phase-restarts")) > 0;
    int onlyTier = -1;
    for (qsizetype i = args.size() - 1; i > 0; --i) {
        if (args.at(i).startsWith(QLatin1String("--tier="))) {
            onlyTier = args.at(i).mid(7).toInt();
            args.removeAt(i);
        }
    }
    QTemporaryDir scratch;
    const int perTier = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 30;
    const quint32 seed = args.size() > 2 ? args.at(2).toUInt() : 20261214;
    const QString folder = args.size() > 3 ? args.at(3) : QString();
    QFile list;
    QTextStream listOut;
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        list.setFileName(folder + QStringLiteral("/cases.tsv"));
        if (!list.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(list.fileName()));
            return 1;
        }
        listOut.setDevice(&list);
    }
    const double rates[] = {8000, 11025, 16000, 22050, 44100, 48000};
    QRandomGenerator random(seed);
    if (withPeer)
        std::printf("%-48s %8s %6s %7s %11s %7s  %s\n", "tier", "accuracy", "goal", "worst", "morse2ascii",
                    "worst", "seconds of sound");
    else
        std::printf("%-48s %8s %6s %7s  %s\n", "tier", "accuracy", "goal", "worst", "seconds of sound");
    int tierIndex = 0;
    bool allMet = true;
    for (const Tier &tier : kTiers) {
        double sent = 0, wrong = 0, worst = 1, seconds = 0, peerWrong = 0, peerWorst = 1;
        bool peerRan = withPeer;
        for (int i = 0; i < perTier; ++i) {
            SignalStyle style;
            style.sampleRate = rates[random.bounded(int(std::size(rates)))];
            style.pitchHz = between(random, 300, 1100);
            style.wpm = between(random, 5, 50);
            tier.shape(style, random);
            style.phaseRestartsEachMark = phaseRestarts;
            const QString text = randomMessage(random);
            const std::vector<float> sound = renderMorse(text, style, random);
            // Every tier draws its cases from the same stream, so one tier
            // alone reads the same sound as in a full run.
            if (onlyTier >= 0 && onlyTier != tierIndex)
                continue;
            AudioDecoder decoder(style.sampleRate, givenPitch ? style.pitchHz : 0);
            decoder.feed(sound.data(), qsizetype(sound.size()));
            decoder.finish();
            const QString expected = withoutSpaces(vantrel::sending::readBack(text));
            const double accuracy = readingAccuracy(expected, withoutSpaces(decoder.text()));
            sent += double(expected.size());
            wrong += (1 - accuracy) * double(expected.size());
            worst = std::min(worst, accuracy);
            seconds += decoder.durationSeconds();
            QString peerText;
            if (peerRan) {
                peerText =
                    readByMorse2ascii(sound, style.sampleRate, scratch.filePath(QStringLiteral("case.wav")));
                if (peerText.isNull()) {
                    std::fprintf(stderr, "morse2ascii could not be run\n");
                    peerRan = false;
                } else {
                    const double peer = readingAccuracy(expected, withoutSpaces(peerText));
                    peerWrong += (1 - peer) * double(expected.size());
                    peerWorst = std::min(peerWorst, peer);
                }
            }
            if (qEnvironmentVariableIsSet("VANTREL_ACCURACY_VERBOSE"))
                std::printf("  %5.0f Hz %4.1f wpm %6.0f Hz/s %5.2f | %s | %s%s\n", style.pitchHz, style.wpm,
                            style.sampleRate, accuracy, qPrintable(text), qPrintable(decoder.text()),
                            qPrintable(peerRan ? QStringLiteral(" | ") + peerText : QString()));
            if (!folder.isEmpty()) {
                const QString name =
                    QStringLiteral("t%1-%2.wav").arg(tierIndex).arg(i, 3, 10, QLatin1Char('0'));
                QFile wav(folder + u'/' + name);
                if (wav.open(QIODevice::WriteOnly))
                    wav.write(wavFile(sound, style.sampleRate, WavEncoding::Pcm16));
                listOut << tierIndex << '\t' << name << '\t' << vantrel::sending::readBack(text) << '\n';
            }
        }
        if (sent == 0) {
            ++tierIndex;
            continue;
        }
        const double accuracy = 1 - wrong / sent;
        allMet = allMet && accuracy >= tier.goal;
        if (peerRan)
            std::printf("%-48s %7.2f%% %5.0f%% %6.1f%% %10.2f%% %6.1f%%  %.0f\n", tier.name, 100 * accuracy,
                        100 * tier.goal, 100 * worst, 100 * (1 - peerWrong / sent), 100 * peerWorst, seconds);
        else
            std::printf("%-48s %7.2f%% %5.0f%% %6.1f%%  %.0f\n", tier.name, 100 * accuracy, 100 * tier.goal,
                        100 * worst, seconds);
        std::fflush(stdout);
        ++tierIndex;
    }
    std::printf("(%d messages of five words per tier, seed %u)\n", perTier, seed);
    return allMet ? 0 : 1;
}
