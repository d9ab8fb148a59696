// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecards.h"

#include <QSet>

#include <algorithm>

namespace vantrel::telegram {

namespace {

// Runs spaced review of code cards. CardSession builds its queue once, from the store's due cards
// and then unseen ones; each answer goes through answeredCard for the new box and due time, is
// saved, and only then changes the session. deckCounts and learnedOverTime work from stored data
// alone, without a session. All of them tell cards apart by this key, the direction's digit before
// the character, so a character's two directions are separate cards.
QString keyOf(const QString &character, CardDirection direction)
{
    return QString::number(int(direction)) + character;
}

} // namespace

CardStore::~CardStore() = default;

int leitnerIntervalDays(int box)
{
    // Doubles per box: box 3 gives 1 << 2 = 4 days. The clamp keeps the shift within 0 to 4,
    // whatever box comes in.
    return 1 << (std::clamp(box, 1, kLeitnerBoxes) - 1);
}

Card answeredCard(const Card &card, bool correct, const QDateTime &at, bool retry)
{
    Card next = card;
    next.lastReview = at;
    if (correct) {
        // A new card (box 0) answered right goes to box 1 and is due in a day; a card in box 5
        // stays there and waits 16 days again.
        next.box = retry ? 1 : std::min(card.box + 1, kLeitnerBoxes);
        next.due = at.addDays(leitnerIntervalDays(next.box));
    } else {
        next.box = 1;
        next.due = at.addSecs(kRetryMinutes * 60);
    }
    return next;
}

Status MemoryCardStore::saveReview(const Card &card, const CardReview &review)
{
    // Tested before either list changes, so a refused write leaves both the card and the reviews
    // as they were.
    if (failWrites)
        return Failure{QStringLiteral("无法保存复习记录")};
    const auto same = [&card](const Card &c) {
        return c.character == card.character && c.direction == card.direction;
    };
    const auto it = std::find_if(m_cards.begin(), m_cards.end(), same);
    if (it == m_cards.end())
        m_cards.append(card);
    else
        *it = card;
    m_reviews.append(review);
    return {};
}

Clock systemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

DeckCounts deckCounts(const QList<Card> &stored, const QList<CommonCharacter> &deck, const QDateTime &now)
{
    QSet<QString> inDeck;
    for (const CommonCharacter &c : deck)
        inDeck.insert(c.character);
    DeckCounts counts;
    QSet<QString> counted;
    for (const Card &card : stored) {
        const QString key = keyOf(card.character, card.direction);
        // The key is checked so that a card stored twice counts once, by its first entry.
        if (card.box <= 0 || !inDeck.contains(card.character) || counted.contains(key))
            continue;
        counted.insert(key);
        ++(card.box >= kLearnedBox ? counts.learned : counts.inReview);
        if (card.due.isValid() && card.due <= now)
            ++counts.due;
    }
    // Each character makes two cards: 500 characters with 40 cards learned and 60 in review leave
    // 900 unseen. The set's size is used, so a character repeated in the deck adds nothing.
    counts.unseen = int(inDeck.size()) * 2 - counts.learned - counts.inReview;
    return counts;
}

QList<std::pair<QDate, int>> learnedOverTime(const QList<CardReview> &reviews)
{
    QList<CardReview> sorted = reviews;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CardReview &a, const CardReview &b) { return a.at < b.at; });
    QSet<QString> learned;
    QList<std::pair<QDate, int>> days;
    for (const CardReview &r : sorted) {
        if (r.boxAfter < kLearnedBox)
            continue;
        const QString key = keyOf(r.character, r.direction);
        // Only the first review that reaches the learned box counts; a card that later falls back
        // is neither removed nor counted again.
        if (learned.contains(key))
            continue;
        learned.insert(key);
        const QDate day = r.at.toLocalTime().date();
        // The totals are cumulative: two cards learned on Monday and one on Wednesday give
        // (Monday, 2), (Wednesday, 3).
        if (!days.isEmpty() && days.last().first == day)
            ++days.last().second;
        else
            days.append({day, int(learned.size())});
    }
    return days;
}

CardSession::CardSession(CardStore &store, const CodeTable &table, const Commonness &commonness, Clock clock,
                         int deckSize, int newCards)
    : m_store(store), m_table(table), m_clock(std::move(clock))
{
    const QList<CommonCharacter> deck = commonness.mostCommonCoded(table, std::max(deckSize, 0));
    m_deckSize = int(deck.size());
    QSet<QString> inDeck;
    for (const CommonCharacter &c : deck)
        inDeck.insert(c.character);

    const QDateTime now = m_clock();
    QList<Card> due;
    for (const Card &card : m_store.cards()) {
        if (!inDeck.contains(card.character))
            continue;
        // Cards not yet due are noted too, or the loop below would queue them as new.
        m_known.insert(keyOf(card.character, card.direction), card);
        if (card.box > 0 && card.due <= now)
            due.append(card);
    }
    std::stable_sort(due.begin(), due.end(), [](const Card &a, const Card &b) { return a.due < b.due; });
    m_queue = due;

    int added = 0;
    for (const CommonCharacter &c : deck) {
        for (CardDirection direction : {CardDirection::CharacterToCode, CardDirection::CodeToCharacter}) {
            // The limit counts cards, not characters: with 3, the first character gives both
            // directions and the second only character-to-code.
            if (added >= newCards)
                return;
            if (m_known.contains(keyOf(c.character, direction)))
                continue;
            m_queue.append(Card{c.character, direction, 0, {}, {}});
            ++added;
        }
    }
}

QString CardSession::question() const
{
    const Card &card = current();
    return card.direction == CardDirection::CharacterToCode ? card.character : m_table.codeOf(card.character);
}

QString CardSession::expectedAnswer() const
{
    const Card &card = current();
    return card.direction == CardDirection::CharacterToCode ? m_table.codeOf(card.character) : card.character;
}

Result<bool> CardSession::answer(const QString &given)
{
    Q_ASSERT_X(!atEnd(), "CardSession::answer", "no card is being asked");
    if (atEnd())
        return Failure{QStringLiteral("no card is being asked")};
    const bool right = given.trimmed() == expectedAnswer();
    const QDateTime now = m_clock();
    const QString key = keyOf(current().character, current().direction);
    const Card next = answeredCard(current(), right, now, m_failed.contains(key));
    const CardReview review{next.character, next.direction, now, right, next.box};
    // Saving comes before any change to the queue or counters, so after a failure the same card
    // can be answered again.
    if (Status saved = m_store.saveReview(next, review); !saved)
        return Failure{saved.message(), saved.told()};
    m_known.insert(key, next);
    m_queue.removeFirst();
    if (!right) {
        m_failed.insert(key);
        // The queue does not look at due times again, so the card returns once those ahead of it
        // are answered, even within the ten minutes. Its key in m_failed then makes a right answer
        // leave it in box 1.
        m_queue.append(next);
    }
    ++m_answered;
    if (right)
        ++m_right;
    return right;
}

int CardSession::learned() const
{
    return int(
        std::count_if(m_known.cbegin(), m_known.cend(), [](const Card &c) { return c.box >= kLearnedBox; }));
}

} // namespace vantrel::telegram
