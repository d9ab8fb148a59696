// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring.h"

#include "alphabet.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <cstdlib>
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

// Above every cost a band can hold, with room to add to it.
constexpr int kBeyondBand = INT_MAX / 4;

// The same row as lastRow, computed only within `band` cells of the diagonal
// through the table's start (Ukkonen's band). A path that costs c never
// strays more than c cells from it, so every cell whose cost is `band` or
// less gets its exact cost, and every other one a cost above `band`; cells
// outside the band get kBeyondBand. Time grows with n * band, not n * m.
void bandRow(const int *a, int n, const int *b, int m, int band, bool reverse, std::vector<int> &row)
{
    row.assign(size_t(m) + 1, kBeyondBand);
    for (int j = 0; j <= std::min(m, band); ++j)
        row[size_t(j)] = j;
    for (int i = 1; i <= n; ++i) {
        const int ai = reverse ? a[n - i] : a[i - 1];
        const int low = std::max(0, i - band);
        const int high = std::min(m, i + band);
        if (low > high)
            break; // the band has left the table: nothing more in it
        int diagonal = low > 0 ? row[size_t(low) - 1] : 0;
        int left = kBeyondBand;
        int j = low;
        if (j == 0) {
            diagonal = row[0];
            row[0] = i;
            left = i;
            j = 1;
        }
        for (; j <= high; ++j) {
            const int bj = reverse ? b[m - j] : b[j - 1];
            const int up = row[size_t(j)];
            const int best = std::min({diagonal + (ai != bj), up + 1, left + 1});
            diagonal = up;
            row[size_t(j)] = best;
            left = best;
        }
    }
    // Cells the band has left behind still hold costs of earlier rows.
    for (int j = 0; j < std::min(m + 1, n - band); ++j)
        row[size_t(j)] = kBeyondBand;
}

// The same row 64 cells at a time (Myers' bit-vector algorithm, in blocks):
// b is the pattern, one bit per sign, and each sign of a advances every
// block by a few word operations. Each distinct sign of b has a bit row:
// whole rows while they fit in 16 MB (every text in the training alphabet),
// otherwise only its blocks where it occurs, which a row of a walks along
// with the blocks, so that memory stays linear in m whatever the signs.
class BitRows {
public:
    BitRows(int symbols, bool alwaysSparse) : m_slotOf(size_t(symbols), -1), m_alwaysSparse(alwaysSparse) {}

    void lastRow(const int *a, int n, const int *b, int m, bool reverse, std::vector<int> &row)
    {
        constexpr qint64 kMaxTableWords = qint64(1) << 21;
        const int words = (m + 63) / 64;
        auto signOfB = [&](int j) { return reverse ? b[m - 1 - j] : b[j]; };
        for (int j = 0; j < m; ++j) {
            int &slot = m_slotOf[size_t(signOfB(j))];
            if (slot < 0) {
                slot = int(m_used.size());
                m_used.push_back(signOfB(j));
            }
        }
        const bool dense = !m_alwaysSparse
            && qint64(m_used.size()) * words <= std::max<qint64>(kMaxTableWords, 256 * qint64(words));
        if (dense) {
            m_peq.assign(m_used.size() * size_t(words), 0);
            for (int j = 0; j < m; ++j)
                m_peq[size_t(m_slotOf[size_t(signOfB(j))]) * size_t(words) + size_t(j / 64)] |= quint64(1)
                    << (j % 64);
        } else {
            sparseTables(m, signOfB);
        }
        m_pv.assign(size_t(words), ~quint64(0));
        m_mv.assign(size_t(words), 0);
        for (int i = 0; i < n; ++i) {
            const int slot = m_slotOf[size_t(reverse ? a[n - 1 - i] : a[i])];
            // The top row of the table grows by one per sign of a.
            int carry = 1;
            if (slot < 0) {
                for (int k = 0; k < words; ++k)
                    carry = advance(0, k, carry);
            } else if (dense) {
                const quint64 *eqRow = m_peq.data() + size_t(slot) * size_t(words);
                for (int k = 0; k < words; ++k)
                    carry = advance(eqRow[k], k, carry);
            } else {
                size_t at = m_first[size_t(slot)];
                const size_t end = m_first[size_t(slot) + 1];
                for (int k = 0; k < words; ++k) {
                    quint64 eq = 0;
                    if (at < end && m_block[at] == k)
                        eq = m_mask[at++];
                    carry = advance(eq, k, carry);
                }
            }
        }
        row.resize(size_t(m) + 1);
        row[0] = n;
        for (int j = 1; j <= m; ++j) {
            const size_t word = size_t((j - 1) / 64);
            const int bit = (j - 1) % 64;
            row[size_t(j)] = row[size_t(j) - 1] + int((m_pv[word] >> bit) & 1) - int((m_mv[word] >> bit) & 1);
        }
        for (int sym : m_used)
            m_slotOf[size_t(sym)] = -1;
        m_used.clear();
    }

private:
    // One block of one row; returns the carry into the next block.
    int advance(quint64 eq, int k, int carry)
    {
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
        return out;
    }

    // Per slot, in block order, the blocks where its sign occurs and its bits
    // there: m_block and m_mask from m_first[slot] to m_first[slot + 1].
    template <typename SignOf> void sparseTables(int m, SignOf signOfB)
    {
        const size_t slotCount = m_used.size();
        std::vector<int> lastBlock(slotCount, -1);
        m_first.assign(slotCount + 1, 0);
        for (int j = 0; j < m; ++j) {
            const size_t slot = size_t(m_slotOf[size_t(signOfB(j))]);
            if (lastBlock[slot] != j / 64) {
                lastBlock[slot] = j / 64;
                ++m_first[slot + 1];
            }
        }
        for (size_t s = 0; s < slotCount; ++s)
            m_first[s + 1] += m_first[s];
        m_block.assign(m_first[slotCount], 0);
        m_mask.assign(m_first[slotCount], 0);
        std::vector<size_t> next(m_first.begin(), m_first.end() - 1);
        lastBlock.assign(slotCount, -1);
        for (int j = 0; j < m; ++j) {
            const size_t slot = size_t(m_slotOf[size_t(signOfB(j))]);
            if (lastBlock[slot] != j / 64) {
                lastBlock[slot] = j / 64;
                m_block[next[slot]++] = j / 64;
            }
            m_mask[next[slot] - 1] |= quint64(1) << (j % 64);
        }
    }

    std::vector<int> m_slotOf;
    bool m_alwaysSparse;
    std::vector<int> m_used;
    std::vector<quint64> m_peq, m_pv, m_mv;
    std::vector<size_t> m_first;
    std::vector<int> m_block;
    std::vector<quint64> m_mask;
};

enum Step : unsigned char { Diagonal, Up, Left };

// Whether a band `band` cells either side of the diagonal is cheaper to
// compute than the whole row a machine word at a time: a cell of the band
// costs about half a word of the row.
bool bandIsCheaper(int band, int m)
{
    return qint64(2) * band + 1 <= 2 * qint64((m + 63) / 64);
}

class Aligner {
public:
    Aligner(const std::vector<int> &a, const std::vector<int> &b, int symbols, detail::RowMethod method)
        : m_a(a), m_b(b), m_bits(symbols, method == detail::RowMethod::SparseWordParallel), m_method(method)
    {}

    // The edit distance of a[a0..a1) and b[b0..b1), when bands that double
    // until the cost fits in one find it for less than a quarter of the
    // whole rows would cost; otherwise -1 (the texts differ a lot, and
    // Hirschberg's first split is made with whole rows).
    int distance(int a0, int a1, int b0, int b1)
    {
        const int n = a1 - a0;
        const int m = b1 - b0;
        for (int band = std::max(std::abs(n - m), 16);; band *= 2) {
            if (m_method == detail::RowMethod::Fastest ? !bandIsCheaper(4 * band, m) : !useBand(band, m))
                return -1;
            bandRow(m_a.data() + a0, n, m_b.data() + b0, m, band, false, m_forward);
            if (m_forward[size_t(m)] <= band || band >= std::max(n, m))
                return m_forward[size_t(m)];
        }
    }

    // The edit distance of a[a0..a1) and b[b0..b1) in every case.
    int fullDistance(int a0, int a1, int b0, int b1)
    {
        if (const int d = distance(a0, a1, b0, b1); d >= 0)
            return d;
        wholeRow(m_a.data() + a0, a1 - a0, m_b.data() + b0, b1 - b0, false, m_forward);
        return m_forward[size_t(b1 - b0)];
    }

    // Appends the columns for a[a0..a1) against b[b0..b1), whose edit
    // distance is `cost` (-1: not known), as index pairs (-1 for the side
    // without a sign).
    void align(int a0, int a1, int b0, int b1, int cost)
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
        // The first split of the least cost, as whole rows find it: within
        // a band of `cost` cells every split of that cost keeps its exact
        // cost, and every other one stays above it.
        const int mid = a0 + n / 2;
        row(m_a.data() + a0, mid - a0, m_b.data() + b0, m, cost, false, m_forward);
        row(m_a.data() + mid, a1 - mid, m_b.data() + b0, m, cost, true, m_backward);
        int split = 0;
        int best = INT_MAX;
        for (int j = 0; j <= m; ++j) {
            const int total = m_forward[size_t(j)] + m_backward[size_t(m - j)];
            if (total < best) {
                best = total;
                split = j;
            }
        }
        const int firstCost = m_forward[size_t(split)];
        const int secondCost = m_backward[size_t(m - split)];
        align(a0, mid, b0, b0 + split, firstCost);
        align(mid, a1, b0 + split, b1, secondCost);
    }

    std::vector<std::pair<int, int>> m_out;

private:
    static constexpr qint64 kFullTableCells = 1 << 16;

    bool useBand(int band, int m) const
    {
        switch (m_method) {
        case detail::RowMethod::Fastest: return bandIsCheaper(band, m);
        case detail::RowMethod::Band: return true;
        case detail::RowMethod::WordParallel:
        case detail::RowMethod::SparseWordParallel:
        case detail::RowMethod::Plain: return false;
        }
        return false;
    }

    void wholeRow(const int *a, int n, const int *b, int m, bool reverse, std::vector<int> &out)
    {
        if (m_method == detail::RowMethod::Plain)
            lastRow(a, n, b, m, reverse, out);
        else
            m_bits.lastRow(a, n, b, m, reverse, out);
    }

    void row(const int *a, int n, const int *b, int m, int cost, bool reverse, std::vector<int> &out)
    {
        if (cost >= 0 && useBand(cost, m))
            bandRow(a, n, b, m, cost, reverse, out);
        else
            wholeRow(a, n, b, m, reverse, out);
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
    detail::RowMethod m_method;
};

} // namespace

int signDistance(const QStringList &sent, const QStringList &copied)
{
    const InternedPair p = intern(sent, copied);
    Aligner aligner(p.sent, p.copied, p.symbols, detail::RowMethod::Fastest);
    return aligner.fullDistance(0, int(p.sent.size()), 0, int(p.copied.size()));
}

double copyAccuracy(qint64 distance, qint64 sentLength)
{
    if (sentLength <= 0)
        return distance == 0 ? 1.0 : 0.0;
    return std::max(0.0, 1.0 - double(distance) / double(sentLength));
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
    return detail::scoreSignsUsing(sent, copied, detail::RowMethod::Fastest);
}

CopyScore detail::scoreSignsUsing(const QStringList &sent, const QStringList &copied, RowMethod method)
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

    Aligner aligner(p.sent, p.copied, p.symbols, method);
    aligner.m_out.reserve(size_t(std::max(n, m)));
    for (int i = 0; i < head; ++i)
        aligner.m_out.push_back({i, i});
    aligner.align(head, n - tail, head, m - tail, aligner.distance(head, n - tail, head, m - tail));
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
    score.accuracy = copyAccuracy(score.distance, n);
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
