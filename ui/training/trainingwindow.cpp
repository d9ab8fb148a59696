// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/trainingwindow.h"

#include "callsignladder/ladderpage.h"
#include "daily/dailypage.h"
#include "kit/jcbutton.h"
#include "kit/twips.h"
#include "listen/listenpage.h"
#include "pileup/pileuppage.h"
#include "takealong/takealongpage.h"
#include "telegram/learnedchart.h"
#include "telegram/telegramtrainingpage.h"
#include "training/accessiblenames.h"
#include "training/copypage.h"
#include "training/progresspage.h"
#include "training/recognitionpage.h"
#include "training/sendingcharts.h"
#include "training/sendingpage.h"
#include "training/settingspage.h"
#include "trainingcommon/accessibility.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingstyle.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel::ui {

namespace {

// 900 × 620 pixels, the size it opens with.
constexpr int kWidthTwips = 13500;
constexpr int kHeightTwips = 9300;
constexpr int kTitleHeight = 36;
constexpr int kNavigationWidth = 96;
// Low enough that every entry fits the column at the window's least height.
constexpr int kNavigationButtonHeight = 58;

const QString kSizeKey = QStringLiteral("trainingWindow/size");

// Holds the page stack in the scroll area. A plain box layout would pass on
// the height its wrapping lines prefer at each width, and the scroll area
// would then scroll every page that is shorter than that, although it fits
// well in its least size.
class LeastSizeLayout : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    bool hasHeightForWidth() const override { return false; }
};

struct Entry {
    const char *label;
    const char *icon;
};

constexpr Entry kEntries[kTrainingPageCount] = {
    {QT_TRANSLATE_NOOP("vantrel::ui::TrainingWindow", "今日练习"), ":/pictures/training/daily.svg"},
    {QT_TRANSLATE_NOOP("vantrel::ui::TrainingWindow", "抄收训练"), ":/pictures/training/copy.svg"},
    {QT_TRANSLATE_NOOP("vantrel::ui::TrainingWindow", "瞬时识别"), ":/pictures/training/recognition.svg"},
    {QT_TRANSLATE_NOOP("vantrel::ui::TrainingWindow", "发报训练"), ":/pictures/training/sending.svg"},
    {QT_TRANSLATE_NOOP("vantrel::ui::TrainingWindow", "电码报"), ":/pictures/training/telegram.svg"},
    {QT_TRANSLATE_NOOP("vantrel::ui::TrainingWindow", "呼号练习"), ":/pictures/training/callsigns.svg"},
    {QT_TRANSLATE_NOOP("vantrel::ui::TrainingWindow", "模拟通联"), ":/pictures/training/pileup.svg"},
    {QT_TRANSLATE_NOOP("vantrel::ui::TrainingWindow", "听码"), ":/pictures/training/listen.svg"},
    {QT_TRANSLATE_NOOP("vantrel::ui::TrainingWindow", "随身听"), ":/pictures/training/takealong.svg"},
    {QT_TRANSLATE_NOOP("vantrel::ui::TrainingWindow", "我的进度"), ":/pictures/training/progress.svg"},
    {QT_TRANSLATE_NOOP("vantrel::ui::TrainingWindow", "设置"), ":/pictures/training/settings.svg"},
};

} // namespace

QString TrainingWindow::entryLabel(TrainingPage entry)
{
    return tr(kEntries[int(entry)].label);
}

QWidget *TrainingWindow::placeholderPage(TrainingPage entry)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("placeholderPage"));
    auto *layout = new QVBoxLayout(page);
    auto *note = new QLabel(tr("“%1”还没有开放，敬请期待。").arg(entryLabel(entry)), page);
    note->setAlignment(Qt::AlignCenter);
    note->setFont(chineseFont(14));
    note->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Muted).name()));
    layout->addWidget(note);
    return page;
}

TrainingWindow::TrainingWindow(vantrel::Notifier &notifier, const QString &databasePath, QSettings *settings,
                               QWidget *parent)
    : FramelessWindow(kWidthTwips, kHeightTwips, true, parent),
      m_context(new TrainingContext(notifier, databasePath, settings, this))
{
    setObjectName(QStringLiteral("trainingWindow"));
    setWindowTitle(tr("训练中心"));
    // Every control without a face of its own: the sans-serif CJK face.
    setFont(chineseFont(10.5));
    setResizable(kMinimumSize);

    auto *outer = new QVBoxLayout(this);
    // Bare background at the edges, where the window is resized.
    outer->setContentsMargins(kResizeBand, 0, kResizeBand, kResizeBand);
    outer->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(9, 0, 0, 0);
    titleRow->setSpacing(0);
    auto *title = new QLabel(tr("训练中心"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFixedHeight(kTitleHeight);
    title->setFont(chineseFont(14, true));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Ink).name()));
    // The title is part of the top strip the window is dragged by.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    for (JcButton *b : {addMinimizeButton(QStringLiteral("minimizeButton"), 0, 0, 375, 360),
                        addCloseButton(QStringLiteral("closeButton"), 0, 0, 375, 375)}) {
        b->setFixedSize(b->size());
        titleRow->addWidget(b, 0, Qt::AlignTop);
    }
    outer->addLayout(titleRow);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    auto *navigation = new QWidget;
    navigation->setObjectName(QStringLiteral("navigation"));
    navigation->setAttribute(Qt::WA_StyledBackground);
    navigation->setStyleSheet(navigationStyleSheet());
    auto *navLayout = new QVBoxLayout(navigation);
    navLayout->setContentsMargins(6, 8, 6, 8);
    navLayout->setSpacing(6);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    // On a screen too low for every entry the column scrolls, rather than
    // cutting off the entries at its foot.
    auto *navigationScroll = new QScrollArea(this);
    navigationScroll->setObjectName(QStringLiteral("navigationScroll"));
    navigationScroll->setFocusPolicy(Qt::NoFocus);
    navigationScroll->setFrameShape(QFrame::NoFrame);
    navigationScroll->setFixedWidth(kNavigationWidth);
    navigationScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    navigationScroll->setWidgetResizable(true);
    navigationScroll->setWidget(navigation);
    body->addWidget(navigationScroll);

    // A page that needs more room than the window has scrolls rather than
    // being cut off.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto *holderLayout = new LeastSizeLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget;
    m_stack->setObjectName(QStringLiteral("pages"));
    holderLayout->addWidget(m_stack);
    scroll->setWidget(holder);
    scroll->viewport()->setAutoFillBackground(false);
    m_stack->setAutoFillBackground(false);
    body->addWidget(scroll, 1);
    outer->addLayout(body, 1);

    for (int i = 0; i < kTrainingPageCount; ++i) {
        auto *button = new QToolButton(navigation);
        button->setObjectName(QStringLiteral("navigation%1").arg(i));
        button->setText(entryLabel(TrainingPage(i)));
        button->setIcon(QIcon(QString::fromLatin1(kEntries[i].icon)));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        button->setFont(chineseFont(10.5));
        button->setFixedSize(kNavigationWidth - 12, kNavigationButtonHeight);
        button->setCursor(Qt::PointingHandCursor);
        group->addButton(button, i);
        navLayout->addWidget(button);
        m_buttons[size_t(i)] = button;
        m_pages[size_t(i)] = placeholderPage(TrainingPage(i));
        m_stack->addWidget(m_pages[size_t(i)]);
    }
    navLayout->addStretch(1);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { showPage(TrainingPage(id)); });

    setPage(TrainingPage::Copy, new CopyPage(*m_context));
    setPage(TrainingPage::Recognition, new RecognitionPage(*m_context));
    setPage(TrainingPage::Sending, new SendingPage(*m_context));
    setPage(TrainingPage::Progress, new ProgressPage(*m_context));
    progressPage()->addChart(QStringLiteral("sendingAccuracy"), sendingAccuracyChart);
    progressPage()->addChart(QStringLiteral("sendingRatio"), sendingRatioChart);
    progressPage()->addChart(QStringLiteral("kochSending"), kochSendingChart);
    setPage(TrainingPage::Settings, new SettingsPage(*m_context));
    setPage(TrainingPage::Telegram, new TelegramTrainingPage(*m_context));
    progressPage()->addChart(QStringLiteral("telegramDrills"), telegramDrillChart);
    progressPage()->addChart(QStringLiteral("telegraphCards"), learnedCardsChart);
    setPage(TrainingPage::CallsignLadder, new LadderPage(*m_context));
    progressPage()->addChart(QStringLiteral("ladderScores"), ladderScoreChart);
    progressPage()->addChart(QStringLiteral("reactionTimes"), reactionTimeChart);
    setPage(TrainingPage::Pileup, new PileupPage(*m_context));
    progressPage()->addChart(QStringLiteral("pileupRate"), pileupRateChart);
    setPage(TrainingPage::Listen, new ListenPage(*m_context));
    setPage(TrainingPage::TakeAlong, new TakeAlongPage(*m_context));
    setPage(TrainingPage::Daily, new DailyPage(*m_context));
    connectDailyPlan();
    nameTrainingControls(this);
    // Larger text is for the pages, where the learner reads and types; the
    // navigation column keeps its size so all of its entries stay in view.
    m_textScale = textScalePercent(m_context->store());
    scaleFonts(m_stack, m_textScale / 100.0);
    m_context->setAppliedTextScale(m_textScale / 100.0);
    if (auto *settingsPage = qobject_cast<SettingsPage *>(page(TrainingPage::Settings))) {
        connect(settingsPage, &SettingsPage::textScaleChanged, this, [this](int percent) {
            scaleFonts(m_stack, double(percent) / m_textScale);
            m_textScale = percent;
            m_context->setAppliedTextScale(m_textScale / 100.0);
            fitStackToCurrentPage();
        });
    }
    showPage(TrainingPage::Daily);

    const QSize remembered = m_context->store().value(kSizeKey).toSize();
    resize(remembered.isValid() ? remembered.expandedTo(minimumSize()) : sizeForPages());
}

QSize TrainingWindow::sizeForPages() const
{
    // Style sheets and fonts change what a page needs once it is polished,
    // which happens only when it is first shown.
    for (const QPointer<QWidget> &page : m_pages) {
        if (page)
            page->ensurePolished();
    }
    const QMargins m = layout()->contentsMargins();
    // Room for a scroll bar too, so that one shown while the window was
    // smaller does not stay for want of its own width.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize around(m.left() + kNavigationWidth + m.right() + bar, kTitleHeight + m.bottom() + bar);
    QSize pages = kDefaultSize - around;
    for (const QPointer<QWidget> &page : m_pages) {
        if (page)
            pages = pages.expandedTo(page->minimumSizeHint());
    }
    return pages + around;
}

TrainingWindow::~TrainingWindow()
{
    // The pages keep what is on them as they go, so they go while the
    // progress file they keep it in is still there.
    delete m_stack;
}

void TrainingWindow::setPage(TrainingPage entry, QWidget *page)
{
    const auto i = size_t(entry);
    if (!page || page == m_pages[i])
        return;
    const bool current = m_stack->currentWidget() == m_pages[i];
    QWidget *old = m_pages[i];
    m_stack->insertWidget(int(i), page);
    m_pages[i] = page;
    if (old) {
        m_stack->removeWidget(old);
        delete old;
    }
    if (current)
        m_stack->setCurrentWidget(page);
    fitStackToCurrentPage();
    putTitleBarLastInTabOrder();
}

void TrainingWindow::fitStackToCurrentPage()
{
    // The stack asks for the room its largest page needs; only the page on
    // show counts, so that a tall page elsewhere does not make this one
    // scroll.
    for (const QPointer<QWidget> &page : m_pages) {
        if (page)
            page->setSizePolicy(
                page == m_stack->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                page == m_stack->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    m_stack->updateGeometry();
}

QWidget *TrainingWindow::page(TrainingPage entry) const
{
    return m_pages[size_t(entry)];
}

void TrainingWindow::showPage(TrainingPage entry)
{
    m_buttons[size_t(entry)]->setChecked(true);
    m_stack->setCurrentWidget(m_pages[size_t(entry)]);
    fitStackToCurrentPage();
    if (isVisible())
        focusCurrentPage();
}

void TrainingWindow::focusCurrentPage()
{
    QWidget *page = m_stack->currentWidget();
    if (!page)
        return;
    if (QWidget *main = page->focusProxy()) {
        main->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A page that takes the keys itself.
    if (page->focusPolicy() != Qt::NoFocus) {
        page->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget *w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            break;
        if (w->isVisibleTo(page) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    page->setFocus(Qt::OtherFocusReason);
}

void TrainingWindow::placeOnScreen(QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    setScreen(screen);
    const QRect free = screen->availableGeometry();
    QRect g(QPoint(0, 0), size().boundedTo(free.size()));
    g.moveCenter(free.center());
    m_placing = true;
    setMinimumSize(kMinimumSize.boundedTo(free.size()));
    setGeometry(g);
    m_placing = false;
}

void TrainingWindow::fitIntoScreen()
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect free = s->availableGeometry();
    QRect g = geometry();
    if (free.contains(g))
        return;
    g.setSize(g.size().boundedTo(free.size()));
    g.moveLeft(std::clamp(g.left(), free.left(), free.right() + 1 - g.width()));
    g.moveTop(std::clamp(g.top(), free.top(), free.bottom() + 1 - g.height()));
    m_placing = true;
    setMinimumSize(kMinimumSize.boundedTo(free.size()));
    setGeometry(g);
    m_placing = false;
}

void TrainingWindow::resizeEvent(QResizeEvent *event)
{
    FramelessWindow::resizeEvent(event);
    // The size the learner chose, not one the screen forced on the window.
    if (isVisible() && !m_placing)
        m_context->store().setValue(kSizeKey, size());
}

void TrainingWindow::showEvent(QShowEvent *event)
{
    FramelessWindow::showEvent(event);
    if (event->spontaneous())
        return;
    // Pages and charts added since the window was made come before the
    // title bar too.
    putTitleBarLastInTabOrder();
    fitIntoScreen();
    focusCurrentPage();
}

TrainingPage TrainingWindow::currentPage() const
{
    for (int i = 0; i < kTrainingPageCount; ++i) {
        if (m_stack->currentWidget() == m_pages[size_t(i)])
            return TrainingPage(i);
    }
    return TrainingPage::Daily;
}

DailyPage *TrainingWindow::dailyPage() const
{
    return qobject_cast<DailyPage *>(m_pages[size_t(TrainingPage::Daily)].data());
}

void TrainingWindow::connectDailyPlan()
{
    DailyPage *daily = dailyPage();
    // Copy steps: the copy page on the step's material and speeds, one
    // exercise as long as the step, started at once.
    const auto copyStep = [this](const daily::PlanStep &step) {
        training::TrainingSettings s = m_context->settings();
        s.material = step.material;
        if (step.lesson > 0)
            s.lesson = step.lesson;
        if (step.material == QLatin1String("chars"))
            s.customCharacters = step.characters.join(QString());
        s.characterWpm = step.characterWpm;
        s.effectiveWpm = step.effectiveWpm;
        s.lengthInGroups = false;
        s.minutes = step.minutes;
        m_context->setSettings(s);
        showPage(TrainingPage::Copy);
        if (auto *copy = qobject_cast<CopyPage *>(page(TrainingPage::Copy)))
            copy->start();
    };
    daily->setStepStarter(QStringLiteral("koch"), copyStep);
    daily->setStepStarter(QStringLiteral("review"), copyStep);
    daily->setStepStarter(QStringLiteral("speed"), copyStep);
    // The sending step is a Koch lesson of its own course: the copy
    // settings stay as the learner left them.
    daily->setStepStarter(QStringLiteral("sending"), [this](const daily::PlanStep &step) {
        showPage(TrainingPage::Sending);
        if (auto *sending = qobject_cast<SendingPage *>(page(TrainingPage::Sending)))
            sending->startKochLesson(step.lesson);
    });
    daily->setStepStarter(QStringLiteral("ladder"), [this](const daily::PlanStep &) {
        showPage(TrainingPage::CallsignLadder);
        if (auto *ladder = qobject_cast<LadderPage *>(page(TrainingPage::CallsignLadder)))
            ladder->start();
    });
    daily->setStepStarter(QStringLiteral("pileup"), [this](const daily::PlanStep &) {
        showPage(TrainingPage::Pileup);
        if (auto *pileup = qobject_cast<PileupPage *>(page(TrainingPage::Pileup)))
            pileup->start();
    });
    daily->setStepStarter(QStringLiteral("recognition"), [this](const daily::PlanStep &) {
        showPage(TrainingPage::Recognition);
        if (auto *recognition = qobject_cast<RecognitionPage *>(page(TrainingPage::Recognition)))
            recognition->start();
    });
    daily->setStepStarter(QStringLiteral("cards"), [this](const daily::PlanStep &) {
        showPage(TrainingPage::Telegram);
        if (auto *telegram = qobject_cast<TelegramTrainingPage *>(page(TrainingPage::Telegram)))
            telegram->showCards();
    });
    // A finished step leads back to the plan and its next step.
    connect(daily, &DailyPage::stepFinished, this, [this] { showPage(TrainingPage::Daily); });
}

ProgressPage *TrainingWindow::progressPage() const
{
    return qobject_cast<ProgressPage *>(m_pages[size_t(TrainingPage::Progress)].data());
}

QAbstractButton *TrainingWindow::navigationButton(TrainingPage entry) const
{
    return m_buttons[size_t(entry)];
}

} // namespace vantrel::ui
