// SPDX-License-Identifier: GPL-3.0-or-later
#include "audiodecoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

// The spectrum that finds the signal: about this long a window, hopped a
// quarter of it, each bin's power averaged over about a second.
constexpr double kSpectrumWindowSeconds = 0.064;
constexpr double kSpectrumAverageSeconds = 1.0;
// A tone is taken once this much spectrum has been seen, when its bin's
// average power is this many times the median bin's (about 4.5 dB: more
// than the strongest of some sixty bins of noise reaches on its own).
constexpr double kLeastSearchSeconds = 0.5;
constexpr double kLockMargin = 2.8;
// The stream is held back this long while the tone is searched for.
constexpr double kHoldBackSeconds = 2.0;

// The mixed-down signal is summed over buckets of about a millisecond.
constexpr double kBucketSeconds = 0.001;
// The window of the filter matched to the keying, as a share of a dot, and
// its limits (the shortest suits 60 WPM; the longest keeps a slow signal
// from falling out of so narrow a filter when its pitch wanders).
constexpr double kWindowPerDot = 0.6;
constexpr double kShortestWindowMs = 6;
constexpr double kLongestWindowMs = 80;
constexpr double kFirstWindowMs = 30;
constexpr int kWindowBuckets = 128; // the most ever summed
// The windows tried on the stream held back, to guess the dot before the
// timing decoder has found it; the shortest scoring within this share of
// the best wins.
constexpr double kTrialWindowsMs[] = {8, 12, 18, 27, 40, 60, 90, 130};
constexpr double kTrialTolerance = 0.97;
// Once the timing decoder has settled, the window follows its dot, by no
// more than this factor a mark.
constexpr double kLargestWindowStep = 1.2;

// Key down above the noise level plus kDownShare of the way to the tone's
// level, key up below kUpShare of it: the gap between them keeps noise
// from chattering. A tone that is not kLeastContrast times the noise level
// keys nothing.
constexpr double kDownShare = 0.6;
constexpr double kUpShare = 0.4;
constexpr double kLeastContrast = 2.0;
// How fast the levels follow: the tone's level up at once and down within
// a tenth of a second while the key is down (fading of 10 dB at 0.3 Hz
// moves it less than 1 dB in that time), and slowly back towards the noise
// through a long silence; the noise level while the key is up.
constexpr double kToneRiseMs = 5;
constexpr double kToneFallMs = 100;
constexpr double kToneMemoryMs = 3000;
constexpr double kDeepestFade = 0.25;
constexpr double kToneForgetMs = 500;
constexpr double kNoiseFollowMs = 200;

// The pitch follows the phase turn of the matched sum while the key is
// down, at this share per bucket, never further than this from where the
// signal was found.
constexpr double kPitchFollowShare = 0.02;
constexpr double kLargestPitchMove = 60;

// Marks shorter and spaces shorter than these shares of a dot, or than
// this share of the window (noise in the window makes them), are noise:
// the mark is dropped, the space closed.
constexpr double kShortestInWindows = 0.5;
constexpr double kShortestMarkDots = 0.3;
constexpr double kShortestSpaceDots = 0.3;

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

} // namespace

// Rate reduction, the spectrum that finds the signal, and the held-back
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
    std::vector<Complex> spectrum;
    std::size_t lowBin = 0, highBin = 0;
    std::vector<double> binPower;
    qint64 spectra = 0;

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
        while (double(fftSize) < rate * kSpectrumWindowSeconds)
            fftSize *= 2;
        hop = fftSize / 4;
        window.resize(fftSize);
        for (std::size_t i = 0; i < fftSize; ++i)
            window[i] = float(0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(fftSize)));
        frame.assign(fftSize, 0);
        spectrum.resize(fftSize);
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
            spectrum[i] = Complex(frame[(frameAt + i) % fftSize] * window[i], 0);
        fft(spectrum);
        ++spectra;
        const double share = std::max(1.0 / double(spectra), double(hop) / rate / kSpectrumAverageSeconds);
        for (std::size_t k = lowBin; k <= highBin + 1 && k < fftSize / 2; ++k)
            binPower[k] += share * (double(std::norm(spectrum[k])) - binPower[k]);
    }

    // The strongest bin's pitch when it stands out enough; else 0.
    double strongestTone(double nearHz = 0, double withinHz = 0) const
    {
        std::vector<double> band(binPower.begin() + qsizetype(lowBin),
                                 binPower.begin() + qsizetype(highBin) + 1);
        if (band.empty())
            return 0;
        std::vector<double> sorted = band;
        std::nth_element(sorted.begin(), sorted.begin() + qsizetype(sorted.size() / 2), sorted.end());
        const double median = sorted[sorted.size() / 2];
        std::size_t best = lowBin;
        for (std::size_t k = lowBin; k <= highBin; ++k) {
            const double hz = double(k) * rate / double(fftSize);
            if (withinHz > 0 && std::abs(hz - nearHz) > withinHz)
                continue;
            if (binPower[k] > binPower[best]
                || (withinHz > 0 && std::abs(double(best) * rate / double(fftSize) - nearHz) > withinHz))
                best = k;
        }
        if (!(binPower[best] > kLockMargin * median) || best == 0)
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
    std::vector<Complex> recent = std::vector<Complex>(kWindowBuckets);
    int windowLength;
    Complex previousSum{0, 0};
    Complex phaseTurn{0, 0};

    bool down = false;
    bool started = false;
    double toneLevel = 0, noiseLevel = 0;
    double toneMemory = 0; // the tone's level over the last seconds
    double startDotMs = kFirstWindowMs / kWindowPerDot; // the dot guessed before the timing decoder knows
    double downAtMs = 0;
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

    // Takes a bucket; the matched sum of the last window, as a mean.
    Complex push(Complex value)
    {
        recent[std::size_t(buckets % kWindowBuckets)] = value;
        ++buckets;
        ++sinceChange;
        Complex sum{0, 0};
        const int length = int(std::min<qint64>(windowLength, buckets));
        for (int i = 1; i <= length; ++i)
            sum += recent[std::size_t((buckets - i) % kWindowBuckets)];
        return sum / float(length);
    }

    // Sets the window and the levels from a stretch of the stream before
    // any decision. Each trial window gives the level the tone reaches
    // (the loudest twentieth: the tone sounds at least that share of the
    // time held back once found) and the noise's (the quieter quarter);
    // a window longer than a dot lowers the one and raises the other, a
    // window much shorter lets more noise through.
    void prime(const std::vector<float> &samples)
    {
        struct Trial {
            double ms, noise, tone, score;
        };
        std::vector<Trial> trials;
        for (double trialMs : kTrialWindowsMs) {
            Detector probe = *this;
            probe.windowLength = std::clamp(int(std::lround(trialMs / bucketMs)), 1, kWindowBuckets);
            std::vector<double> levels;
            Complex bucket;
            for (float sample : samples) {
                if (probe.mix(sample, bucket))
                    levels.push_back(std::abs(probe.push(bucket)));
            }
            if (levels.size() < 8)
                return;
            std::sort(levels.begin(), levels.end());
            const double noise = levels[levels.size() / 4], tone = levels[levels.size() * 19 / 20];
            trials.push_back({trialMs, noise, tone, (tone - noise) / std::max(tone + noise, 1e-30)});
        }
        double best = 0;
        for (const Trial &t : trials)
            best = std::max(best, t.score);
        // The shortest window that parts them nearly as well as the best:
        // on a clean signal every window up to a dot does.
        for (const Trial &t : trials) {
            if (t.score >= kTrialTolerance * best) {
                startDotMs = t.ms;
                noiseLevel = t.noise;
                toneLevel = toneMemory = t.tone;
                break;
            }
        }
        windowLength = std::clamp(int(std::lround(kWindowPerDot * startDotMs / bucketMs)), 1, kWindowBuckets);
        started = true;
    }
};

AudioDecoder::AudioDecoder(double sampleRate, double pitchHz)
    : m_sampleRate(sampleRate > 0 ? sampleRate : 8000), m_front(std::make_unique<Front>(m_sampleRate))
{
    if (pitchHz > 0)
        m_detector = std::make_unique<Detector>(m_front->rate, pitchHz, 0);
}

AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::locked() const
{
    return m_detector != nullptr;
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
    if (!m_detector) {
        f.analyse(sample);
        f.hold(sample);
        if (double(f.spectra * qint64(f.hop)) < kLeastSearchSeconds * f.rate)
            return;
        const double pitch = f.strongestTone();
        if (pitch <= 0)
            return;
        // Read what was held back, then go on with the stream as it comes.
        startDetector(pitch);
        return;
    }
    Complex bucket;
    if (m_detector->mix(sample, bucket))
        onBucket(bucket);
}

// Reads what was held back, then goes on with the stream as it comes.
void AudioDecoder::startDetector(double pitch)
{
    Front &f = *m_front;
    m_detector = std::make_unique<Detector>(f.rate, pitch, f.reducedCount - qint64(f.heldCount));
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

    if (speedKnown() && m_timing.marks().size() != m_windowSetAtMark) {
        m_windowSetAtMark = m_timing.marks().size();
        const double current = d.windowLength * d.bucketMs;
        const double windowMs =
            std::clamp(std::clamp(kWindowPerDot * m_timing.dotMs(), kShortestWindowMs, kLongestWindowMs),
                       current / kLargestWindowStep, current * kLargestWindowStep);
        d.windowLength = std::clamp(int(std::lround(windowMs / d.bucketMs)), 1, kWindowBuckets);
    }
    const Complex sum = d.push(value);
    const int length = int(std::min<qint64>(d.windowLength, d.buckets));
    const double level = std::abs(sum);

    auto follow = [&](double &value, double toward, double ms) {
        value += (toward - value) * (d.bucketMs / ms);
    };
    if (!d.started) {
        d.started = true;
        d.noiseLevel = d.toneLevel = level;
    }
    // A window's worth after a change the sum still holds some of the other
    // state: it says nothing yet about the levels.
    const bool settled = d.sinceChange > length;
    if (d.down) {
        if (level > d.toneLevel)
            follow(d.toneLevel, level, kToneRiseMs);
        else if (settled)
            follow(d.toneLevel, level, kToneFallMs);
        if (settled)
            follow(d.toneMemory, level, kToneMemoryMs);
        if (settled) {
            d.markPowerSum += double(std::norm(sum));
            ++d.markPowerCount;
            // How far the phase turned in one bucket says how far off the
            // pitch is.
            d.phaseTurn = d.phaseTurn * 0.9f + sum * std::conj(d.previousSum);
            const double offsetHz = std::arg(d.phaseTurn) / (2 * kPi * d.bucketMs / 1000);
            d.pitch = std::clamp(d.pitch + kPitchFollowShare * offsetHz, d.foundPitch - kLargestPitchMove,
                                 d.foundPitch + kLargestPitchMove);
            d.retune();
        }
        d.markContrastSum += level / std::max(d.noiseLevel, 1e-12);
        ++d.markBuckets;
    } else {
        if (level > d.toneLevel)
            follow(d.toneLevel, level, kToneRiseMs);
        else
            follow(d.toneLevel, d.noiseLevel, kToneForgetMs);
        // Through a long silence the tone is not forgotten below what a
        // deep fade leaves of it.
        d.toneLevel = std::max(d.toneLevel, kDeepestFade * d.toneMemory);
        if (settled)
            follow(d.noiseLevel, level, kNoiseFollowMs);
        // The newest buckets may already hold a tone the decision has not
        // yet seen rise: the noise is measured a window back.
        if (d.sinceChange > 2 * length) {
            d.noisePowerSum +=
                double(std::norm(d.recent[std::size_t((d.buckets - 1 - length) % kWindowBuckets)]));
            ++d.noisePowerCount;
        }
    }
    d.previousSum = sum;

    const double span = d.toneLevel - d.noiseLevel;
    const double nowMs = d.nowMs() - length * d.bucketMs / 2;
    if (!d.down && d.toneLevel > kLeastContrast * d.noiseLevel && level > d.noiseLevel + kDownShare * span) {
        d.down = true;
        d.sinceChange = 0;
        d.downAtMs = nowMs;
        d.markContrastSum = 0;
        d.markBuckets = 0;
        d.phaseTurn = 0;
    } else if (d.down && level < d.noiseLevel + kUpShare * span) {
        d.down = false;
        d.sinceChange = 0;
        closeMark(d.downAtMs, nowMs, d.markContrastSum / std::max(1, d.markBuckets));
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

double AudioDecoder::shortestMs(double dotShare) const
{
    const double dot = speedKnown() ? m_timing.dotMs()
        : m_detector                ? m_detector->startDotMs
                                    : kFirstWindowMs / kWindowPerDot;
    const double window = m_detector ? m_detector->windowLength * m_detector->bucketMs : kFirstWindowMs;
    return std::max(dotShare * dot, kShortestInWindows * window);
}

bool AudioDecoder::speedKnown() const
{
    return m_timing.marks().size() > std::size_t(sending::Decoder::kSettleMarks);
}

void AudioDecoder::sendMark(double downMs, double upMs, double contrast)
{
    m_timing.add(sending::Mark{downMs, upMs});
    m_markContrast.push_back(contrast);
    if (m_timing.marks().size() > std::size_t(sending::Decoder::kSettleMarks))
        collectCharacters();
}

void AudioDecoder::finish()
{
    if (!m_detector && m_front->spectra > 0) {
        Front &f = *m_front;
        const double pitch = f.strongestTone();
        if (pitch > 0)
            startDetector(pitch);
    }
    if (m_detector) {
        // Let the last window run out in silence.
        const int flush = (kWindowBuckets + 2) * m_detector->bucketSize;
        for (int i = 0; i < flush; ++i)
            onReduced(0);
    }
    releasePending();
    m_timing.finish();
    collectCharacters();
}

void AudioDecoder::collectCharacters()
{
    const std::vector<sending::ReadCharacter> &characters = m_timing.characters();
    const std::vector<sending::ReadMark> &marks = m_timing.marks();
    const double dot = m_timing.dotMs();
    for (; m_charactersTaken < characters.size(); ++m_charactersTaken) {
        const sending::ReadCharacter &c = characters[m_charactersTaken];
        HeardCharacter heard;
        heard.text = c.text;
        heard.wordBefore = c.wordBefore && !m_text.isEmpty();
        double confidence = c.text == QChar(sending::kUnknownSign) ? 0 : 1;
        for (qsizetype i = c.firstMark; i < c.firstMark + c.markCount; ++i) {
            const sending::ReadMark &m = marks[std::size_t(i)];
            // Dots and dashes are three dots apart: half of that in
            // logarithms is a clear mark.
            const double dots = std::log(std::max(m.mark.length(), 1e-3) / dot);
            const double margin = std::abs(dots - std::log(3.0) / 2) / (std::log(3.0) / 2);
            const double contrast = std::clamp(
                (20 * std::log10(std::max(m_markContrast[std::size_t(i)], 1e-6)) - 6) / 12, 0.0, 1.0);
            confidence = std::min({confidence, std::min(margin, 1.0), contrast});
        }
        heard.confidence = confidence;
        heard.startMs = c.markCount > 0 ? marks[std::size_t(c.firstMark)].mark.downMs : 0;
        if (heard.wordBefore)
            m_text += u' ';
        m_text += heard.text;
        m_new.push_back(heard);
    }
}

std::vector<HeardCharacter> AudioDecoder::takeCharacters()
{
    std::vector<HeardCharacter> out;
    out.swap(m_new);
    return out;
}

double AudioDecoder::pitchHz() const
{
    return m_detector ? m_detector->pitch : 0;
}

double AudioDecoder::wpm() const
{
    // A threshold shortens marks as much as it lengthens spaces: the unit
    // is the mean of the two.
    return m_timing.marks().empty() ? 0 : 2400.0 / (m_timing.dotMs() + m_timing.elementGapMs());
}

double AudioDecoder::snrDb() const
{
    if (!m_detector || m_detector->markPowerCount == 0 || m_detector->noisePowerCount == 0)
        return 0;
    const Detector &d = *m_detector;
    const double noise = d.noisePowerSum / double(d.noisePowerCount); // per bucket
    const double window = std::max(1, d.windowLength);
    const double tone = std::max(d.markPowerSum / double(d.markPowerCount) - noise / window, 1e-30);
    const double bucketRate = 1000.0 / d.bucketMs;
    return 10 * std::log10(tone / std::max(noise, 1e-30) * bucketRate / 2500);
}

} // namespace vantrel::listening
