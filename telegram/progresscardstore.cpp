// SPDX-License-Identifier: GPL-3.0-or-later
#include "progresscardstore.h"

#include "progressdatabase.h"

#include <QSqlQuery>
#include <QVariant>

namespace vantrel::telegram {

namespace {

// Stores code cards and their reviews as rows of two SQL tables, running each statement inside a
// callback handed to the progress database's read() or write(). Times cross as milliseconds since
// the epoch through toStored() and fromStored(), with an invalid time kept as NULL, and directions
// cross as the enum's integer value. The loaders fill Card and CardReview by position, so the
// SELECT column order and the struct member order must change together.
QVariant toStored(const QDateTime &t)
{
    return t.isValid() ? QVariant(t.toMSecsSinceEpoch()) : QVariant();
}

QDateTime fromStored(const QVariant &v)
{
    // NULL has to be tested first, since toLongLong() would turn it into 0, a valid time in 1970.
    return v.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(v.toLongLong());
}

CardDirection directionFrom(int stored)
{
    // A stored number that matches neither direction reads as CharacterToCode, so no value outside
    // the enum gets out.
    return stored == int(CardDirection::CodeToCharacter) ? CardDirection::CodeToCharacter
                                                         : CardDirection::CharacterToCode;
}

} // namespace

QList<Card> ProgressCardStore::cards()
{
    QList<Card> cards;
    m_database.read([&cards](QSqlQuery &q) {
        // A failed query leaves the list empty, the same result as a table without rows.
        if (!q.exec(QStringLiteral(
                "SELECT character, direction, box, due_ms, last_review_ms FROM telegraph_card")))
            return;
        while (q.next()) {
            cards.append(Card{q.value(0).toString(), directionFrom(q.value(1).toInt()), q.value(2).toInt(),
                              fromStored(q.value(3)), fromStored(q.value(4))});
        }
    });
    return cards;
}

QList<CardReview> ProgressCardStore::reviews()
{
    QList<CardReview> reviews;
    m_database.read([&reviews](QSqlQuery &q) {
        // The id settles the order of reviews stored with the same millisecond.
        if (!q.exec(QStringLiteral("SELECT character, direction, reviewed_ms, correct, box_after"
                                   " FROM telegraph_card_review ORDER BY reviewed_ms, id")))
            return;
        while (q.next()) {
            reviews.append(CardReview{q.value(0).toString(), directionFrom(q.value(1).toInt()),
                                      fromStored(q.value(2)), q.value(3).toBool(), q.value(4).toInt()});
        }
    });
    return reviews;
}

Status ProgressCardStore::saveReview(const Card &card, const CardReview &review)
{
    const bool written = m_database.write([&](QSqlQuery &q) {
        // Character and direction together identify a card, so a later review of the same card
        // overwrites its box and times instead of adding a row.
        q.prepare(QStringLiteral(
            "INSERT INTO telegraph_card (character, direction, box, due_ms, last_review_ms)"
            " VALUES (?, ?, ?, ?, ?)"
            " ON CONFLICT (character, direction) DO UPDATE SET"
            " box = excluded.box, due_ms = excluded.due_ms, last_review_ms = excluded.last_review_ms"));
        q.addBindValue(card.character);
        q.addBindValue(int(card.direction));
        q.addBindValue(card.box);
        q.addBindValue(toStored(card.due));
        q.addBindValue(toStored(card.lastReview));
        // Stopping here keeps a review from being inserted for a card that was not stored.
        if (!q.exec())
            return false;
        q.prepare(QStringLiteral(
            "INSERT INTO telegraph_card_review"
            " (character, direction, reviewed_ms, correct, box_after) VALUES (?, ?, ?, ?, ?)"));
        q.addBindValue(review.character);
        q.addBindValue(int(review.direction));
        q.addBindValue(toStored(review.at));
        q.addBindValue(review.correct ? 1 : 0);
        q.addBindValue(review.boxAfter);
        return q.exec();
    });
    // The progress file has told the user why it could not write.
    if (!written)
        return Failure{QStringLiteral("the card review was not written to the progress file"), true};
    return {};
}

} // namespace vantrel::telegram
