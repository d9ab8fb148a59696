// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "codecards.h"

namespace vantrel::training {
class ProgressDatabase;
}

// Code cards kept in the training center's progress file, in the tables of
// its schema step "telegraph code cards and their reviews".
namespace vantrel::telegram {

class ProgressCardStore : public CardStore {
public:
    // The database must stay alive while the store is used; it may be closed.
    explicit ProgressCardStore(training::ProgressDatabase &database) : m_database(database) {}
    QList<Card> cards() override;
    QList<CardReview> reviews() override;
    // One transaction for the card and its review. A failure has already
    // been told to the user by the database, so `error` stays empty.
    Status saveReview(const Card &card, const CardReview &review) override;

private:
    training::ProgressDatabase &m_database;
};

} // namespace vantrel::telegram
