// SPDX-License-Identifier: GPL-3.0-or-later
// Reads generated hand keying (random text of 1 to 8 words, 5 to 40 WPM, a
// drift of 10 % up or down across each message) at several jitters and
// prints how much the decoder got right, without a speed hint. Beside the
// mean it gives the worst message among those whose marks were all read as
// the right element, and how many of those fell below 60 %: a message whose
// dots and dashes are right but whose spaces are misread is the decoder's
// fault, not the hand's.
//
//   vantrel-decoding-accuracy [MESSAGES_PER_CASE] [SEED]

#include "alphabet.h"
#include "decoder.h"
#include "handkeying.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace vantrel::sending;

namespace {

bool marksReadRight(QStringView text, const std::vector<ReadMark> &read)
{
    QString code;
    for (const auto &token : vantrel::morse::tokenize(text))
        code += token.code;
    if (code.size() != qsizetype(read.size()))
        return false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if ((code.at(i) == u'-') != (read[std::size_t(i)].element == Element::Dash))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::printf("Usage: vantrel-decoding-accuracy [MESSAGES_PER_CASE] [SEED]\n"
                    "  Keys random text by a simulated hand (5 to 40 WPM, drifting 10 %% across\n"
                    "  each message) at jitters from 0 to 25 %%, reads it back with the sending\n"
                    "  decoder without a speed hint, and prints the share read right.\n"
                    "  MESSAGES_PER_CASE  messages at each speed and jitter (default 40)\n"
                    "  SEED               of the random text and timing (default 20261213)\n");
        return 0;
    }
    const int perCase = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 40;
    const quint32 seed = args.size() > 2 ? args.at(2).toUInt() : 20261213;
    QRandomGenerator random(seed);

    const double speeds[] = {5, 10, 15, 20, 25, 30, 35, 40};
    HandStyle learner; // a beginner's proportions: short dashes, crowded spaces
    learner.dash = 2.5;
    learner.characterGap = 2.4;
    learner.wordGap = 5;
    for (const auto &[name, hand] : {std::pair{"standard proportions", HandStyle()},
                                     std::pair{"dash 2.5, character space 2.4, word space 5", learner}}) {
        std::printf("\n%s\n", name);
        std::printf("%-8s", "jitter");
        for (double wpm : speeds)
            std::printf(" %5.0fwpm", wpm);
        std::printf("   overall  worst  below 60 %% (of messages with every mark right)\n");
        for (double jitter : {0.0, 0.05, 0.10, 0.15, 0.20, 0.25}) {
            std::printf("%5.0f %% ", jitter * 100);
            double allSent = 0, allWrong = 0, worst = 1;
            int marksRight = 0, belowSixty = 0;
            for (double wpm : speeds) {
                double sent = 0, wrong = 0;
                for (int i = 0; i < perCase; ++i) {
                    const QString text = randomMorseText(1 + int(random.bounded(8)), random);
                    const QString expected = readBack(text);
                    HandStyle style = hand;
                    style.jitter = jitter;
                    style.drift = i % 2 ? 0.10 : -0.10;
                    Decoder decoder;
                    for (const Mark &m : keyByHand(text, wpm, style, random))
                        decoder.add(m);
                    decoder.finish();
                    const double accuracy = readingAccuracy(expected, decoder.text());
                    sent += expected.size();
                    wrong += (1 - accuracy) * expected.size();
                    if (marksReadRight(text, decoder.marks())) {
                        ++marksRight;
                        belowSixty += accuracy < 0.6;
                        worst = std::min(worst, accuracy);
                    }
                }
                std::printf(" %7.2f%%", 100 * (1 - wrong / sent));
                allSent += sent;
                allWrong += wrong;
            }
            std::printf("   %6.2f%% %6.2f%%  %d of %d\n", 100 * (1 - allWrong / allSent), 100 * worst,
                        belowSixty, marksRight);
        }
    }
    std::printf("(%d messages of 1 to 8 random words per speed and jitter, drift +-10 %%, seed %u;\n"
                " accuracy = 1 - edit distance / sent length, spaces included)\n",
                perCase, seed);
    return 0;
}
