// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegram/codecardspage.h"

#include "notifier.h"
#include "telegram/telegramstyle.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vantrel::ui {

using namespace telegramstyle;
using telegram::CardDirection;

// Runs a flash-card review of telegraph codes, asking for the code of a character or the character
// of a code and grading what is typed. m_stage steers the page: Idle before a review, Asking and
// Answered in turn for each card, Done when the session has run out. startSession builds a
// CardSession on the store, and submit either grades the answer or moves to the next card.
// showCard and updateSummary then bring the widgets into line with the stage. The store is handed
// in through setStore and never deleted here; without one no review can start.
CodeCardsPage::CodeCardsPage(Notifier &notifier, telegram::Clock clock, QWidget *parent)
    : QWidget(parent), m_notifier(notifier), m_clock(std::move(clock)), m_table(telegram::CodeTable::load()),
      m_commonness(telegram::Commonness::load())
{
    setObjectName(QStringLiteral("codeCardsPage"));
    auto *layout = new QVBoxLayout(this);

    QFrame *settings = zone(this);
    auto *grid = new QGridLayout(settings);
    m_deck = deckChoice(settings, QStringLiteral("cardsDeck"));
    m_newCards = new QSpinBox(settings);
    m_newCards->setObjectName(QStringLiteral("cardsNew"));
    m_newCards->setRange(0, 200);
    m_newCards->setValue(20);
    m_newCards->setSuffix(tr(" 张"));
    m_summary = new QLabel(settings);
    m_summary->setObjectName(QStringLiteral("cardsSummary"));
    m_summary->setFont(labelFont(11));
    m_summary->setWordWrap(true);
    grid->addWidget(caption(tr("卡片范围"), settings), 0, 0);
    grid->addWidget(m_deck, 0, 1);
    grid->addWidget(caption(tr("每次新卡"), settings), 0, 2);
    grid->addWidget(m_newCards, 0, 3);
    grid->setColumnStretch(4, 1);
    grid->addWidget(m_summary, 1, 0, 1, 5);
    layout->addWidget(settings);

    QFrame *work = zone(this);
    auto *workLayout = new QVBoxLayout(work);
    m_direction = new QLabel(work);
    m_direction->setObjectName(QStringLiteral("cardsDirection"));
    m_direction->setFont(labelFont(12, true));
    m_direction->setAlignment(Qt::AlignCenter);
    m_question = new QLabel(work);
    m_question->setObjectName(QStringLiteral("cardsQuestion"));
    m_question->setAlignment(Qt::AlignCenter);
    m_question->setMinimumHeight(130);
    m_hint = new QLabel(work);
    m_hint->setObjectName(QStringLiteral("cardsHint"));
    m_hint->setFont(labelFont(11));
    m_hint->setAlignment(Qt::AlignCenter);
    m_answer = new QLineEdit(work);
    m_answer->setObjectName(QStringLiteral("cardsAnswer"));
    m_answer->setFont(codeFont(24));
    m_answer->setAlignment(Qt::AlignCenter);
    m_answer->setMaximumWidth(260);
    m_feedback = new QLabel(work);
    m_feedback->setObjectName(QStringLiteral("cardsFeedback"));
    m_feedback->setFont(labelFont(13, true));
    m_feedback->setAlignment(Qt::AlignCenter);
    // The feedback is always read as markup, so submit has to escape any card text it puts in.
    m_feedback->setTextFormat(Qt::RichText);

    auto *answerRow = new QHBoxLayout;
    answerRow->addStretch(1);
    answerRow->addWidget(m_answer);
    m_submitButton = new QPushButton(tr("确定（Enter）"), work);
    m_submitButton->setObjectName(QStringLiteral("cardsSubmit"));
    m_submitButton->setFont(labelFont());
    answerRow->addWidget(m_submitButton);
    answerRow->addStretch(1);

    workLayout->addWidget(m_direction);
    workLayout->addWidget(m_question, 1);
    workLayout->addWidget(m_hint);
    workLayout->addLayout(answerRow);
    workLayout->addWidget(m_feedback);
    layout->addWidget(work, 1);

    QFrame *result = zone(this);
    auto *resultLayout = new QHBoxLayout(result);
    m_progress = new QLabel(result);
    m_progress->setObjectName(QStringLiteral("cardsProgress"));
    m_progress->setFont(labelFont(11));
    m_startButton = new QPushButton(tr("开始复习（Enter）"), result);
    m_startButton->setObjectName(QStringLiteral("cardsStart"));
    m_startButton->setFont(labelFont());
    resultLayout->addWidget(m_progress, 1);
    resultLayout->addWidget(m_startButton);
    layout->addWidget(result);

    connect(m_startButton, &QPushButton::clicked, this, &CodeCardsPage::startSession);
    // Where the focus goes when the page comes up: Enter starts a review.
    setFocusProxy(m_startButton);
    // The same slot serves both labels of this button, confirm and next card; submit tells them
    // apart by the stage.
    connect(m_submitButton, &QPushButton::clicked, this, &CodeCardsPage::submit);
    // The deck size is read from the combo box whenever it is needed, so a new choice only calls
    // for fresh counts.
    connect(m_deck, &QComboBox::currentIndexChanged, this, &CodeCardsPage::updateSummary);
    connect(m_newCards, &QSpinBox::valueChanged, this, &CodeCardsPage::updateSummary);

    // Both calls touch nearly all the widgets, so they have to come after the last one is created.
    showCard();
    updateSummary();
}

CodeCardsPage::~CodeCardsPage() = default;

// Counts characters, not cards. Each character is asked in both directions, so a size of 100
// appears in the summary as up to 200 cards.
int CodeCardsPage::deckSize() const
{
    return m_deck->currentData().toInt();
}

// Drops a review under way before the store changes, because the session was built on a reference
// to the old one. Null is accepted: the summary then says that the database is not open and the
// start button is disabled.
void CodeCardsPage::setStore(telegram::CardStore *store)
{
    m_session.reset();
    m_store = store;
    m_stage = Stage::Idle;
    showCard();
    updateSummary();
}

// Besides writing the counts this decides whether a review may start, and startSession relies on
// the button state set here. It therefore has to run after each change of stage or store.
void CodeCardsPage::updateSummary()
{
    if (!m_table.ok() || !m_commonness.ok()) {
        m_summary->setText(m_table.ok() ? m_commonness.error() : m_table.error());
        m_startButton->setEnabled(false);
        return;
    }
    if (!m_store) {
        m_summary->setText(tr("进度数据库没有打开，卡片无法保存。"));
        m_startButton->setEnabled(false);
        return;
    }
    const QList<telegram::CommonCharacter> deck = m_commonness.mostCommonCoded(m_table, deckSize());
    // The clock is asked anew on each call, so the number of cards due can grow without any answer
    // being given.
    const telegram::DeckCounts counts = telegram::deckCounts(m_store->cards(), deck, m_clock());
    // The three counts add up to the deck; what is due now is part of them.
    m_summary->setText(
        tr("%1：%2 张卡（字→码、码→字）· 已掌握 %3 张 · 待复习 %4 张 · 未学 %5 张 · 现在该复习 %6 张")
            .arg(m_deck->currentText())
            .arg(int(deck.size()) * 2)
            .arg(counts.learned)
            .arg(counts.inReview)
            .arg(counts.unseen)
            .arg(counts.due));
    // True for Idle and Done. The deck and the number of new cards stay locked during a review
    // because the session took both values when it was built.
    const bool idle = m_stage != Stage::Asking && m_stage != Stage::Answered;
    m_startButton->setEnabled(idle);
    m_deck->setEnabled(idle);
    m_newCards->setEnabled(idle);
}

void CodeCardsPage::startSession()
{
    // The Enter key calls this without going through the button, so the disabled state has to be
    // tested here too. It also stands for card tables that failed to load.
    if (!m_store || !m_startButton->isEnabled())
        return;
    m_session = std::make_unique<telegram::CardSession>(*m_store, m_table, m_commonness, m_clock, deckSize(),
                                                        m_newCards->value());
    // A session can be empty from the start, for instance when it finds nothing to ask; the page
    // then goes straight to Done and never asks for a current card.
    m_stage = m_session->atEnd() ? Stage::Done : Stage::Asking;
    showCard();
    updateSummary();
}

// Called once to grade a card and once more to leave it. In Idle and Done it does nothing.
void CodeCardsPage::submit()
{
    if (m_stage == Stage::Answered) {
        // The end is tested only on this second call, so the verdict on the last card stays
        // visible until the user moves on.
        m_stage = m_session->atEnd() ? Stage::Done : Stage::Asking;
        showCard();
        updateSummary();
        return;
    }
    if (m_stage != Stage::Asking)
        return;
    // Fetched before answer() is called, so that it belongs to the card being graded even if the
    // session moves on.
    const QString expected = m_session->expectedAnswer();
    const Result<bool> right = m_session->answer(m_answer->text());
    // This tests whether the answer was recorded, not whether it was correct; that is *right
    // further down. On failure the stage stays Asking and the typed text remains, so Enter tries
    // again. An error marked as told is not announced a second time.
    if (!right) {
        if (!right.told())
            m_notifier.notify(MessageIcon::Warning, tr("错误"),
                              tr("复习记录没有保存：%1").arg(right.message()));
        return;
    }
    m_stage = Stage::Answered;
    m_feedback->setText(*right ? tr("<span style=\"color:%1\">✓ 正确</span>").arg(good().name())
                               : tr("<span style=\"color:%1\">✗ 正确答案：%2</span>")
                                     .arg(wrong().name(), expected.toHtmlEscaped()));
    // Read-only rather than disabled, because a disabled field would lose the focus and the next
    // Enter would no longer arrive through it.
    m_answer->setReadOnly(true);
    m_submitButton->setText(tr("下一张（Enter）"));
    showProgress();
    updateSummary();
    // Sent once for each recorded answer, right or wrong, and not when saving failed.
    emit reviewed();
}

// Clears what the previous card left and fills in a new one only when Asking. It is not called for
// Answered, which submit draws itself so that question, typed text and verdict stay together on
// screen.
void CodeCardsPage::showCard()
{
    m_feedback->clear();
    m_answer->clear();
    m_answer->setReadOnly(m_stage != Stage::Asking);
    // Has to come before setFocus further down, since a disabled field cannot take the focus.
    m_answer->setEnabled(m_stage == Stage::Asking);
    m_submitButton->setEnabled(m_stage == Stage::Asking);
    m_submitButton->setText(tr("确定（Enter）"));
    m_hint->clear();
    if (m_stage != Stage::Asking) {
        m_direction->setText(m_stage == Stage::Done ? tr("本次复习完成") : tr("按 Enter 开始复习电码卡片"));
        m_question->clear();
        showProgress();
        return;
    }
    // Asking is only set after a session exists and reports that it is not at its end, so there is
    // a current card here.
    const telegram::Card &card = m_session->current();
    const bool toCode = card.direction == CardDirection::CharacterToCode;
    m_direction->setText(toCode ? tr("写出这个字的电码") : tr("写出这个电码的字"));
    m_question->setFont(toCode ? characterFont(96) : codeFont(64));
    m_question->setText(m_session->question());
    // Box 0 marks a new card, and an empty answer is graded like any other, which is how Enter
    // alone reveals the solution. A card in box 3 shows 第 3 盒.
    m_hint->setText(card.box == 0 ? tr("新卡：不会就直接按 Enter 看答案") : tr("第 %1 盒").arg(card.box));
    m_answer->setFont(toCode ? codeFont(24) : characterFont(28));
    m_answer->setFocus();
    showProgress();
}

// The session is kept after the last card, so the totals remain readable in Done until another
// review starts or the store changes.
void CodeCardsPage::showProgress()
{
    if (!m_session) {
        m_progress->clear();
        return;
    }
    m_progress->setText(tr("本次已答 %1 张，答对 %2 张 · 还剩 %3 张")
                            .arg(m_session->answered())
                            .arg(m_session->answeredRight())
                            .arg(m_session->remaining()));
}

// Enter in the answer box comes here too: the line edit passes it on.
void CodeCardsPage::keyPressEvent(QKeyEvent *event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad. The event counts as handled
    // even when startSession or submit finds nothing to do.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (m_stage == Stage::Idle || m_stage == Stage::Done)
            startSession();
        else
            submit();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CodeCardsPage::showEvent(QShowEvent *event)
{
    // Cards fall due while the page is hidden.
    updateSummary();
    QWidget::showEvent(event);
}

} // namespace vantrel::ui
