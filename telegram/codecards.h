// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "codetable.h"
#include "commonness.h"
#include "result.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// Telegraph code cards: recall a character's code, or a code's character,
// scheduled with Leitner boxes.
//
// A card starts outside the boxes (new). A right answer moves it up one box,
// a wrong one back to box 1; the box sets how long until it is asked again:
// box 1 one day, 2 two days, 3 four, 4 eight, 5 sixteen. A wrong answer is
// asked again ten minutes later, so it comes back in the same sitting; getting
// it right then only keeps it in box 1 (seen a minute ago proves little). A card
// counts as learned once it first reaches box 3, that is after right answers
// a day and then two days apart.
namespace vantrel::telegram {

enum class CardDirection { CharacterToCode = 0, CodeToCharacter = 1 };

// The decks offered: the most common 500, 1,000 or 3,000 characters.
inline constexpr int kCardDecks[] = {500, 1000, 3000};

inline constexpr int kLeitnerBoxes = 5;
inline constexpr int kLearnedBox = 3;
inline constexpr int kRetryMinutes = 10;

struct Card {
    QString character;
    CardDirection direction = CardDirection::CharacterToCode;
    int box = 0; // 0: new, never answered
    QDateTime due; // when to ask next; invalid for a new card
    QDateTime lastReview; // invalid for a new card
};

struct CardReview {
    QString character;
    CardDirection direction = CardDirection::CharacterToCode;
    QDateTime at;
    bool correct = false;
    int boxAfter = 0;
};

// Days a card waits in a box (1..kLeitnerBoxes).
int leitnerIntervalDays(int box);

// The card after an answer at `at`. `retry`: the card was already answered
// wrong in this sitting.
Card answeredCard(const Card &card, bool correct, const QDateTime &at, bool retry = false);

// Where cards and their reviews are kept.
class CardStore {
public:
    virtual ~CardStore();
    // Every card answered at least once. Empty when nothing could be read
    // (the store reports that its own way).
    virtual QList<Card> cards() = 0;
    // All reviews, oldest first.
    virtual QList<CardReview> reviews() = 0;
    // Keeps the card's new state and its review together, or neither.
    virtual Status saveReview(const Card &card, const CardReview &review) = 0;
};

class MemoryCardStore : public CardStore {
public:
    QList<Card> cards() override { return m_cards; }
    QList<CardReview> reviews() override { return m_reviews; }
    Status saveReview(const Card &card, const CardReview &review) override;
    bool failWrites = false; // for testing what a failed write leaves behind

private:
    QList<Card> m_cards;
    QList<CardReview> m_reviews;
};

using Clock = std::function<QDateTime()>;
Clock systemClock();

// The cards of a deck by where they stand, each card counted once:
// learned (box kLearnedBox or above), still in review (answered, in a lower
// box) and never answered add up to the deck's cards. Due: cards of the
// first two asked again by `now`.
struct DeckCounts {
    int learned = 0;
    int inReview = 0;
    int unseen = 0;
    int due = 0;
};
DeckCounts deckCounts(const QList<Card> &stored, const QList<CommonCharacter> &deck, const QDateTime &now);

// For each day with a card newly learned, the number of cards learned up to
// and including that day (local dates), in date order.
QList<std::pair<QDate, int>> learnedOverTime(const QList<CardReview> &reviews);

// One sitting of card review over the `deckSize` most common coded
// characters: cards due first (longest overdue first), then up to
// `newCards` cards never seen, in commonness order (a character's
// character-to-code card before its code-to-character card). A card answered
// wrong comes back at the end of the sitting.
class CardSession {
public:
    CardSession(CardStore &store, const CodeTable &table, const Commonness &commonness, Clock clock,
                int deckSize, int newCards = 20);

    bool atEnd() const { return m_queue.isEmpty(); }
    // The card being asked; only valid when !atEnd().
    const Card &current() const { return m_queue.first(); }
    QString question() const;
    QString expectedAnswer() const;

    // Checks the answer (white space around it ignored), records it and moves
    // on. Gives whether it was right, or why it could not be stored, in which
    // case the card stays current.
    Result<bool> answer(const QString &given);

    int answered() const { return m_answered; }
    int answeredRight() const { return m_right; }
    int remaining() const { return int(m_queue.size()); }
    int learned() const; // cards of the deck at kLearnedBox or above
    int deckCards() const { return m_deckSize * 2; }

private:
    CardStore &m_store;
    const CodeTable &m_table;
    Clock m_clock;
    QList<Card> m_queue;
    QHash<QString, Card> m_known; // every stored card of the deck, by key
    QSet<QString> m_failed; // keys answered wrong in this sitting
    int m_deckSize = 0;
    int m_answered = 0;
    int m_right = 0;
};

} // namespace vantrel::telegram
