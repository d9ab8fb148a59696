// SPDX-License-Identifier: GPL-3.0-or-later
#include "audiodecoder.h"

#include "median.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

namespace vantrel::listening {

namespace {

using Complex = std::complex<float>;
constexpr double kPi = std::numbers::pi;

// The reduced rate lies between these: enough above 1200 Hz for the filter
// that keeps what folds back out of the band.
constexpr double kReducedRateFloor = 4000;
// Everything up to here passes the rate reduction untouched.
constexpr double kPassbandTopHz = 1250;
// A Blackman window's transition is about this many input samples per tap.
constexpr double kBlackmanTransition = 5.5;

// The power by frequency that finds the signal: about this long a window, hopped a
// quarter of it, each bin's power averaged over about a second.
constexpr double kPowerWindowSeconds = 0.064;
constexpr double kPowerAverageSeconds = 1.0;
// A tone is taken once this much power by frequency has been seen, when its bin's
// average power is this many times the median bin's (about 4.5 dB: more
// than the strongest of some sixty bins of noise reaches on its own).
constexpr double kLeastSearchSeconds = 0.5;
constexpr double kLockMargin = 2.8;

// The mixed-down signal is summed over buckets of about a millisecond.
constexpr double kBucketSeconds = 0.001;
// The filter matched to the keying is two running sums in a row, each over
// a window of this share of a dot: a triangle 1.2 dots wide. Against one
// sum over a dot it lets through a third less noise for the same dot and
// its side lobes are twice as low in decibels, which is what keeps a
// station 40 Hz away out; a dot still reaches 97 % of its level, and a
// threshold half way up keeps the lengths of marks and spaces. The limits:
// the shortest suits 60 WPM; the longest keeps a slow signal from falling
// out of so narrow a filter when its pitch wanders.
constexpr double kWindowPerDot = 0.6;
constexpr double kShortestWindowMs = 6;
constexpr double kLongestWindowMs = 80;
constexpr double kFirstWindowMs = 30;
constexpr int kWindowBuckets = 160; // the most ever summed
constexpr int kRecentBuckets = 512; // two windows and the noise's look-back
// The windows tried on the stream held back, to guess the dot before the
// timing decoder has found it.
constexpr double kTrialWindowsMs[] = {8, 12, 18, 27, 40, 60, 90, 135, 200, 300};
// A trial is judged by how its marks fit a dot when it gives at least this
// many; marks and spaces shorter than this share of its dot are noise; and
// a dot away from the one tried by a factor f costs this much times log(f)
// squared (neighbouring trials are 1.5 times apart).
constexpr std::size_t kLeastTrialMarks = 5;
constexpr double kShortestTrialShare = 0.45;
constexpr double kTrialDotWeight = 0.5;
// Text has a mark for about every four dots of its length (a dot or dash
// and the space after it).
constexpr double kDotsPerMark = 4;
constexpr double kMarkCountWeight = 0.5;
// In counting the marks a trial should have found, a longer pause counts
// as a word space.
constexpr double kLongestCountedSpaceDots = 7;
// Marks and spaces of text all lie within a factor of about 1.7 of one,
// three or seven dots (0.3 in fitCost's squared logarithms); a trial that
// costs far more than that found no text to judge it by, only blips of
// noise beside marks many of its dots long (slow keying that has not yet
// given enough marks of its own to the longer windows), and is left out
// as one with too few marks is.
constexpr double kWorstTrialCost = 1.0;
// The filter matched to the keying is the one that parts tone from noise
// best: a window that parts them 10 % less well than the best trial costs
// as much as marks that fit their dot badly (0.4). In deep noise that is
// what tells the right window from a short one whose noise happens to fit
// a short dot. Only in noise, though: where the best trial parts them
// better than kNoisySeparation (the tone's level over twelve times the
// noise's), what a longer window loses is the slope of the edges, not
// noise, and a window short enough to read a dash broken for a moment as
// two would win.
constexpr double kSeparationWeight = 40;
constexpr double kNoisySeparation = 0.85;
constexpr int kLevelRounds = 4;
// Once the timing decoder has settled, the window follows its dot, by no
// more than this factor a mark.
constexpr double kLargestWindowStep = 1.2;
constexpr double kDotStray = 1.6;

// Key down above the noise level plus kDownShare of the way to the tone's
// level, key up below kUpShare of it: the gap between them keeps noise
// from chattering. A tone that is not kLeastContrast times the noise level
// keys nothing (at -9 dB the tone's level through the filter is typically
// only 1.7 to 2 times the noise's).
constexpr double kDownShare = 0.6;
constexpr double kUpShare = 0.4;
constexpr double kLeastContrast = 1.6;
// A tone far above the noise needs less of the way: noise alone seldom
// reaches kQuietDownOverNoise times its level, so the key-down threshold
// comes down toward it, to no less than kLowestDownShare of the way, and
// the key-up threshold stays at least kLeastHysteresis below it. A dot in
// a fade's trough, weaker than the level the marks before it set, is then
// still heard.
constexpr double kQuietDownOverNoise = 3;
constexpr double kLowestDownShare = 0.45;
constexpr double kLeastHysteresis = 0.1;
// How the levels follow (the gain control): each mark moves the tone's
// level kTonePerMark of the way to the mark's peak, fast enough for fading
// of 10 dB at 0.3 Hz at any speed but the slowest; a sum kToneJump times
// that level is a stronger signal than believed (the start, the end of a
// deep fade) and is followed at once. While the key is up the tone may be
// fading unheard: its level sinks as fast as such fading does, but not
// below kDeepestFade of its level over the last marks (kMemoryPerMark a
// mark: an average over fades, so a 10 dB trough lies about half way down
// from it, not a third). The noise's level is the mean of the sum while
// the key is up.
constexpr double kTonePerMark = 0.4;
constexpr double kMarkMeanToTone = 1.2;
constexpr double kMemoryPerMark = 0.05;
constexpr double kToneJump = 2.0;
constexpr double kToneRiseMs = 5;
constexpr double kDeepestFade = 0.4;
constexpr double kFadeDbPerSecond = 10;
constexpr double kNoiseFollowMs = 200;
// A sum above the key-down threshold while the key stays up (the tone too
// close to the noise to key) is most likely the tone: the noise's level
// follows it only this slowly, or in deep noise it would climb onto the
// tone, the contrast would never be reached again and the rest of the
// stream would key nothing.
constexpr double kToneLikeNoiseFollowMs = 2000;

// A transmitter's oscillator runs on through the spaces, so the tone keeps
// one phase from mark to mark: a phase-locked loop follows it while the key
// is down, and the level is read in phase with it. Noise across the tone's
// phase then no longer adds to the level, which halves the noise's power in
// it: in deep noise far fewer blips key and fewer dots are lost. The loop
// turns toward the phase by kLockGain of its error a bucket and its turn a
// bucket by a quarter of that squared (critically damped, its natural
// frequency under a hertz), each error weighed by how much of the tone's
// level the sum holds, so that noise keyed as a mark pulls it little.
constexpr double kLockGain = 0.01;
// A practice oscillator switched by the key starts every mark at a phase
// of its own: how well marks start in the phase followed (the cosine of
// the error at each mark's start, kContinuityPerMark of the way a mark)
// says which kind the signal is. Under kLeastContinuity every mark's phase
// is taken afresh from its start and the level is the sum's whole size, as
// for any tone of unknown phase; from kLeastContinuity + kContinuityRamp it
// is read in phase, as far as the loop holds the phase (lockQuality, the
// mean cosine of the error, kLockQualityShare of the way a bucket; fully
// only at a perfect lock, not at all under 1 - kLockQualityRamp). Noise
// across the phase beyond kQuadratureNoise times the noise level is a tone
// the loop has slipped off, not noise: it is kept. A signal starts at
// kFirstContinuity, read as of unknown phase until its marks show it keeps
// one.
constexpr double kFirstContinuity = 0.5;
constexpr double kContinuityPerMark = 0.1;
constexpr double kLeastContinuity = 0.5;
constexpr double kContinuityRamp = 0.2;
constexpr double kLockQualityShare = 0.01;
constexpr double kLockQualityRamp = 0.4;
constexpr double kQuadratureNoise = 3;
// The pitch follows the phase turn of the matched sum while the key is
// down, at this share per bucket (slow: in noise the turn wanders, and a
// drift of 50 Hz over a message is a fraction of a hertz a second), never
// further than this from where the signal was found.
constexpr double kPitchFollowShare = 0.005;
constexpr double kLargestPitchMove = 60;

// A found signal that has given no mark this long is given up for another
// whose bin stands out of the power by frequency (as for the first lock), looked for
// over this long, and at least this far away (further than the pitch is
// followed).
constexpr double kQuietBeforeRelockSeconds = 5;
constexpr double kRelockSearchSeconds = 1;
constexpr double kRelockDistanceHz = 60;

// Marks shorter and spaces shorter than these shares of a dot, or than
// this share of the window (noise in the window makes them), are noise:
// the mark is dropped, the space closed. A space is allowed a little more:
// a dash broken for a moment dips the sum only part way, and between the
// lower threshold going down and the higher going up the dip comes out
// longer than the break was.
constexpr double kShortestInWindows = 0.5;
constexpr double kShortestMarkDots = 0.5;
constexpr double kShortestSpaceDots = 0.6;
// A mark whose level stands under 9 dB over the noise's (a quarter of the
// way from the 6 dB that is no confidence at all to the 18 dB that is
// full) is weak: in deep noise the noise alone keys such marks now and
// then, and alone a word space from the text they are left out.
constexpr double kStrayContrastShare = 0.25;
// Such marks after the text are held back, up to this many in a row, until
// what follows shows whether the message has ended.
constexpr std::size_t kMostHeldStrays = 8;
// The most of a dot by which spaces inside a character may come out longer
// than dots and still be taken for the filter's doing.
constexpr double kLargestStretch = 0.6;

std::vector<float> lowPass(int taps, double cutoff) // cutoff as a share of the rate
{
    std::vector<float> h(static_cast<std::size_t>(taps));
    const double middle = (taps - 1) / 2.0;
    double sum = 0;
    for (int i = 0; i < taps; ++i) {
        const double x = i - middle;
        const double sinc = x == 0 ? 2 * cutoff : std::sin(2 * kPi * cutoff * x) / (kPi * x);
        const double w =
            0.42 - 0.5 * std::cos(2 * kPi * i / (taps - 1)) + 0.08 * std::cos(4 * kPi * i / (taps - 1));
        h[std::size_t(i)] = float(sinc * w);
        sum += sinc * w;
    }
    for (float &v : h)
        v = float(v / sum);
    return h;
}

void fft(std::vector<Complex> &a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * kPi / double(len);
        const Complex step(float(std::cos(angle)), float(std::sin(angle)));
        for (std::size_t i = 0; i < n; i += len) {
            Complex w(1, 0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const Complex u = a[i + k];
                const Complex v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// A window tried before the speed is known: the dot it stands for, the
// levels it gives, the dot its marks show and how badly they fit it.
struct Trial {
    double ms, noise, tone, dotMs, cost;
    std::size_t marks = 0;
    double stretchMs = 0;
};

// How much longer the spaces inside characters come out than the dots:
// the filter and a threshold above the faded tone shorten every mark and
// lengthen every space by about the same, and the timing decoder, which
// allows a sender's spaces only so much longer than his marks, would read
// the spaces inside a character as spaces between characters.
double stretchOf(const sending::Marks &marks, double dotMs)
{
    std::vector<double> dots, spaces;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].length() < 2 * dotMs)
            dots.push_back(marks[i].length());
        if (i > 0) {
            const double space = marks[i].downMs - marks[i - 1].upMs;
            if (space < 2 * dotMs)
                spaces.push_back(space);
        }
    }
    if (dots.size() < 3 || spaces.size() < 3)
        return 0;
    return median(spaces) - median(dots);
}

// The dot that a few marks show: the shortest mark or space between them.
// Slow keying gives too few marks in the stretch held back for more.
double fewMarksDot(const sending::Marks &marks)
{
    double shortest = marks.front().length();
    for (std::size_t i = 1; i < marks.size(); ++i)
        shortest = std::min({shortest, marks[i].length(), marks[i].downMs - marks[i - 1].upMs});
    return shortest;
}

double separation(const Trial &t)
{
    return (t.tone - t.noise) / std::max(t.tone + t.noise, 1e-30);
}

// The marks a plain decision half way between the levels gives, with
// marks and spaces shorter than kShortestTrialShare of the dot tried left
// out (spaces first).
sending::Marks trialMarks(const std::vector<double> &levels, double noise, double tone, double dotMs,
                          double bucketMs)
{
    sending::Marks marks;
    const double shortest = kShortestTrialShare * dotMs;
    bool down = false;
    double downAt = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double share = (levels[i] - noise) / std::max(tone - noise, 1e-30);
        const double at = double(i) * bucketMs;
        if (!down && share > kDownShare) {
            down = true;
            downAt = at;
            if (!marks.empty() && downAt - marks.back().upMs < shortest) {
                downAt = marks.back().downMs;
                marks.pop_back();
            }
        } else if (down && share < kUpShare) {
            down = false;
            marks.push_back({downAt, at});
        }
    }
    std::erase_if(marks, [&](const sending::Mark &m) { return m.length() < shortest; });
    return marks;
}

// How far, in squared logarithms, the marks lie from one and three dots
// and the spaces from one, three and seven (longer pauses say nothing),
// plus how far the dot lies from the one tried.
double fitCost(const sending::Marks &marks, double dotMs, double triedMs)
{
    auto nearest = [&](double length, std::initializer_list<double> dots) {
        double best = std::numeric_limits<double>::infinity();
        for (double d : dots)
            best = std::min(best, std::abs(std::log(std::max(length, 1e-3) / (d * dotMs))));
        return best * best;
    };
    double cost = 0;
    int count = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        cost += nearest(marks[i].length(), {1, 3});
        ++count;
        if (i > 0) {
            const double space = marks[i].downMs - marks[i - 1].upMs;
            if (space < 10 * dotMs) {
                cost += nearest(space, {1, 3, 7});
                ++count;
            }
        }
    }
    const double off = std::log(dotMs / triedMs);
    return cost / count + kTrialDotWeight * off * off;
}

} // namespace

// Rate reduction, the power by frequency that finds the signal, and the held-back
// stream.
struct AudioDecoder::Front {
    int factor = 1;
    double rate = 0; // after reduction
    std::vector<float> taps;
    std::vector<float> history; // twice the taps, so a window is contiguous
    std::size_t historyAt = 0;
    int phase = 0;

    std::size_t fftSize = 0, hop = 0;
    std::vector<float> window;
    std::vector<float> frame; // the last fftSize samples, circular
    std::size_t frameAt = 0, sinceHop = 0;
    std::vector<Complex> bins;
    std::size_t lowBin = 0, highBin = 0;
    std::vector<double> binPower;
    qint64 powerFrames = 0;

    std::vector<float> held;
    std::size_t heldAt = 0, heldCount = 0;
    qint64 reducedCount = 0;

    explicit Front(double sampleRate)
    {
        factor = std::max(1, int(sampleRate / kReducedRateFloor));
        rate = sampleRate / factor;
        if (factor > 1) {
            const double transition = rate - 2 * kPassbandTopHz;
            int count = int(std::ceil(kBlackmanTransition * sampleRate / transition)) | 1;
            taps = lowPass(count, rate / 2 / sampleRate);
        } else {
            taps = {1.0f};
        }
        history.assign(taps.size() * 2, 0);

        fftSize = 64;
        while (double(fftSize) < rate * kPowerWindowSeconds)
            fftSize *= 2;
        hop = fftSize / 4;
        window.resize(fftSize);
        for (std::size_t i = 0; i < fftSize; ++i)
            window[i] = float(0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(fftSize)));
        frame.assign(fftSize, 0);
        bins.resize(fftSize);
        lowBin = std::size_t(std::floor(kLowestPitchHz * double(fftSize) / rate));
        highBin = std::size_t(std::ceil(kHighestPitchHz * double(fftSize) / rate));
        binPower.assign(highBin + 2, 0);
        held.assign(std::size_t(kHoldBackSeconds * rate), 0);
    }

    // Feeds one input sample; true when a reduced sample is out.
    bool reduce(float in, float &out)
    {
        const std::size_t n = taps.size();
        history[historyAt] = in;
        history[historyAt + n] = in;
        historyAt = historyAt + 1 == n ? 0 : historyAt + 1;
        if (++phase < factor)
            return false;
        phase = 0;
        const float *h = history.data() + historyAt; // oldest first
        float sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += h[i] * taps[i];
        out = sum;
        ++reducedCount;
        return true;
    }

    void analyse(float sample)
    {
        frame[frameAt] = sample;
        frameAt = (frameAt + 1) % fftSize;
        if (++sinceHop < hop)
            return;
        sinceHop = 0;
        for (std::size_t i = 0; i < fftSize; ++i)
            bins[i] = Complex(frame[(frameAt + i) % fftSize] * window[i], 0);
        fft(bins);
        ++powerFrames;
        const double share = std::max(1.0 / double(powerFrames), double(hop) / rate / kPowerAverageSeconds);
        for (std::size_t k = lowBin; k <= highBin + 1 && k < fftSize / 2; ++k)
            binPower[k] += share * (double(std::norm(bins[k])) - binPower[k]);
    }

    // The strongest bin's pitch when it stands out enough; else 0.
    double strongestTone(double nearHz = 0, double withinHz = 0) const
    {
        std::vector<double> band(binPower.begin() + qsizetype(lowBin),
                                 binPower.begin() + qsizetype(highBin) + 1);
        if (band.empty())
            return 0;
        const double middle = median(band);
        std::size_t best = lowBin;
        for (std::size_t k = lowBin; k <= highBin; ++k) {
            const double hz = double(k) * rate / double(fftSize);
            if (withinHz > 0 && std::abs(hz - nearHz) > withinHz)
                continue;
            if (binPower[k] > binPower[best]
                || (withinHz > 0 && std::abs(double(best) * rate / double(fftSize) - nearHz) > withinHz))
                best = k;
        }
        if (!(binPower[best] > kLockMargin * middle) || best == 0)
            return 0;
        // The peak between the bins, from the logarithms of three.
        const double a = std::log(binPower[best - 1] + 1e-30), b = std::log(binPower[best] + 1e-30),
                     c = std::log(binPower[best + 1] + 1e-30);
        const double denominator = a - 2 * b + c;
        const double offset = denominator < 0 ? std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5) : 0;
        return (double(best) + offset) * rate / double(fftSize);
    }

    void hold(float sample)
    {
        held[heldAt] = sample;
        heldAt = (heldAt + 1) % held.size();
        heldCount = std::min(heldCount + 1, held.size());
    }
};

// Mixing down, the matched filter, the levels and the decision.
struct AudioDecoder::Detector {
    double rate;
    double pitch, foundPitch;
    Complex oscillator{1, 0}, turn;
    int bucketSize;
    double bucketMs;
    int sinceBucket = 0;
    Complex bucketSum{0, 0};
    qint64 buckets = 0; // since the stream's start
    std::vector<Complex> recent = std::vector<Complex>(kRecentBuckets);
    std::vector<Complex> firstSums = std::vector<Complex>(kRecentBuckets); // the first of the two
    int windowLength;
    Complex previousSum{0, 0};
    Complex phaseTurn{0, 0};
    // The tone's phase in the sum, and how far it turns a bucket, as the
    // phase-locked loop follows them.
    double referencePhase = 0, referenceTurn = 0;
    double lockQuality = 0; // 0..1: how closely the sum's phase keeps to it
    double continuity = kFirstContinuity; // 0..1: how well each mark starts in it

    bool down = false;
    bool started = false;
    double downShareAtDown = kDownShare; // the key-down threshold the mark crossed
    double toneLevel = 0, noiseLevel = 0;
    double toneMemory = 0; // the tone's level over the last seconds
    double markPeak = 0, markLevelSum = 0;
    double startDotMs = kFirstWindowMs / kWindowPerDot; // the dot guessed before the timing decoder knows
    double downAtMs = 0;
    double stretchMs = 0; // given back to each mark, taken from its spaces
    // A mark's contrast is the size of the sum over the noise's, both
    // whole, whatever part of the noise the level leaves out: how far a
    // tone of unknown phase stands out.
    double noiseSize = 0;
    double markContrastSum = 0;
    int markBuckets = 0;

    double markPowerSum = 0, noisePowerSum = 0;
    qint64 markPowerCount = 0, noisePowerCount = 0;
    qint64 sinceChange = 0;

    Detector(double reducedRate, double pitchHz, qint64 firstReducedSample)
        : rate(reducedRate), pitch(pitchHz), foundPitch(pitchHz)
    {
        bucketSize = std::max(1, int(std::lround(rate * kBucketSeconds)));
        bucketMs = 1000.0 * bucketSize / rate;
        windowLength = std::clamp(int(std::lround(kFirstWindowMs / bucketMs)), 1, kWindowBuckets);
        sinceBucket = int(firstReducedSample % bucketSize);
        buckets = firstReducedSample / bucketSize;
        retune();
    }

    void retune()
    {
        const double angle = -2 * kPi * pitch / rate;
        turn = Complex(float(std::cos(angle)), float(std::sin(angle)));
    }

    double nowMs() const { return double(buckets) * bucketMs; }

    // How much of the sum's part across the tone's phase counts in its level.
    double keptQuadrature(double quadrature) const
    {
        const double unlocked = std::max(
            std::clamp((1 - lockQuality) / kLockQualityRamp, 0.0, 1.0),
            std::clamp((kLeastContinuity + kContinuityRamp - continuity) / kContinuityRamp, 0.0, 1.0));
        return unlocked * quadrature
            + (1 - unlocked) * std::max(0.0, quadrature - kQuadratureNoise * noiseLevel);
    }

    // The pitch and the phase-locked loop, on a bucket well inside a mark
    // (`base` is the sum turned back by the phase followed). Where the
    // pitch moves, the loop's turn is moved back by as much, so that the
    // phase it follows runs on unbroken.
    void followPhase(Complex sum, Complex base)
    {
        const double error = std::arg(base);
        if (sinceChange == delay() + 1) {
            continuity += kContinuityPerMark * (std::cos(error) - continuity);
            if (continuity < kLeastContinuity)
                referencePhase += error;
        }
        const double weight = std::min(1.0, std::abs(base) / std::max(toneLevel, 1e-12));
        referencePhase += kLockGain * weight * error;
        referenceTurn += kLockGain * kLockGain / 4 * weight * error;
        lockQuality += kLockQualityShare * (std::cos(error) - lockQuality);
        // How far the sum's phase turned in one bucket says how far off the
        // pitch is (whatever the phase each mark starts at).
        phaseTurn = phaseTurn * 0.9f + sum * std::conj(previousSum);
        const double radiansPerHz = 2 * kPi * bucketMs / 1000;
        const double before = pitch;
        pitch = std::clamp(pitch + kPitchFollowShare * std::arg(phaseTurn) / radiansPerHz,
                           foundPitch - kLargestPitchMove, foundPitch + kLargestPitchMove);
        referenceTurn -= (pitch - before) * radiansPerHz;
        retune();
    }

    // How much later than its middle the sum of a step crosses `share` of
    // the step: the triangle's integral, two windows wide.
    double edgeLateMs(double share) const
    {
        const double p = std::clamp(share, 0.02, 0.98);
        const double w = windowLength;
        const double at = p <= 0.5 ? w * std::sqrt(2 * p) : 2 * w - w * std::sqrt(2 * (1 - p));
        return (at - w) * bucketMs;
    }

    // Mixes one sample down; true when a bucket is full (then in `out`).
    bool mix(float sample, Complex &out)
    {
        bucketSum += sample * oscillator;
        oscillator *= turn;
        if (++sinceBucket < bucketSize)
            return false;
        // Keep the oscillator on the unit circle despite rounding.
        oscillator /= std::abs(oscillator);
        out = bucketSum / float(bucketSize);
        bucketSum = 0;
        sinceBucket = 0;
        return true;
    }

    // Takes a bucket; the matched sum of the last two windows, as a mean.
    // Sums are made afresh each bucket rather than kept running, so that
    // rounding never builds up over an hour.
    Complex push(Complex value)
    {
        const std::size_t at = std::size_t(buckets % kRecentBuckets);
        recent[at] = value;
        ++buckets;
        ++sinceChange;
        // At the stream's start the windows are filled out with silence: a
        // mean over the few buckets there are lets through noise enough to
        // key a mark before the first one.
        const int length = int(std::min<qint64>(windowLength, buckets));
        Complex first{0, 0};
        for (int i = 1; i <= length; ++i)
            first += recent[std::size_t((buckets - i) % kRecentBuckets)];
        firstSums[at] = first / float(windowLength);
        Complex second{0, 0};
        for (int i = 1; i <= length; ++i)
            second += firstSums[std::size_t((buckets - i) % kRecentBuckets)];
        return second / float(windowLength);
    }

    // How many buckets behind the newest the sum's middle lies, and how
    // long after a change it still holds some of the state before.
    int delay() const { return windowLength; }
    int reach() const { return 2 * windowLength; }

    // The key-down and key-up thresholds' shares of the way from the
    // noise's level to the tone's.
    double downShare() const
    {
        const double span = toneLevel - noiseLevel;
        if (!(span > 0))
            return kDownShare;
        return std::clamp((kQuietDownOverNoise - 1) * noiseLevel / span, kLowestDownShare, kDownShare);
    }
    double upShare() const { return std::min(kUpShare, downShare() - kLeastHysteresis); }

    // Sets the window and the levels from a stretch of the stream before
    // any decision. Each trial dot filters the stretch with its window and
    // gives the level the tone reaches (the loudest twentieth: the tone
    // sounds at least that share of the time held back once found) and the
    // noise's (the quieter quarter); a plain decision between them gives
    // marks and spaces, and the dot they show. A window too short lets
    // noise through as marks of no length in particular; one too long
    // melts dots and their spaces into marks of any length; so the trial
    // kept is the one whose marks and spaces best fall on one, three and
    // seven of their own dot, and whose dot best matches its own.
    void prime(const std::vector<float> &samples)
    {
        std::vector<Trial> trials;
        for (double trialMs : kTrialWindowsMs) {
            Detector probe = *this;
            probe.windowLength =
                std::clamp(int(std::lround(std::min(kWindowPerDot * trialMs, kLongestWindowMs) / bucketMs)),
                           1, kWindowBuckets);
            std::vector<double> levels;
            Complex bucket;
            for (float sample : samples) {
                if (probe.mix(sample, bucket))
                    levels.push_back(std::abs(probe.push(bucket)));
            }
            if (levels.size() < 8)
                return;
            std::vector<double> sorted = levels;
            std::sort(sorted.begin(), sorted.end());
            double noise = sorted[sorted.size() / 4], tone = sorted[sorted.size() * 19 / 20];
            // From there, the means of the levels on either side of the
            // middle: in noise the loudest twentieth lies well above the
            // tone's mean, and a threshold set from it cuts marks short.
            for (int round = 0; round < kLevelRounds; ++round) {
                const auto middle = std::lower_bound(sorted.begin(), sorted.end(), (noise + tone) / 2);
                if (middle == sorted.begin() || middle == sorted.end())
                    break;
                noise = std::accumulate(sorted.begin(), middle, 0.0) / double(middle - sorted.begin());
                tone = std::accumulate(middle, sorted.end(), 0.0) / double(sorted.end() - middle);
            }
            trials.push_back({trialMs, noise, tone, trialMs, std::numeric_limits<double>::infinity()});
            const sending::Marks marks = trialMarks(levels, noise, tone, trialMs, bucketMs);
            if (marks.size() >= kLeastTrialMarks) {
                sending::Decoder reading;
                for (const sending::Mark &m : marks)
                    reading.add(m);
                trials.back().dotMs = reading.dotMs();
                trials.back().cost = fitCost(marks, reading.dotMs(), trialMs);
                trials.back().marks = marks.size();
                trials.back().stretchMs = stretchOf(marks, reading.dotMs());
                // A window so long that it melts whole characters into one
                // mark can fit them to a long dot as well as the right one
                // fits the real marks, and noise let through can fit a
                // short one; both find a number of marks far from what
                // text keyed at that dot has in the time.
                // A pause longer than a word space (a fade's trough, the
                // sender stopping) holds no marks to count: counted whole,
                // it makes the right dot look as if it found too few marks,
                // and a window long enough to melt dots into dashes wins.
                double keyedMs = marks.front().length();
                for (std::size_t i = 1; i < marks.size(); ++i)
                    keyedMs += marks[i].length()
                        + std::min(marks[i].downMs - marks[i - 1].upMs,
                                   kLongestCountedSpaceDots * reading.dotMs());
                const double expected = keyedMs / (kDotsPerMark * reading.dotMs());
                const double off = std::log(double(marks.size()) / std::max(expected, 1.0));
                trials.back().cost += kMarkCountWeight * off * off;
            } else if (marks.size() >= 2) {
                trials.back().dotMs = fewMarksDot(marks);
            }
        }
        // Melting also shows against the other trials: far fewer marks
        // than most of them find.
        std::vector<std::size_t> counts;
        for (const Trial &t : trials) {
            if (t.marks > 0)
                counts.push_back(t.marks);
        }
        if (!counts.empty()) {
            const double typical = double(median(counts));
            for (Trial &t : trials) {
                if (t.marks > 0 && double(t.marks) < typical) {
                    const double fewer = std::log(typical / double(t.marks));
                    t.cost += kMarkCountWeight * fewer * fewer;
                }
            }
        }
        const Trial *best = nullptr;
        for (const Trial &t : trials) {
            if (!best || separation(t) > separation(*best))
                best = &t;
        }
        const bool noisy = best && separation(*best) < kNoisySeparation;
        const Trial *chosen = nullptr;
        for (Trial &t : trials) {
            if (noisy) {
                const double lost = std::log(separation(*best) / std::max(separation(t), 1e-12));
                t.cost += kSeparationWeight * lost * lost;
            }
            if (t.cost <= kWorstTrialCost && (!chosen || t.cost < chosen->cost))
                chosen = &t;
        }
        // Too few marks to judge by (slow keying): the window that parts
        // tone and noise best, and the dot its few marks show.
        if (!chosen)
            chosen = best;
        if (chosen) {
            startDotMs = std::clamp(chosen->dotMs, kTrialWindowsMs[0],
                                    kTrialWindowsMs[std::size(kTrialWindowsMs) - 1]);
            noiseLevel = noiseSize = chosen->noise;
            toneLevel = toneMemory = chosen->tone;
            stretchMs = std::clamp(chosen->stretchMs, 0.0, kLargestStretch * startDotMs);
        }
        windowLength = std::clamp(int(std::lround(kWindowPerDot * startDotMs / bucketMs)), 1, kWindowBuckets);
        started = true;
    }
};

AudioDecoder::AudioDecoder(double sampleRate, double pitchHz)
    : m_sampleRate(sampleRate > 0 ? sampleRate : 8000), m_givenPitch(std::max(pitchHz, 0.0)),
      m_front(std::make_unique<Front>(m_sampleRate))
{}

AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::locked() const
{
    return m_detector != nullptr || m_givenPitch > 0;
}

void AudioDecoder::feed(const float *samples, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        float reduced;
        if (m_front->reduce(samples[i], reduced))
            onReduced(reduced);
    }
    m_samplesIn += count;
}

void AudioDecoder::onReduced(float sample)
{
    Front &f = *m_front;
    if (!m_detector && m_givenPitch > 0) {
        // The level and the speed are still guessed from a stretch held
        // back, as for a signal found.
        f.hold(sample);
        if (f.heldCount == f.held.size())
            startDetector(m_givenPitch);
        return;
    }
    if (!m_detector) {
        f.analyse(sample);
        f.hold(sample);
        if (double(f.powerFrames * qint64(f.hop)) < kLeastSearchSeconds * f.rate)
            return;
        // Once a tone is heard the rest of the stretch held back is filled
        // before reading starts: the speed and levels are guessed from all
        // of it, and the pitch from power averaged longer.
        if (m_heardAt <= 0) {
            m_heardAt = f.strongestTone();
            return;
        }
        if (f.heldCount < f.held.size())
            return;
        const double pitch = f.strongestTone();
        startDetector(pitch > 0 ? pitch : m_heardAt);
        return;
    }
    Complex bucket;
    if (m_detector->mix(sample, bucket))
        onBucket(bucket);
    if (m_givenPitch <= 0)
        watchForAnotherSignal(sample);
}

void AudioDecoder::watchForAnotherSignal(float sample)
{
    Front &f = *m_front;
    // The last seconds are kept, so that the other signal is read from
    // before it was found, as the first one was.
    f.hold(sample);
    if (m_detector->nowMs() - m_lastMarkMs < kQuietBeforeRelockSeconds * 1000) {
        if (f.powerFrames > 0) {
            f.powerFrames = 0;
            std::fill(f.binPower.begin(), f.binPower.end(), 0.0);
        }
        return;
    }
    f.analyse(sample);
    if (double(f.powerFrames * qint64(f.hop)) < kRelockSearchSeconds * f.rate)
        return;
    const double pitch = f.strongestTone();
    if (pitch > 0 && std::abs(pitch - m_detector->pitch) > kRelockDistanceHz)
        relock(pitch); // the detector is gone: nothing more here
}

// What the old signal gave is read out; the new one is searched for and
// read afresh, as the first was: its speed and levels are found from a
// stretch held back that starts no earlier than the search (the quiet
// before it would set them from noise).
void AudioDecoder::relock(double pitch)
{
    releasePending();
    m_timing.finish();
    collectCharacters();
    m_timing = sending::Decoder();
    m_markContrast.clear();
    m_charactersTaken = 0;
    m_windowSetAtMark = 0;
    m_wordBeforeNext = m_anyCharacter;
    Front &f = *m_front;
    f.heldCount = std::min(f.heldCount, std::size_t(kRelockSearchSeconds * f.rate));
    m_heardAt = pitch;
    m_detector.reset();
}

// Reads what was held back, then goes on with the stream as it comes.
void AudioDecoder::startDetector(double pitch)
{
    Front &f = *m_front;
    m_detector = std::make_unique<Detector>(f.rate, pitch, f.reducedCount - qint64(f.heldCount));
    // Replaying what was held back must not look like a quiet signal.
    m_lastMarkMs = 1000.0 * double(f.reducedCount) / f.rate;
    std::vector<float> held(f.heldCount);
    const std::size_t size = f.held.size();
    const std::size_t first = (f.heldAt + size - f.heldCount) % size;
    for (std::size_t i = 0; i < f.heldCount; ++i)
        held[i] = f.held[(first + i) % size];
    f.heldCount = 0;
    m_detector->prime(held);
    for (float sample : held)
        onReduced(sample);
}

void AudioDecoder::onBucket(std::complex<float> value)
{
    Detector &d = *m_detector;

    if (speedKnown() && m_timing.markCount() != m_windowSetAtMark) {
        m_windowSetAtMark = m_timing.markCount();
        const double current = d.windowLength * d.bucketMs;
        const double windowMs =
            std::clamp(std::clamp(kWindowPerDot * readDotMs(), kShortestWindowMs, kLongestWindowMs),
                       current / kLargestWindowStep, current * kLargestWindowStep);
        d.windowLength = std::clamp(int(std::lround(windowMs / d.bucketMs)), 1, kWindowBuckets);
    }
    const Complex sum = d.push(value);
    const qint64 reach = std::min<qint64>(d.reach(), d.buckets);
    // The sum turned back by the tone's phase: in phase with the tone, the
    // tone and half the noise; across it, only noise once locked. The phase
    // is kept within one turn, so that hours of a residual turn lose it no
    // precision.
    d.referencePhase = std::remainder(d.referencePhase + d.referenceTurn, 2 * kPi);
    const Complex base = sum * std::polar(1.0f, float(-d.referencePhase));
    const double quadrature = std::abs(double(base.imag()));
    const double level = std::hypot(double(base.real()), d.keptQuadrature(quadrature));

    auto follow = [&](double &value, double toward, double ms) {
        value += (toward - value) * (d.bucketMs / ms);
    };
    if (!d.started) {
        d.started = true;
        d.noiseLevel = d.noiseSize = d.toneLevel = level;
    }
    // For two windows after a change the sum still holds some of the other
    // state: it says nothing yet about the levels.
    const bool settled = d.sinceChange > reach;
    if (d.down) {
        if (level > kToneJump * d.toneLevel)
            follow(d.toneLevel, level, kToneRiseMs);
        d.markPeak = std::max(d.markPeak, level);
        d.markLevelSum += level;
        // Half way into the sum the tone fills most of it: enough to read
        // its phase and power by.
        if (d.sinceChange > d.delay()) {
            d.markPowerSum += double(std::norm(sum));
            ++d.markPowerCount;
            d.followPhase(sum, base);
        }
        d.markContrastSum += std::abs(sum) / std::max(d.noiseSize, 1e-12);
        ++d.markBuckets;
    } else {
        if (level > kToneJump * d.toneLevel)
            follow(d.toneLevel, level, kToneRiseMs);
        else
            d.toneLevel *= std::pow(10.0, -kFadeDbPerSecond / 20 * d.bucketMs / 1000);
        d.toneLevel = std::max(d.toneLevel, kDeepestFade * d.toneMemory);
        if (settled) {
            const bool toneLike = level > d.noiseLevel + d.downShare() * (d.toneLevel - d.noiseLevel);
            const double followMs = toneLike ? kToneLikeNoiseFollowMs : kNoiseFollowMs;
            follow(d.noiseLevel, level, followMs);
            follow(d.noiseSize, std::abs(sum), followMs);
        }
        // The newest buckets may already hold a tone the decision has not
        // yet seen rise: the noise is measured two windows back.
        if (d.sinceChange > 2 * reach) {
            d.noisePowerSum +=
                double(std::norm(d.recent[std::size_t((d.buckets - 1 - reach) % kRecentBuckets)]));
            ++d.noisePowerCount;
        }
    }
    d.previousSum = sum;

    const double span = d.toneLevel - d.noiseLevel;
    const double nowMs = d.nowMs() - double(std::min<qint64>(d.delay(), d.buckets)) * d.bucketMs;
    const double downShare = d.downShare(), upShare = d.upShare();
    if (!d.down && d.toneLevel > kLeastContrast * d.noiseSize && level > d.noiseLevel + downShare * span) {
        d.down = true;
        d.downShareAtDown = downShare;
        d.sinceChange = 0;
        d.downAtMs = nowMs;
        d.markContrastSum = 0;
        d.markBuckets = 0;
        d.markPeak = 0;
        d.markLevelSum = 0;
        d.phaseTurn = 0;
    } else if (d.down && level < d.noiseLevel + upShare * span) {
        d.down = false;
        d.sinceChange = 0;
        // The gain follows the tone mark by mark: a dot's peak through the
        // filter is nearly the tone's full level.
        const double markLevel =
            std::min(d.markPeak, kMarkMeanToTone * d.markLevelSum / std::max(1, d.markBuckets + 1));
        d.toneLevel += kTonePerMark * (markLevel - d.toneLevel);
        d.toneMemory += kMemoryPerMark * (markLevel - d.toneMemory);
        // The thresholds were crossed where they lie on the mark's own
        // edges: a mark weaker than the level believed (a fade coming on)
        // crosses them later going up and sooner going down, so it comes
        // out short. Its edges are put back where its sum was half its
        // peak, which is where the tone started and stopped (for a mark at
        // the level believed, that only moves both a little earlier).
        double downMs = d.downAtMs, upMs = nowMs;
        const double above = markLevel - d.noiseLevel;
        if (above > 0) {
            downMs -= d.edgeLateMs(d.downShareAtDown * span / above);
            upMs -= d.edgeLateMs(1 - d.upShare() * span / above);
        }
        closeMark(downMs, std::max(upMs, downMs), d.markContrastSum / std::max(1, d.markBuckets));
    }
    if (m_pending && !d.down) {
        if (nowMs - m_pendingUpMs >= shortestMs(kShortestSpaceDots))
            releasePending();
    }
    if (m_prompt && !d.down && !m_pending && speedKnown()) {
        m_timing.idleUntil(nowMs);
        collectCharacters();
    }
}

// A mark is held until the next one starts or the key has been up long
// enough: a space too short to be one joins the two marks, and a mark too
// short to be one is dropped.
void AudioDecoder::closeMark(double downMs, double upMs, double contrast)
{
    if (m_pending && downMs - m_pendingUpMs < shortestMs(kShortestSpaceDots)) {
        m_pendingUpMs = upMs;
        m_pendingContrast = std::max(m_pendingContrast, contrast);
        return;
    }
    releasePending();
    m_pending = true;
    m_pendingDownMs = downMs;
    m_pendingUpMs = upMs;
    m_pendingContrast = contrast;
}

void AudioDecoder::releasePending()
{
    if (!m_pending)
        return;
    m_pending = false;
    if (m_pendingUpMs - m_pendingDownMs >= shortestMs(kShortestMarkDots))
        sendMark(m_pendingDownMs, m_pendingUpMs, m_pendingContrast);
}

// The sender's unit by the timing decoder, but no further than kDotStray
// from the dot the stream started with: in deep noise stray marks can pull
// it down, a shorter window lets more noise through, and the reading would
// spiral into noise. The unit is the mean of the dot and the space inside
// a character: a window that lengthens marks shortens spaces as much, so
// the mean does not grow with the window.
double AudioDecoder::readDotMs() const
{
    if (!m_detector)
        return kFirstWindowMs / kWindowPerDot;
    const double start = m_detector->startDotMs;
    const double unit = (m_timing.dotMs() + m_timing.elementGapMs()) / 2;
    return speedKnown() ? std::clamp(unit, start / kDotStray, start * kDotStray) : start;
}

double AudioDecoder::shortestMs(double dotShare) const
{
    const double dot = readDotMs();
    const double window = m_detector ? m_detector->windowLength * m_detector->bucketMs : kFirstWindowMs;
    return std::max(dotShare * dot, kShortestInWindows * window);
}

bool AudioDecoder::speedKnown() const
{
    return m_timing.markCount() > sending::Decoder::kSettleMarks;
}

double AudioDecoder::settledMs() const
{
    if (!m_detector)
        return 0;
    const Detector &d = *m_detector;
    // A pending mark may still grow back to its start, and a mark being
    // keyed is not out until it ends.
    // A mark goes out starting the stretch before it was heard to.
    double from = d.nowMs() - double(std::min<qint64>(d.delay(), d.buckets)) * d.bucketMs;
    if (m_pending)
        from = m_pendingDownMs;
    else if (d.down)
        from = d.downAtMs;
    return std::max(from - d.stretchMs, m_lastSentUpMs);
}

void AudioDecoder::sendMark(double downMs, double upMs, double contrast)
{
    // The stretch measured at the start is given back to the mark on its
    // down side only: the mark and the spaces come out as long as if each
    // side had half, but nothing ends later than heard, so a character is
    // read out no later for it. A key's closures (the listener) are the
    // mended ones too: they are what the sender keyed.
    const sending::Mark mark{std::max(downMs - m_detector->stretchMs, m_lastSentUpMs), upMs};
    m_lastSentUpMs = upMs;
    if (m_markListener)
        m_markListener(mark);
    m_timing.add(mark);
    m_lastMarkMs = std::max(m_lastMarkMs, upMs);
    m_markContrast.push_back(contrast);
    if (m_timing.markCount() > sending::Decoder::kSettleMarks)
        collectCharacters();
}

void AudioDecoder::finish()
{
    if (!m_detector && m_givenPitch > 0 && m_front->heldCount > 0) {
        startDetector(m_givenPitch);
    } else if (!m_detector && m_front->powerFrames > 0) {
        Front &f = *m_front;
        const double pitch = f.strongestTone();
        if (pitch > 0 || m_heardAt > 0)
            startDetector(pitch > 0 ? pitch : m_heardAt);
    }
    if (m_detector) {
        // Let the last window run out in silence.
        const int flush = (2 * kWindowBuckets + 2) * m_detector->bucketSize;
        for (int i = 0; i < flush; ++i)
            onReduced(0);
    }
    releasePending();
    m_timing.finish();
    collectCharacters(true);
}

void AudioDecoder::collectCharacters(bool streamEnded)
{
    const std::vector<sending::ReadCharacter> &characters = m_timing.characters();
    const std::vector<sending::ReadMark> &marks = m_timing.marks();
    // Marks are told apart half way between the dot and the dash, in
    // logarithms: a mark that far from that point is clearly one or other.
    const double middle = std::log(m_timing.dotMs() * m_timing.dashMs()) / 2;
    const double halfWay = std::log(m_timing.dashMs() / m_timing.dotMs()) / 2;
    auto contrastShare = [&](qsizetype mark) {
        return std::clamp(
            (20 * std::log10(std::max(m_markContrast[std::size_t(mark - m_timing.markOffset())], 1e-6)) - 6)
                / 12,
            0.0, 1.0);
    };
    // A lone weak mark a word space from the text, at its start or at the
    // end of the stream, is the noise around a message far more often than
    // a word of one e or t: such marks are left out (a run of them at the
    // end, or at the start before the first word).
    auto stray = [&](std::size_t at) {
        const sending::ReadCharacter &c = characters[at];
        return c.markCount == 1 && contrastShare(c.firstMark) < kStrayContrastShare;
    };
    // Until the stream ends, such a run at the end is held back (a few at
    // most, so that hours of noise alone do not pile up): only what comes
    // after it tells noise after the message from a word of the text.
    std::size_t tailFrom = characters.size();
    while (tailFrom > 0 && stray(tailFrom - 1) && characters[tailFrom - 1].wordBefore
           && (streamEnded || characters.size() - tailFrom < kMostHeldStrays))
        --tailFrom;
    const std::size_t takeUntil = streamEnded ? characters.size() : tailFrom;
    for (; m_charactersTaken < m_timing.characterCount(); ++m_charactersTaken) {
        const std::size_t at = std::size_t(m_charactersTaken - m_timing.characterOffset());
        if (at >= takeUntil)
            break;
        const sending::ReadCharacter &c = characters[at];
        if (at >= tailFrom
            || (!m_anyCharacter && stray(at) && at + 1 < characters.size() && characters[at + 1].wordBefore))
            continue;
        double confidence = c.text == QChar(sending::kUnknownSign) ? 0 : 1;
        for (qsizetype i = c.firstMark; i < c.firstMark + c.markCount; ++i) {
            const sending::ReadMark &m = marks[std::size_t(i - m_timing.markOffset())];
            const double margin = std::abs(std::log(std::max(m.mark.length(), 1e-3)) - middle) / halfWay;
            confidence = std::min({confidence, std::min(margin, 1.0), contrastShare(i)});
        }
        HeardCharacter heard;
        heard.text = c.text;
        heard.wordBefore = (c.wordBefore || m_wordBeforeNext) && m_anyCharacter;
        m_wordBeforeNext = false;
        m_anyCharacter = true;
        heard.confidence = confidence;
        heard.startMs =
            c.markCount > 0 ? marks[std::size_t(c.firstMark - m_timing.markOffset())].mark.downMs : 0;
        if (m_keepsText) {
            if (heard.wordBefore)
                m_text += u' ';
            m_text += heard.text;
        }
        m_new.push_back(heard);
    }
    // What has been handed on is not needed again: memory stays the same
    // however long the stream.
    const qsizetype before = m_timing.markOffset();
    m_timing.forgetBefore(m_charactersTaken);
    m_markContrast.erase(m_markContrast.begin(),
                         m_markContrast.begin() + qsizetype(m_timing.markOffset() - before));
}

void AudioDecoder::setKeepsText(bool keeps)
{
    m_keepsText = keeps;
    if (!keeps)
        m_text.clear();
}

std::vector<HeardCharacter> AudioDecoder::takeCharacters()
{
    std::vector<HeardCharacter> out;
    out.swap(m_new);
    return out;
}

double AudioDecoder::pitchHz() const
{
    return m_detector ? m_detector->pitch : m_givenPitch;
}

double AudioDecoder::wpm() const
{
    // A threshold shortens marks as much as it lengthens spaces: the unit
    // is the mean of the two.
    return m_timing.markCount() == 0 ? 0 : 2400.0 / (m_timing.dotMs() + m_timing.elementGapMs());
}

double AudioDecoder::snrDb() const
{
    if (!m_detector || m_detector->markPowerCount == 0 || m_detector->noisePowerCount == 0)
        return 0;
    const Detector &d = *m_detector;
    const double noise = d.noisePowerSum / double(d.noisePowerCount); // per bucket
    // The noise power left in the triangle of two means over w buckets:
    // (2 w^2 + 1) / (3 w^3) of a bucket's.
    const double w = std::max(1, d.windowLength);
    const double tone = std::max(
        d.markPowerSum / double(d.markPowerCount) - noise * (2 * w * w + 1) / (3 * w * w * w), 1e-30);
    const double bucketRate = 1000.0 / d.bucketMs;
    return std::min(kMostSnrDb, 10 * std::log10(tone / std::max(noise, 1e-30) * bucketRate / 2500));
}

} // namespace vantrel::listening
