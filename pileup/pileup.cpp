// SPDX-License-Identifier: GPL-3.0-or-later
#include "pileup.h"

#include "generator.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vantrel::pileup {

namespace {

// Simulates stations calling a learner: hear() takes each message the learner sends and returns
// the replies with their start times. fill() keeps the set number of callers in m_onAir, while
// m_all and m_records keep everyone who ever called. A contact runs from round(), where callers
// answer, through answerCall(), which picks one as m_working, to a TU, which logs it if the
// exchange went both ways. Pitches, speeds and delays are drawn from m_random, so the order and
// number of draws decide what a seed produces.
quint64 splitmix(quint64 &state)
{
    // The state moves on by a fixed odd step, so it takes all 2^64 values before one returns. The
    // mixing below touches only the copy in z, never the state.
    quint64 z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Blanks inside the text stay. Callers' calls are stored in this form, so a plain == is enough
// once the learner's text has passed through here too.
QString normalizedCall(const QString &call)
{
    return call.trimmed().toUpper();
}

// Park references by the country a call belongs to, for a few countries;
// other calls get a Chinese park.
QString parkCountry(const QString &call)
{
    if (call.startsWith(QLatin1Char('B')))
        return QStringLiteral("CN");
    if (call.startsWith(QLatin1Char('J')))
        return QStringLiteral("JP");
    if (call.startsWith(QLatin1Char('D')))
        return QStringLiteral("DE");
    if (call.startsWith(QLatin1Char('K')) || call.startsWith(QLatin1Char('W'))
        || call.startsWith(QLatin1Char('N')))
        return QStringLiteral("US");
    return QStringLiteral("CN");
}

const QStringList &names()
{
    // Each entry must be one word, as exchangeText() splits the exchange at the blank between name
    // and place; the same holds for qths().
    static const QStringList n{QStringLiteral("WANG"), QStringLiteral("ZHANG"), QStringLiteral("LIU"),
                               QStringLiteral("CHEN"), QStringLiteral("YANG"),  QStringLiteral("ZHAO"),
                               QStringLiteral("TOM"),  QStringLiteral("KEN"),   QStringLiteral("HANS")};
    return n;
}

const QStringList &qths()
{
    static const QStringList q{
        QStringLiteral("SHANGHAI"), QStringLiteral("WUHAN"),  QStringLiteral("CHENGDU"),
        QStringLiteral("XIAN"),     QStringLiteral("HARBIN"), QStringLiteral("KUNMING"),
        QStringLiteral("TOKYO"),    QStringLiteral("BOSTON"), QStringLiteral("MUNICH")};
    return q;
}

// CQ zones roughly by prefix: good enough for an exchange to copy.
QString zoneFor(const QString &call)
{
    // The third sign is taken as the district: "BA9..." gives 23 and "BA4..." gives 24. A call of
    // one or two signs counts as district 1.
    if (call.startsWith(QLatin1Char('B'))) {
        // Districts 1-9 of China: east and north in 24, the west in 23.
        const QChar district = call.size() > 2 ? call.at(2) : QLatin1Char('1');
        return district == QLatin1Char('9') || district == QLatin1Char('0') ? QStringLiteral("23")
                                                                            : QStringLiteral("24");
    }
    if (call.startsWith(QLatin1Char('J')))
        return QStringLiteral("25");
    if (call.startsWith(QLatin1Char('D')))
        return QStringLiteral("14");
    return QStringLiteral("5");
}

} // namespace

QString activityKey(Activity activity)
{
    switch (activity) {
    case Activity::Contest: return QStringLiteral("contest");
    case Activity::WorldWide: return QStringLiteral("cqww");
    case Activity::SingleCalls: return QStringLiteral("single");
    case Activity::RagChew: return QStringLiteral("ragchew");
    case Activity::Parks: return QStringLiteral("parks");
    }
    return {};
}

// Compares through activityKey(), so the keys are written down once. Case matters, and an activity
// absent from allActivities() is not found.
std::optional<Activity> activityFromKey(const QString &key)
{
    for (Activity a : allActivities())
        if (activityKey(a) == key)
            return a;
    return std::nullopt;
}

QString activityName(Activity activity)
{
    switch (activity) {
    case Activity::Contest:
        return QCoreApplication::translate("vantrel::pileup::Pileup", "竞赛 (RST + 序号)");
    case Activity::WorldWide:
        return QCoreApplication::translate("vantrel::pileup::Pileup", "CQ WW (RST + 分区)");
    case Activity::SingleCalls:
        return QCoreApplication::translate("vantrel::pileup::Pileup", "单呼 (初学者)");
    case Activity::RagChew:
        return QCoreApplication::translate("vantrel::pileup::Pileup", "闲聊通联 (RST、姓名、QTH)");
    case Activity::Parks:
        return QCoreApplication::translate("vantrel::pileup::Pileup", "公园通联 (RST + 公园编号)");
    }
    return {};
}

const std::vector<Activity> &allActivities()
{
    static const std::vector<Activity> all{Activity::Contest, Activity::WorldWide, Activity::SingleCalls,
                                           Activity::RagChew, Activity::Parks};
    return all;
}

int callersForLevel(Activity activity, int level)
{
    if (activity == Activity::SingleCalls)
        return 1;
    // The clamp also keeps the index into kSizes valid: level 9 counts as 5 and gives 8 callers.
    level = std::clamp(level, 1, 5);
    if (activity == Activity::RagChew)
        return level <= 2 ? 1 : 2;
    static constexpr int kSizes[] = {1, 2, 3, 5, 8};
    return kSizes[level - 1];
}

CallSource generatedCalls(quint64 seed)
{
    callsigns::GeneratorOptions options;
    options.seed = seed;
    // The returned function shares ownership of the generator, so it stays alive after this call,
    // and copies of the function continue one sequence instead of each repeating it.
    auto generator = std::make_shared<callsigns::Generator>(callsigns::PrefixTable::builtIn(), options);
    return [generator] { return generator->next().call; };
}

QString serialText(int serial)
{
    // 7 gives "007"; a longer number such as 1234 is not cut.
    return QStringLiteral("%1").arg(serial, 3, 10, QLatin1Char('0'));
}

QString messageText(const PileupSettings &s, const LearnerMessage &m, int serial)
{
    const QString call = normalizedCall(m.call);
    const QString my = s.myCall;
    QString exchange;
    switch (s.activity) {
    case Activity::Contest:
    case Activity::SingleCalls: exchange = QStringLiteral("5NN ") + serialText(serial); break;
    case Activity::WorldWide: exchange = QStringLiteral("5NN ") + s.myZone; break;
    case Activity::RagChew:
        exchange = QStringLiteral("TNX CALL UR 599 599 NAME %1 %1 QTH %2 %2 HW?").arg(s.myName, s.myQth);
        break;
    case Activity::Parks: exchange = QStringLiteral("5NN"); break;
    }
    switch (m.kind) {
    case MessageKind::Cq:
        switch (s.activity) {
        case Activity::RagChew: return QStringLiteral("CQ CQ DE %1 %1 PSE K").arg(my);
        case Activity::Parks: return QStringLiteral("CQ POTA %1 %1").arg(my);
        case Activity::SingleCalls: return QStringLiteral("CQ %1").arg(my);
        default: return QStringLiteral("CQ TEST %1").arg(my);
        }
    case MessageKind::Exchange:
        if (s.activity == Activity::RagChew)
            return QStringLiteral("%1 DE %2 %3 %1 DE %2 K").arg(call, my, exchange);
        return call + QLatin1Char(' ') + exchange;
    case MessageKind::Tu:
        // Without a call the pattern leaves two blanks side by side, which simplified() closes.
        if (s.activity == Activity::RagChew)
            return QStringLiteral("TNX QSO 73 %1 DE %2 SK")
                .arg(call.isEmpty() ? QString() : call, my)
                .simplified();
        return QStringLiteral("TU ") + my;
    case MessageKind::MyCall: return my;
    case MessageKind::HisCall: return call;
    case MessageKind::Query: return QStringLiteral("?");
    case MessageKind::Agn: return QStringLiteral("AGN");
    }
    return {};
}

// Tells whether `sent` could be a fragment of `call`. An identical call is refused, because
// answerCall() treats that as a pick.
bool partialMatch(const QString &sent, const QString &call)
{
    const QString s = normalizedCall(sent), c = normalizedCall(call);
    if (s.isEmpty() || s == c)
        return false;
    if (s.contains(QLatin1Char('?'))) {
        QString pattern;
        // Each "?" stands for any run of signs, even none: "AB?D" builds "AB.*D.*", and chopping
        // the last two signs leaves "AB.*D". The pattern is anchored at both ends, so this one
        // matches only calls that end in D.
        for (const QString &part : s.split(QLatin1Char('?')))
            pattern += QRegularExpression::escape(part) + QStringLiteral(".*");
        pattern.chop(2);
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
        // A lone "?" would match everyone, so it is refused.
        return s.size() > 1 && re.match(c).hasMatch();
    }
    return s.size() >= 2 && c.contains(s);
}

// Counts the single-sign insertions, deletions and replacements between the two; case matters. One
// row of the table is enough, since only the distance is wanted and no path is traced back.
int editDistance(const QString &a, const QString &b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // This cell is about to be overwritten, but the next column needs the old value as its
            // diagonal.
            const int up = row[size_t(j)];
            row[size_t(j)] =
                std::min({up + 1, row[size_t(j) - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[size_t(b.size())];
}

Pileup::Pileup(const PileupSettings &settings, CallSource calls)
    : m_settings(settings), m_calls(calls ? std::move(calls) : generatedCalls(settings.seed)),
      m_random(settings.seed)
{
    // The call and the caller count must be settled before fill(), since makeCaller() compares new
    // calls with myCall and spaces the pitches by the count.
    m_settings.myCall = normalizedCall(m_settings.myCall);
    m_settings.callers = std::max(1, m_settings.callers);
    if (m_settings.activity == Activity::SingleCalls)
        m_settings.callers = 1;
    fill();
}

quint64 Pileup::nextRandom()
{
    return splitmix(m_random);
}

double Pileup::uniform()
{
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
    // is at least 0 and always below 1.
    return double(nextRandom() >> 11) / 9007199254740992.0;
}

const Caller *Pileup::caller(int id) const
{
    // Searches m_all and not m_onAir, so a caller who has left is still found. These copies date
    // from fill(); patience is counted down only in m_onAir.
    const auto it = std::find_if(m_all.begin(), m_all.end(), [&](const Caller &c) { return c.id == id; });
    return it == m_all.end() ? nullptr : &*it;
}

CallerRecord &Pileup::record(int id)
{
    // The id must be one that fill() added, as the search result is used without a check for a
    // miss.
    return *std::find_if(m_records.begin(), m_records.end(),
                         [&](const CallerRecord &r) { return r.callerId == id; });
}

Caller Pileup::makeCaller()
{
    Caller c;
    c.id = m_nextId++;
    // A call not on the air already (nor the learner's own).
    for (int tries = 0; tries < 20; ++tries) {
        // Only callers on the air now are compared, so a call that has left may return. After 20
        // tries the last one stands, so a source that repeats itself cannot stall the loop.
        c.call = normalizedCall(m_calls());
        const bool taken = c.call == m_settings.myCall
            || std::any_of(m_onAir.begin(), m_onAir.end(), [&](const Caller &o) { return o.call == c.call; });
        if (!taken && !c.call.isEmpty())
            break;
    }
    // Pitches apart from the others where the 800 Hz allow it, so that a
    // narrow filter picks each one out.
    const int apart = std::clamp(800 / std::max(1, m_settings.callers + 1), 40, 150);
    for (int tries = 0; tries < 50; ++tries) {
        c.pitchOffsetHz = int(std::lround(-400 + 800 * uniform()));
        const bool crowded = std::any_of(m_onAir.begin(), m_onAir.end(), [&](const Caller &o) {
            return std::abs(o.pitchOffsetHz - c.pitchOffsetHz) < apart;
        });
        if (!crowded)
            break;
    }
    c.wpm = m_settings.wpm * (0.75 + 0.5 * uniform());
    c.startDelayMs = qint64(std::lround(double(m_settings.staggerMs) * uniform()));
    c.strength = 0.3 + 0.7 * uniform();
    // With fading off no number is drawn here, so the same seed gives other values from this point
    // on than with it on.
    c.fading = m_settings.fading && uniform() < 0.5;
    // Both limits are included: 2 and 4 give 2 + r % 3, so 2, 3 or 4. If the maximum is below the
    // minimum, the divisor is held at 1 and the minimum results.
    c.patience = m_settings.minPatience
        + int(nextRandom() % quint64(std::max(1, m_settings.maxPatience - m_settings.minPatience + 1)));
    switch (m_settings.activity) {
    case Activity::Contest:
    case Activity::SingleCalls:
        c.rst = QStringLiteral("5NN");
        c.exchange = serialText(1 + int(nextRandom() % 400));
        break;
    case Activity::WorldWide:
        c.rst = QStringLiteral("5NN");
        c.exchange = zoneFor(c.call);
        break;
    case Activity::RagChew:
        c.rst = QStringLiteral("5%1%2").arg(3 + int(nextRandom() % 7)).arg(9);
        c.exchange = names()[qsizetype(nextRandom() % quint64(names().size()))] + QLatin1Char(' ')
            + qths()[qsizetype(nextRandom() % quint64(qths().size()))];
        break;
    case Activity::Parks:
        c.rst = QStringLiteral("5NN");
        // The number runs from 1 to 9999 and is padded to four digits, as in "CN-0042".
        c.exchange = QStringLiteral("%1-%2")
                         .arg(parkCountry(c.call))
                         .arg(1 + int(nextRandom() % 9999), 4, 10, QLatin1Char('0'));
        break;
    }
    return c;
}

void Pileup::fill()
{
    while (int(m_onAir.size()) < m_settings.callers) {
        // Each caller must join m_onAir before the next is made, as makeCaller() checks calls and
        // pitches against it. The record starts as not logged and stays so until a TU completes
        // the contact.
        Caller c = makeCaller();
        m_all.push_back(c);
        m_records.push_back(CallerRecord{c.id, c.call, c.rst, c.exchange, false});
        m_onAir.push_back(c);
    }
}

// Ends the contact too if this caller was being worked. m_all and m_records are left alone, so the
// caller's record outlasts the stay on the air.
void Pileup::leave(int id)
{
    std::erase_if(m_onAir, [&](const Caller &c) { return c.id == id; });
    std::erase(m_lastRound, id);
    if (m_working == id) {
        m_working.reset();
        m_exchangeSent = m_exchangeReceived = false;
    }
}

QString Pileup::answerText(const Caller &c) const
{
    if (m_settings.activity == Activity::RagChew)
        return QStringLiteral("%1 DE %2 %2 K").arg(m_settings.myCall, c.call);
    return c.call;
}

QString Pileup::exchangeText(const Caller &c) const
{
    if (m_settings.activity == Activity::RagChew) {
        // value() gives an empty text for a part that is missing, where plain indexing would run
        // out of range.
        const QStringList parts = c.exchange.split(QLatin1Char(' '));
        return QStringLiteral("R R %1 DE %2 GM UR %3 %3 NAME %4 %4 QTH %5 %5 BK")
            .arg(m_settings.myCall, c.call, c.rst, parts.value(0), parts.value(1));
    }
    return c.rst + QLatin1Char(' ') + c.exchange;
}

Transmission Pileup::send(const Caller &c, const QString &text, qint64 endMs, bool staggered)
{
    // One caller answering alone does not wait for others to go first.
    const qint64 delay = staggered ? c.startDelayMs : std::min<qint64>(c.startDelayMs, 200);
    // With endMs 10000, a reaction of 300 and a start delay of 900, a staggered reply starts at
    // 11200 and a lone one at 10500.
    return Transmission{c.id, text, endMs + m_settings.reactionMs + delay};
}

// Opens the field again after a CQ, the learner's own call or a TU: patience is charged for the
// last round, empty places are refilled, and any open contact is dropped before the new answers
// are drawn.
std::vector<Transmission> Pileup::round(qint64 endMs)
{
    // Those who called last time and were not picked lose some patience.
    for (int id : std::vector<int>(m_lastRound)) {
        // The loop runs over a copy because leave() erases from m_lastRound. A patience of 2 lasts
        // for two such rounds: the second brings it to 0 and the caller goes.
        auto it = std::find_if(m_onAir.begin(), m_onAir.end(), [&](const Caller &c) { return c.id == id; });
        if (it != m_onAir.end() && --it->patience <= 0)
            leave(id);
    }
    fill();
    m_working.reset();
    m_exchangeSent = m_exchangeReceived = false;
    m_lastRound.clear();
    std::vector<Transmission> out;
    for (const Caller &c : m_onAir) {
        // uniform() stays below 1, so a chance of 1 lets everyone answer and 0 nobody. A silent
        // caller is not put in m_lastRound and so loses no patience for this round.
        if (uniform() >= m_settings.answerChance)
            continue;
        m_lastRound.push_back(c.id);
        out.push_back(send(c, answerText(c), endMs, true));
    }
    std::sort(out.begin(), out.end(),
              [](const Transmission &a, const Transmission &b) { return a.startMs < b.startMs; });
    return out;
}

std::vector<Transmission> Pileup::answerCall(const LearnerMessage &message, qint64 endMs)
{
    const QString sent = normalizedCall(message.call);
    std::vector<Transmission> out;
    if (sent.isEmpty()) {
        // The exchange alone, to the station being worked.
        if (message.kind != MessageKind::Exchange || !m_working)
            return out;
        m_exchangeReceived = true;
        // If this caller's exchange went out earlier, nothing is sent back; the learner's exchange
        // just completes the pair that a TU needs.
        if (!m_exchangeSent) {
            if (const Caller *c = caller(*m_working)) {
                m_exchangeSent = true;
                m_lastSent = exchangeText(*c);
                out.push_back(send(*c, m_lastSent, endMs, false));
            }
        }
        return out;
    }
    // The one whose call it is answers; else those it may be part of repeat
    // their calls; else the one it is nearly the call of corrects it.
    for (const Caller &c : m_onAir) {
        if (c.call != sent)
            continue;
        m_working = c.id;
        m_exchangeReceived = message.kind == MessageKind::Exchange;
        // In a rag chew a bare call draws only the callsigns; in the other activities it is enough
        // to draw the exchange. m_lastSent keeps the reply for a later "?" or AGN.
        if (message.kind == MessageKind::Exchange || m_settings.activity != Activity::RagChew) {
            m_exchangeSent = true;
            m_lastSent = exchangeText(c);
        } else {
            m_lastSent = answerText(c);
        }
        out.push_back(send(c, m_lastSent, endMs, false));
        return out;
    }
    for (const Caller &c : m_onAir)
        if (partialMatch(sent, c.call))
            out.push_back(send(c, c.call + QLatin1Char(' ') + c.call, endMs, true));
    if (!out.empty()) {
        // Several may have replied, so nobody is picked, and a TU at this point would log nothing.
        m_working.reset();
        m_exchangeSent = m_exchangeReceived = false;
        return out;
    }
    const Caller *closest = nullptr;
    int best = 3; // more than two signs off is someone else's call
    for (const Caller &c : m_onAir) {
        const int d = editDistance(sent, c.call);
        if (d < best) {
            best = d;
            closest = &c;
        }
    }
    if (closest) {
        // The correction is not a pick: the learner has to send the right call before this station
        // can be worked.
        m_working.reset();
        m_exchangeSent = m_exchangeReceived = false;
        out.push_back(send(*closest, QStringLiteral("DE ") + closest->call + QLatin1Char(' ') + closest->call,
                           endMs, false));
    }
    return out;
}

std::vector<Transmission> Pileup::hear(const LearnerMessage &message, qint64 endMs, qint64 startMs)
{
    // Callers left waiting too long have gone elsewhere.
    const qint64 began = startMs >= 0 ? std::min(startMs, endMs) : endMs;
    // The silence ends where this message starts, so its own length does not count: with the last
    // one ending at 20000 and this one lasting from 34000 to 37000 it is 14000, not 17000. A
    // negative startMs makes the end stand in for the start.
    if (m_lastHeardMs >= 0 && began - m_lastHeardMs > m_settings.giveUpMs) {
        // Runs over a copy because leave() erases from m_onAir. The air then stays empty until
        // round() calls fill().
        for (const Caller &c : std::vector<Caller>(m_onAir))
            leave(c.id);
    }
    m_lastHeardMs = endMs;

    switch (message.kind) {
    case MessageKind::Cq:
    case MessageKind::MyCall: return round(endMs);
    case MessageKind::Tu: {
        // Unless both exchanges went through, a TU only starts the next round and the record stays
        // unlogged.
        if (m_working && m_exchangeSent && m_exchangeReceived) {
            record(*m_working).inTheirLog = true;
            ++m_completed;
            // Copied because leave() resets m_working.
            const int done = *m_working;
            std::erase(m_lastRound, done); // worked, not passed over
            leave(done);
        }
        return round(endMs);
    }
    case MessageKind::Exchange:
    case MessageKind::HisCall: return answerCall(message, endMs);
    case MessageKind::Query:
    case MessageKind::Agn: {
        std::vector<Transmission> out;
        // A picked caller repeats the last text unchanged, be it callsigns or an exchange.
        if (m_working) {
            if (const Caller *c = caller(*m_working))
                out.push_back(send(*c, m_lastSent, endMs, false));
            return out;
        }
        // Nobody picked yet: those who called, call again.
        for (const Caller &c : m_onAir)
            if (std::find(m_lastRound.begin(), m_lastRound.end(), c.id) != m_lastRound.end())
                out.push_back(send(c, answerText(c), endMs, true));
        return out;
    }
    }
    return {};
}

} // namespace vantrel::pileup
