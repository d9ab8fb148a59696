// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "progresscardstore.h"

#include <QWidget>

#include <memory>

class QTabWidget;

namespace vantrel::ui {

class CodeCardsPage;
class TelegramPage;
class TrainingContext;
class TrainingDrillSound;

// The training window's 电码报 entry: telegram drills and code cards, on two
// tabs, sounding through the window's tone and keeping cards in its progress
// file.
class TelegramTrainingPage : public QWidget {
    Q_OBJECT
public:
    explicit TelegramTrainingPage(TrainingContext &context, QWidget *parent = nullptr);
    ~TelegramTrainingPage() override;

    TelegramPage *drillPage() const { return m_drill; }
    CodeCardsPage *cardsPage() const { return m_cards; }
    // Brings the code cards' tab to the front.
    void showCards();

    // The kind under which card reviews are announced to the other pages.
    static QString reviewKind() { return QStringLiteral("telegraph-cards"); }

private:
    TrainingContext &m_context;
    telegram::ProgressCardStore m_store;
    TrainingDrillSound *m_sound;
    QTabWidget *m_tabs;
    TelegramPage *m_drill;
    CodeCardsPage *m_cards;
};

} // namespace vantrel::ui
