// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "codecards.h"
#include "codetable.h"
#include "commonness.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vantrel {
class Notifier;
}

namespace vantrel::ui {

// 电码卡片: recall the code of a common character, or the character of a
// code, in Leitner-box review (telegram/codecards.h).
class CodeCardsPage : public QWidget {
    Q_OBJECT
public:
    enum class Stage { Idle, Asking, Answered, Done };

    explicit CodeCardsPage(Notifier &notifier, telegram::Clock clock = telegram::systemClock(),
                           QWidget *parent = nullptr);
    ~CodeCardsPage() override;

    // Where cards are kept; null when there is no store (the page then says
    // so and offers nothing). The store must outlive the page or be replaced
    // before it goes.
    void setStore(telegram::CardStore *store);

    Stage stage() const { return m_stage; }
    const telegram::CardSession *session() const { return m_session.get(); }

public slots:
    void startSession();
    // Checks the typed answer, or goes on to the next card once it is shown.
    void submit();

signals:
    // A review was stored: the progress chart may have changed.
    void reviewed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateSummary();
    void showCard();
    void showProgress();
    int deckSize() const;

    Notifier &m_notifier;
    telegram::Clock m_clock;
    telegram::CodeTable m_table;
    telegram::Commonness m_commonness;
    telegram::CardStore *m_store = nullptr;
    std::unique_ptr<telegram::CardSession> m_session;
    Stage m_stage = Stage::Idle;

    QComboBox *m_deck = nullptr;
    QSpinBox *m_newCards = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_direction = nullptr;
    QLabel *m_question = nullptr;
    QLabel *m_hint = nullptr;
    QLineEdit *m_answer = nullptr;
    QLabel *m_feedback = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_submitButton = nullptr;
    QLabel *m_progress = nullptr;
};

} // namespace vantrel::ui
