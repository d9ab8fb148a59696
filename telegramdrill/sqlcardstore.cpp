/*
 * Keeps the learner's code cards in two SQL tables: one row per character and direction with its
 * current box and times, and a log that gains a row with every saved review. createCardTables()
 * has to run before the store is used. saveReview() writes to both tables in one transaction, so a
 * card's state and its log stay in step, while cards() and reviews() read them back. Times go
 * through toStored() and fromStored(), which carry an unset time as NULL.
 */
#include "sqlcardstore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vantrel::telegram {

namespace {

// An invalid time becomes NULL rather than 0, because 0 is a real time, the start of 1970.
QVariant toStored(const QDateTime &t)
{
    return t.isValid() ? QVariant(t.toMSecsSinceEpoch()) : QVariant();
}

// NULL has to be tested first: toLongLong() would turn it into 0 and so into a date in 1970.
QDateTime fromStored(const QVariant &v)
{
    return v.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(v.toLongLong());
}

// The result is false in every case, so a caller can report and leave in one statement. A null
// error pointer means the caller does not want the text.
bool fail(const QSqlQuery &query, QString *error)
{
    if (error)
        *error = query.lastError().text();
    return false;
}

// Any number other than that of CodeToCharacter reads as CharacterToCode, so an unknown value
// raises no error. The numbers are stored, so changing the enum's values would change the meaning
// of existing rows.
CardDirection directionFrom(int stored)
{
    return stored == int(CardDirection::CodeToCharacter) ? CardDirection::CodeToCharacter
                                                         : CardDirection::CharacterToCode;
}

} // namespace

// Stops at the first statement that fails and undoes nothing itself; statements already run are
// left to the caller's transaction.
bool createCardTables(QSqlDatabase db, QString *error)
{
    static const char *const statements[] = {
        "CREATE TABLE IF NOT EXISTS telegraph_cards ("
        " character TEXT NOT NULL,"
        " direction INTEGER NOT NULL,"
        " box INTEGER NOT NULL,"
        " due_ms INTEGER,"
        " last_review_ms INTEGER,"
        " PRIMARY KEY (character, direction))",
        "CREATE TABLE IF NOT EXISTS telegraph_card_reviews ("
        " id INTEGER PRIMARY KEY,"
        " character TEXT NOT NULL,"
        " direction INTEGER NOT NULL,"
        " reviewed_ms INTEGER NOT NULL,"
        " correct INTEGER NOT NULL,"
        " box_after INTEGER NOT NULL)",
        "CREATE INDEX IF NOT EXISTS telegraph_card_reviews_time ON telegraph_card_reviews (reviewed_ms)",
    };
    QSqlQuery query(db);
    for (const char *statement : statements) {
        if (!query.exec(QString::fromLatin1(statement)))
            return fail(query, error);
    }
    return true;
}

// A failed query gives an empty list, just like a table without cards. The rows come in no
// promised order.
QList<Card> SqlCardStore::cards()
{
    QList<Card> cards;
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral(
                "SELECT character, direction, box, due_ms, last_review_ms FROM telegraph_cards")))
        return cards;
    while (query.next()) {
        cards.append(Card{query.value(0).toString(), directionFrom(query.value(1).toInt()),
                          query.value(2).toInt(), fromStored(query.value(3)), fromStored(query.value(4))});
    }
    return cards;
}

// The id settles the order of reviews saved with the same millisecond.
QList<CardReview> SqlCardStore::reviews()
{
    QList<CardReview> reviews;
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT character, direction, reviewed_ms, correct, box_after"
                                   " FROM telegraph_card_reviews ORDER BY reviewed_ms, id")))
        return reviews;
    while (query.next()) {
        reviews.append(CardReview{query.value(0).toString(), directionFrom(query.value(1).toInt()),
                                  fromStored(query.value(2)), query.value(3).toBool(),
                                  query.value(4).toInt()});
    }
    return reviews;
}

bool SqlCardStore::saveReview(const Card &card, const CardReview &review, QString *error)
{
    if (!m_db.transaction()) {
        if (error)
            *error = m_db.lastError().text();
        return false;
    }
    QSqlQuery query(m_db);
    // The conflict target must match the table's primary key. A card seen before keeps its single
    // row and takes over the new box and times; excluded stands for the row that could not be
    // inserted.
    query.prepare(QStringLiteral(
            "INSERT INTO telegraph_cards (character, direction, box, due_ms, last_review_ms)"
            " VALUES (?, ?, ?, ?, ?)"
            " ON CONFLICT (character, direction) DO UPDATE SET"
            " box = excluded.box, due_ms = excluded.due_ms, last_review_ms = excluded.last_review_ms"));
    query.addBindValue(card.character);
    query.addBindValue(int(card.direction));
    query.addBindValue(card.box);
    query.addBindValue(toStored(card.due));
    query.addBindValue(toStored(card.lastReview));
    bool ok = query.exec();
    if (ok) {
        query.prepare(QStringLiteral(
                "INSERT INTO telegraph_card_reviews (character, direction, reviewed_ms, correct, box_after)"
                " VALUES (?, ?, ?, ?, ?)"));
        query.addBindValue(review.character);
        query.addBindValue(int(review.direction));
        // reviewed_ms must not be NULL, so a review with an invalid time fails here and takes the
        // card's update back with it.
        query.addBindValue(toStored(review.at));
        query.addBindValue(review.correct ? 1 : 0);
        query.addBindValue(review.boxAfter);
        ok = query.exec();
    }
    if (!ok) {
        fail(query, error);
        m_db.rollback();
        return false;
    }
    // The message is taken before the rollback, which could replace the connection's last error.
    if (!m_db.commit()) {
        if (error)
            *error = m_db.lastError().text();
        m_db.rollback();
        return false;
    }
    return true;
}

} // namespace vantrel::telegram
