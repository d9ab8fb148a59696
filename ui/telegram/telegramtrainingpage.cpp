// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegram/telegramtrainingpage.h"

#include "drillprogress.h"
#include "telegram/codecardspage.h"
#include "telegram/drillsound.h"
#include "telegram/telegrampage.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingstyle.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace vantrel::ui {

// Puts the telegram drill and the code cards on two tabs and ties them to the training context.
// Settings flow in: the speeds are pushed to the drill once here and again on each settings
// change. Results flow out: a card review is announced as it is reported, while a scored drill is
// first written to the database and then announced.
TelegramTrainingPage::TelegramTrainingPage(TrainingContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_store(context.database()),
      m_sound(new TrainingDrillSound(context, this))
{
    setObjectName(QStringLiteral("telegramTrainingPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("telegramTabs"));
    m_tabs->setFont(chineseFont(10.5));
    m_drill = new TelegramPage(*m_sound, context.notifier());
    m_cards = new CodeCardsPage(context.notifier());
    // Without an open database the cards page gets a null store, so it has nowhere to keep reviews
    // and cannot start a session.
    m_cards->setStore(context.database().isOpen() ? &m_store : nullptr);
    m_tabs->addTab(m_drill, tr("电码报（抄码、译电）"));
    m_tabs->addTab(m_cards, tr("电码卡片"));
    layout->addWidget(m_tabs);
    // The page's main control is that of the tab on show.
    setFocusProxy(m_drill);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { setFocusProxy(m_tabs->currentWidget()); });

    const auto followSettings = [this] {
        const training::TrainingSettings &s = m_context.settings();
        m_drill->setSpeed(morse::Speed{s.characterWpm, s.effectiveWpm});
    };
    followSettings();
    connect(&m_context, &TrainingContext::settingsChanged, this, followSettings);
    connect(m_cards, &CodeCardsPage::reviewed, this, [this] { emit m_context.exerciseStored(reviewKind()); });
    // A scored drill is kept at once, before its scores are on the screen.
    connect(m_drill, &TelegramPage::drillScored, this, [this](const telegram::DrillResult &result) {
        // Other pages are told of the drill just when the write succeeded, so they don't reload
        // for a result that is not in the file.
        if (telegram::storeTelegramDrill(m_context.database(), result, m_context.settings().frequencyHz))
            emit m_context.exerciseStored(telegram::kTelegramDrillKind);
    });
}

TelegramTrainingPage::~TelegramTrainingPage() = default;

void TelegramTrainingPage::showCards()
{
    m_tabs->setCurrentWidget(m_cards);
}

} // namespace vantrel::ui
