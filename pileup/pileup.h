// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

// A pileup on the air: the learner calls CQ and works the stations that
// answer, one after another, as in a contest or an activation. What the
// callers do is decided here, on times handed in (milliseconds of the run),
// so that a test runs a whole pileup without waiting; making it sound is the
// caller's business.
namespace vantrel::pileup {

enum class Activity {
    Contest, // RST and serial number: "5NN 001"
    WorldWide, // RST and CQ zone
    SingleCalls, // one caller at a time, for beginners
    RagChew, // a whole beginner's QSO: RST, name, QTH, 73
    Parks, // parks on the air: RST and park reference
};

QString activityKey(Activity activity); // stored in settings and databases
std::optional<Activity> activityFromKey(const QString &key);
QString activityName(Activity activity); // as the page shows it
const std::vector<Activity> &allActivities();
// How many callers a pileup keeps at an activity level of 1 (quiet) to 5
// (a big contest pileup); single calls always one.
int callersForLevel(Activity activity, int level);

// The next call sign to put on the air.
using CallSource = std::function<QString()>;
// Call signs as heard on the air, from the call-sign generator, seeded.
CallSource generatedCalls(quint64 seed);

struct Caller {
    int id = 0; // unique within a pileup, never reused
    QString call;
    int pitchOffsetHz = 0; // from the learner's own tone
    double wpm = 25;
    qint64 startDelayMs = 0; // after the learner stops, before it calls
    double strength = 1; // 0 to 1 of the loudest
    bool fading = false;
    // What it sends and expects to be logged.
    QString rst;
    QString exchange;
    int patience = 4; // rounds it calls without being picked before it leaves
};

struct PileupSettings {
    Activity activity = Activity::Contest;
    int callers = 3; // kept on the air
    double wpm = 25; // callers' speeds spread ±25 % around it
    QString myCall = QStringLiteral("BG1ABC");
    QString myName = QStringLiteral("LI");
    QString myQth = QStringLiteral("BEIJING");
    QString myZone = QStringLiteral("24");
    quint64 seed = 1;
    // Each waiting caller answers a given CQ with this chance.
    double answerChance = 0.8;
    int minPatience = 3;
    int maxPatience = 6;
    bool fading = false; // callers may fade (QSB)
    // From the end of the learner's message to the first caller's start.
    qint64 reactionMs = 250;
    // The longest spread of the callers' starts.
    qint64 staggerMs = 1000;
    // Callers waiting longer than this for the learner leave the band.
    qint64 giveUpMs = 20000;
};

// What the learner sends.
enum class MessageKind {
    Cq, // F1, or Enter on an empty call
    Exchange, // his call and the exchange (Enter with a call typed)
    Tu, // F3: thanks, and the next one please
    MyCall, // F4
    HisCall, // F5: the call typed, partial ones with '?' too
    Query, // F7: "?"
    Agn, // F8
};

struct LearnerMessage {
    MessageKind kind = MessageKind::Cq;
    QString call; // the call sent, for Exchange and HisCall
};

// What the learner keys for a message; `serial` his next serial number.
QString messageText(const PileupSettings &settings, const LearnerMessage &message, int serial);
// The learner's serial as sent: "001".
QString serialText(int serial);

// A caller keys `text` from `startMs`.
struct Transmission {
    int callerId = 0;
    QString text;
    qint64 startMs = 0;
};

// The truth of one caller, for checking the learner's log: what it sent,
// and whether the QSO made it into its own log.
struct CallerRecord {
    int callerId = 0;
    QString call;
    QString rst;
    QString exchange;
    bool inTheirLog = false;
};

class Pileup {
public:
    Pileup(const PileupSettings &settings, CallSource calls);

    const PileupSettings &settings() const { return m_settings; }
    // The callers on the air now.
    const std::vector<Caller> &callers() const { return m_onAir; }
    // Any caller of this pileup, gone ones too; null for an unknown id.
    const Caller *caller(int id) const;

    // The learner's message began at `startMs` (when known) and ended at
    // `endMs`: returns what the callers send in answer, each from its own
    // start. Callers wait for the learner to begin, not to finish: a long
    // exchange at a slow speed does not make them give up half-way.
    std::vector<Transmission> hear(const LearnerMessage &message, qint64 endMs, qint64 startMs = -1);

    // The learner's next serial number (1 + QSOs completed).
    int serial() const { return m_completed + 1; }
    int completed() const { return m_completed; }
    // Every caller that was on the air, in the order they came.
    const std::vector<CallerRecord> &records() const { return m_records; }
    // The caller the learner is working, if any.
    std::optional<int> working() const { return m_working; }

private:
    enum class Match { None, Exact, Partial, Close };
    Caller makeCaller();
    void fill();
    void leave(int id);
    CallerRecord &record(int id);
    std::vector<Transmission> round(qint64 endMs);
    std::vector<Transmission> answerCall(const LearnerMessage &message, qint64 endMs);
    Transmission send(const Caller &c, const QString &text, qint64 endMs, bool staggered);
    QString exchangeText(const Caller &c) const;
    QString answerText(const Caller &c) const;
    double uniform();
    quint64 nextRandom();

    PileupSettings m_settings;
    CallSource m_calls;
    std::vector<Caller> m_onAir;
    std::vector<Caller> m_all;
    std::vector<CallerRecord> m_records;
    std::vector<int> m_lastRound; // who called in the last round
    std::optional<int> m_working; // picked by his exact call
    bool m_exchangeSent = false; // the picked caller has sent his exchange
    bool m_exchangeReceived = false; // and has had the learner's
    QString m_lastSent; // the picked caller's last transmission
    int m_nextId = 1;
    int m_completed = 0;
    qint64 m_lastHeardMs = -1;
    quint64 m_random = 0;
};

// How a sent call matches a caller's: '?' stands for any run of signs
// ("BG?", "?1AB"); a part of the call of two signs or more matches too.
bool partialMatch(const QString &sent, const QString &call);
// Levenshtein distance between two texts.
int editDistance(const QString &a, const QString &b);

} // namespace vantrel::pileup
