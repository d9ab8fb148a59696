#pragma once

#include "codecards.h"

#include <QSqlDatabase>

// Code cards kept in the progress database.
namespace vantrel::telegram {

// The schema step that adds the card tables; run by the database's
// migration, inside its transaction.
bool createCardTables(QSqlDatabase db, QString *error);

// Reads and writes the tables createCardTables() made, through an open
// connection it does not own. Times are stored as UTC milliseconds.
class SqlCardStore : public CardStore {
public:
    explicit SqlCardStore(QSqlDatabase db) : m_db(std::move(db)) {}
    QList<Card> cards() override;
    QList<CardReview> reviews() override;
    // One transaction: the card's new state and its review, or nothing.
    bool saveReview(const Card &card, const CardReview &review, QString *error) override;

private:
    QSqlDatabase m_db;
};

} // namespace vantrel::telegram
