// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring.h"

#include "alphabet.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <vector>

namespace vantrel::training {

QStringList scoringSigns(QStringView text)
{
    QStringList signs;
    const QList<morse::Token> tokens = morse::tokenize(text);
    signs.reserve(tokens.size());
    for (const morse::Token &t : tokens) {
        if (!t.wordBreak)
            signs.append(t.sign);
    }
    return signs;
}

namespace {

// Signs become small integers once, so the inner loops compare numbers.
struct InternedPair {
    std::vector<int> sent;
    std::vector<int> copied;
    int symbols = 0;
};

InternedPair intern(const QStringList &sent, const QStringList &copied)
{
    QHash<QString, int> ids;
    auto idOf = [&ids](const QString &s) {
        auto it = ids.constFind(s);
        if (it != ids.constEnd())
            return *it;
        const int id = int(ids.size());
        ids.insert(s, id);
        return id;
    };
    InternedPair p;
    p.sent.reserve(size_t(sent.size()));
    p.copied.reserve(size_t(copied.size()));
    for (const QString &s : sent)
        p.sent.push_back(idOf(s));
    for (const QString &s : copied)
        p.copied.push_back(idOf(s));
    p.symbols = int(ids.size());
    return p;
}

// Costs of editing a[0..n) into every prefix b[0..j), j = 0..m, written to row.
// With reverse set, a and b are read backwards from their ends (suffixes).
void lastRow(const int *a, int n, const int *b, int m, bool reverse, std::vector<int> &row)
{
    row.resize(size_t(m) + 1);
    for (int j = 0; j <= m; ++j)
        row[size_t(j)] = j;
    for (int i = 1; i <= n; ++i) {
        const int ai = reverse ? a[n - i] : a[i - 1];
        int diagonal = row[0];
        row[0] = i;
        int left = i;
        for (int j = 1; j <= m; ++j) {
            const int bj = reverse ? b[m - j] : b[j - 1];
            const int up = row[size_t(j)];
            int best = diagonal + (ai != bj);
            best = std::min(best, up + 1);
            best = std::min(best, left + 1);
            diagonal = up;
            row[size_t(j)] = best;
            left = best;
        }
    }
}

// The same row 64 cells at a time (Myers' bit-vector algorithm, in blocks):
// b is the pattern, one bit per sign, and each sign of a advances every
// block by a few word operations. Keeps for each distinct sign of b one
// bit row, so it is used while b has few distinct signs (every text in the
// training alphabet has); returns false otherwise and leaves the row alone.
class BitRows {
public:
    explicit BitRows(int symbols) : m_slotOf(size_t(symbols), -1) {}

    bool lastRow(const int *a, int n, const int *b, int m, bool reverse, std::vector<int> &row)
    {
        constexpr int kMaxSlots = 256;
        const int words = (m + 63) / 64;
        m_used.clear();
        m_peq.clear();
        for (int j = 0; j < m; ++j) {
            const int sym = reverse ? b[m - 1 - j] : b[j];
            int &slot = m_slotOf[size_t(sym)];
            if (slot < 0) {
                if (int(m_used.size()) == kMaxSlots) {
                    release();
                    return false;
                }
                slot = int(m_used.size());
                m_used.push_back(sym);
                m_peq.resize(m_peq.size() + size_t(words), 0);
            }
            m_peq[size_t(slot) * size_t(words) + size_t(j / 64)] |= quint64(1) << (j % 64);
        }
        m_pv.assign(size_t(words), ~quint64(0));
        m_mv.assign(size_t(words), 0);
        m_zeros.assign(size_t(words), 0);
        for (int i = 0; i < n; ++i) {
            const int sym = reverse ? a[n - 1 - i] : a[i];
            const int slot = m_slotOf[size_t(sym)];
            const quint64 *eqRow = slot >= 0 ? m_peq.data() + size_t(slot) * size_t(words) : m_zeros.data();
            // The top row of the table grows by one per sign of a.
            int carry = 1;
            for (int k = 0; k < words; ++k) {
                quint64 eq = eqRow[k];
                const quint64 pv = m_pv[size_t(k)];
                const quint64 mv = m_mv[size_t(k)];
                const quint64 xv = eq | mv;
                if (carry < 0)
                    eq |= 1;
                const quint64 xh = (((eq & pv) + pv) ^ pv) | eq;
                quint64 ph = mv | ~(xh | pv);
                quint64 mh = pv & xh;
                const int out = (ph >> 63) ? 1 : (mh >> 63) ? -1 : 0;
                ph <<= 1;
                mh <<= 1;
                if (carry < 0)
                    mh |= 1;
                else if (carry > 0)
                    ph |= 1;
                m_pv[size_t(k)] = mh | ~(xv | ph);
                m_mv[size_t(k)] = ph & xv;
                carry = out;
            }
        }
        row.resize(size_t(m) + 1);
        row[0] = n;
        for (int j = 1; j <= m; ++j) {
            const size_t word = size_t((j - 1) / 64);
            const int bit = (j - 1) % 64;
            row[size_t(j)] = row[size_t(j) - 1] + int((m_pv[word] >> bit) & 1) - int((m_mv[word] >> bit) & 1);
        }
        release();
        return true;
    }

private:
    void release()
    {
        for (int sym : m_used)
            m_slotOf[size_t(sym)] = -1;
        m_used.clear();
    }

    std::vector<int> m_slotOf;
    std::vector<int> m_used;
    std::vector<quint64> m_peq, m_pv, m_mv, m_zeros;
};

enum Step : unsigned char { Diagonal, Up, Left };

class Aligner {
public:
    Aligner(const std::vector<int> &a, const std::vector<int> &b, int symbols)
        : m_a(a), m_b(b), m_bits(symbols)
    {}

    // Appends the columns for a[a0..a1) against b[b0..b1), as index pairs
    // (-1 for the side without a sign).
    void align(int a0, int a1, int b0, int b1)
    {
        const int n = a1 - a0;
        const int m = b1 - b0;
        if (n == 0) {
            for (int j = b0; j < b1; ++j)
                m_out.push_back({-1, j});
            return;
        }
        if (m == 0) {
            for (int i = a0; i < a1; ++i)
                m_out.push_back({i, -1});
            return;
        }
        if (n == 1) {
            // One sent sign: it matches the first equal copied sign, else it
            // was copied wrong as the first one; the rest are extra.
            int at = b0;
            for (int j = b0; j < b1; ++j) {
                if (m_b[size_t(j)] == m_a[size_t(a0)]) {
                    at = j;
                    break;
                }
            }
            for (int j = b0; j < b1; ++j)
                m_out.push_back(j == at ? std::pair{a0, j} : std::pair{-1, j});
            return;
        }
        // Small blocks are solved with a full table, which costs a bounded
        // amount of memory and saves the deeper recursion.
        if (qint64(n + 1) * (m + 1) <= kFullTableCells) {
            alignFull(a0, a1, b0, b1);
            return;
        }
        const int mid = a0 + n / 2;
        row(m_a.data() + a0, mid - a0, m_b.data() + b0, m, false, m_forward);
        row(m_a.data() + mid, a1 - mid, m_b.data() + b0, m, true, m_backward);
        int split = 0;
        int best = INT_MAX;
        for (int j = 0; j <= m; ++j) {
            const int cost = m_forward[size_t(j)] + m_backward[size_t(m - j)];
            if (cost < best) {
                best = cost;
                split = j;
            }
        }
        align(a0, mid, b0, b0 + split);
        align(mid, a1, b0 + split, b1);
    }

    std::vector<std::pair<int, int>> m_out;

private:
    static constexpr qint64 kFullTableCells = 1 << 16;

    void row(const int *a, int n, const int *b, int m, bool reverse, std::vector<int> &out)
    {
        if (!m_bits.lastRow(a, n, b, m, reverse, out))
            lastRow(a, n, b, m, reverse, out);
    }

    void alignFull(int a0, int a1, int b0, int b1)
    {
        const int n = a1 - a0;
        const int m = b1 - b0;
        const size_t w = size_t(m) + 1;
        m_steps.assign((size_t(n) + 1) * w, Diagonal);
        std::vector<int> prev(w), cur(w);
        for (int j = 0; j <= m; ++j) {
            prev[size_t(j)] = j;
            m_steps[size_t(j)] = Left;
        }
        for (int i = 1; i <= n; ++i) {
            cur[0] = i;
            m_steps[size_t(i) * w] = Up;
            const int ai = m_a[size_t(a0 + i - 1)];
            for (int j = 1; j <= m; ++j) {
                // A wrong sign is preferred to a missed plus an extra one of
                // the same cost, so that confusions show as pairs.
                int best = prev[size_t(j) - 1] + (ai != m_b[size_t(b0 + j - 1)]);
                Step step = Diagonal;
                if (prev[size_t(j)] + 1 < best) {
                    best = prev[size_t(j)] + 1;
                    step = Up;
                }
                if (cur[size_t(j) - 1] + 1 < best) {
                    best = cur[size_t(j) - 1] + 1;
                    step = Left;
                }
                cur[size_t(j)] = best;
                m_steps[size_t(i) * w + size_t(j)] = step;
            }
            std::swap(prev, cur);
        }
        std::vector<std::pair<int, int>> reversed;
        int i = n, j = m;
        while (i > 0 || j > 0) {
            const Step s = m_steps[size_t(i) * w + size_t(j)];
            if (s == Diagonal) {
                reversed.push_back({a0 + i - 1, b0 + j - 1});
                --i, --j;
            } else if (s == Up) {
                reversed.push_back({a0 + i - 1, -1});
                --i;
            } else {
                reversed.push_back({-1, b0 + j - 1});
                --j;
            }
        }
        m_out.insert(m_out.end(), reversed.rbegin(), reversed.rend());
    }

    const std::vector<int> &m_a;
    const std::vector<int> &m_b;
    std::vector<int> m_forward, m_backward;
    std::vector<Step> m_steps;
    BitRows m_bits;
};

} // namespace

int signDistance(const QStringList &sent, const QStringList &copied)
{
    const InternedPair p = intern(sent, copied);
    std::vector<int> row;
    BitRows bits(p.symbols);
    if (!bits.lastRow(p.sent.data(), int(p.sent.size()), p.copied.data(), int(p.copied.size()), false, row))
        lastRow(p.sent.data(), int(p.sent.size()), p.copied.data(), int(p.copied.size()), false, row);
    return row.back();
}

QList<AlignedSign> CopyScore::errors() const
{
    QList<AlignedSign> out;
    for (const AlignedSign &s : alignment) {
        if (s.kind != AlignKind::Match)
            out.append(s);
    }
    return out;
}

CopyScore scoreSigns(const QStringList &sent, const QStringList &copied)
{
    const InternedPair p = intern(sent, copied);
    const int n = int(p.sent.size());
    const int m = int(p.copied.size());

    // A good copy differs from the sent text in a few places; what the two
    // share at the start and the end needs no table.
    int head = 0;
    while (head < n && head < m && p.sent[size_t(head)] == p.copied[size_t(head)])
        ++head;
    int tail = 0;
    while (tail < n - head && tail < m - head
           && p.sent[size_t(n - 1 - tail)] == p.copied[size_t(m - 1 - tail)])
        ++tail;

    Aligner aligner(p.sent, p.copied, p.symbols);
    aligner.m_out.reserve(size_t(std::max(n, m)));
    for (int i = 0; i < head; ++i)
        aligner.m_out.push_back({i, i});
    aligner.align(head, n - tail, head, m - tail);
    for (int k = tail; k > 0; --k)
        aligner.m_out.push_back({n - k, m - k});

    CopyScore score;
    score.sentLength = n;
    score.copiedLength = m;
    score.alignment.reserve(qsizetype(aligner.m_out.size()));
    QMap<std::pair<QString, QString>, int> pairs;
    for (const auto &[i, j] : aligner.m_out) {
        AlignedSign column;
        if (i >= 0)
            column.sent = sent.at(i);
        if (j >= 0)
            column.copied = copied.at(j);
        if (i < 0)
            column.kind = AlignKind::Extra;
        else if (j < 0)
            column.kind = AlignKind::Missed;
        else if (p.sent[size_t(i)] != p.copied[size_t(j)])
            column.kind = AlignKind::Wrong;
        if (i >= 0) {
            CharacterCount &c = score.perCharacter[column.sent];
            ++c.sent;
            if (column.kind != AlignKind::Match)
                ++c.errors;
        }
        if (column.kind == AlignKind::Wrong)
            ++pairs[{column.sent, column.copied}];
        if (column.kind != AlignKind::Match)
            ++score.distance;
        score.alignment.append(column);
    }
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        score.confusions.append({it.key().first, it.key().second, it.value()});
    std::stable_sort(score.confusions.begin(), score.confusions.end(),
                     [](const Confusion &x, const Confusion &y) { return x.count > y.count; });
    if (n > 0)
        score.accuracy = std::max(0.0, 1.0 - double(score.distance) / n);
    else
        score.accuracy = m == 0 ? 1.0 : 0.0;
    return score;
}

CopyScore scoreCopy(const QString &sent, const QString &copied)
{
    // Which sent signs follow a word break, to mark the columns after them.
    QStringList sentSigns;
    QList<bool> breakBefore;
    bool pendingBreak = false;
    for (const morse::Token &t : morse::tokenize(sent)) {
        if (t.wordBreak) {
            pendingBreak = true;
            continue;
        }
        sentSigns.append(t.sign);
        breakBefore.append(pendingBreak);
        pendingBreak = false;
    }
    CopyScore score = scoreSigns(sentSigns, scoringSigns(copied));
    qsizetype sentIndex = 0;
    bool markNext = false;
    for (AlignedSign &column : score.alignment) {
        if (markNext) {
            column.wordStart = true;
            markNext = false;
        }
        if (!column.sent.isEmpty()) {
            if (sentIndex == 0 && breakBefore.value(0))
                column.wordStart = true;
            ++sentIndex;
            markNext = breakBefore.value(sentIndex);
        }
    }
    return score;
}

QString displaySign(const QString &sign)
{
    if (sign.size() == 1 && sign.at(0).isLetter())
        return sign.toUpper();
    return sign;
}

} // namespace vantrel::training
