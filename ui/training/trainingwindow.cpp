// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/trainingwindow.h"

#include "kit/jcbutton.h"
#include "kit/twips.h"
#include "telegram/learnedchart.h"
#include "telegram/telegramtrainingpage.h"
#include "training/copypage.h"
#include "training/progresspage.h"
#include "training/sendingcharts.h"
#include "training/sendingpage.h"
#include "training/settingspage.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingstyle.h"

#include <QButtonGroup>
#include <QIcon>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {

// 900 × 620 pixels.
constexpr int kWidthTwips = 13500;
constexpr int kHeightTwips = 9300;
constexpr int kTitleHeight = 36;
constexpr int kNavigationWidth = 96;

struct Entry {
    const char *label;
    const char *icon;
};

constexpr Entry kEntries[kTrainingPageCount] = {
    {"抄收训练", ":/pictures/training/copy.svg"},   {"发报训练", ":/pictures/training/sending.svg"},
    {"电码报", ":/pictures/training/telegram.svg"}, {"我的进度", ":/pictures/training/progress.svg"},
    {"设置", ":/pictures/training/settings.svg"},
};

} // namespace

QString TrainingWindow::entryLabel(TrainingPage entry)
{
    return QString::fromUtf8(kEntries[int(entry)].label);
}

QWidget *TrainingWindow::placeholderPage(TrainingPage entry)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("placeholderPage"));
    auto *layout = new QVBoxLayout(page);
    auto *note = new QLabel(QStringLiteral("“%1”还没有开放，敬请期待。").arg(entryLabel(entry)), page);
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
    setWindowTitle(QStringLiteral("训练中心"));

    auto *title = new QLabel(QStringLiteral("训练中心"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setGeometry(14, 0, 300, kTitleHeight);
    title->setFont(layoutFont(QStringLiteral("楷体"), 15));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Ink).name()));
    // The title is part of the top strip the window is dragged by.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    addMinimizeButton(QStringLiteral("minimizeButton"), kWidthTwips - 750, 0, 375, 360);
    addCloseButton(QStringLiteral("closeButton"), kWidthTwips - 375, 0, 375, 375);

    auto *navigation = new QWidget(this);
    navigation->setObjectName(QStringLiteral("navigation"));
    navigation->setGeometry(0, kTitleHeight, kNavigationWidth, height() - kTitleHeight);
    navigation->setAttribute(Qt::WA_StyledBackground);
    navigation->setStyleSheet(navigationStyleSheet());
    auto *navLayout = new QVBoxLayout(navigation);
    navLayout->setContentsMargins(6, 8, 6, 8);
    navLayout->setSpacing(6);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("pages"));
    m_stack->setGeometry(kNavigationWidth, kTitleHeight, width() - kNavigationWidth, height() - kTitleHeight);

    for (int i = 0; i < kTrainingPageCount; ++i) {
        auto *button = new QToolButton(navigation);
        button->setObjectName(QStringLiteral("navigation%1").arg(i));
        button->setText(entryLabel(TrainingPage(i)));
        button->setIcon(QIcon(QString::fromLatin1(kEntries[i].icon)));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        button->setFont(layoutFont(QStringLiteral("楷体"), 11));
        button->setFixedSize(kNavigationWidth - 12, 72);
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
    setPage(TrainingPage::Sending, new SendingPage(*m_context));
    setPage(TrainingPage::Progress, new ProgressPage(*m_context));
    progressPage()->addChart(QStringLiteral("sendingAccuracy"), sendingAccuracyChart);
    progressPage()->addChart(QStringLiteral("sendingRatio"), sendingRatioChart);
    setPage(TrainingPage::Settings, new SettingsPage(*m_context));
    setPage(TrainingPage::Telegram, new TelegramTrainingPage(*m_context));
    progressPage()->addChart(QStringLiteral("telegramDrills"), telegramDrillChart);
    progressPage()->addChart(QStringLiteral("telegraphCards"), learnedCardsChart);
    showPage(TrainingPage::Copy);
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
}

QWidget *TrainingWindow::page(TrainingPage entry) const
{
    return m_pages[size_t(entry)];
}

void TrainingWindow::showPage(TrainingPage entry)
{
    m_buttons[size_t(entry)]->setChecked(true);
    m_stack->setCurrentWidget(m_pages[size_t(entry)]);
}

TrainingPage TrainingWindow::currentPage() const
{
    for (int i = 0; i < kTrainingPageCount; ++i) {
        if (m_stack->currentWidget() == m_pages[size_t(i)])
            return TrainingPage(i);
    }
    return TrainingPage::Copy;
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
