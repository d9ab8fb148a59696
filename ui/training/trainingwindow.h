// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/framelesswindow.h"
#include "notifier.h"

#include <QPointer>

#include <array>

class QAbstractButton;
class QScreen;
class QSettings;
class QStackedWidget;

namespace vantrel::ui {

class DailyPage;
class TrainingContext;
class ProgressPage;

// The navigation entries of the training window, top to bottom.
enum class TrainingPage {
    Daily,
    Copy,
    Recognition,
    Sending,
    Telegram,
    CallsignLadder,
    Pileup,
    Listen,
    TakeAlong,
    Progress,
    Settings
};
inline constexpr int kTrainingPageCount = 11;

// The training center: a borderless window with a navigation column (an
// icon over a label for each page) and the current page beside it. Each
// entry holds one page; an entry without a page of its own shows a short
// note that it is not available yet.
class TrainingWindow : public FramelessWindow {
    Q_OBJECT
public:
    // databasePath and settings as for TrainingContext (empty / null: the
    // user's own).
    explicit TrainingWindow(vantrel::Notifier &notifier, const QString &databasePath = QString(),
                            QSettings *settings = nullptr, QWidget *parent = nullptr);
    ~TrainingWindow() override;

    // Puts `page` into the entry, in place of what it held (which is
    // deleted); the window takes ownership.
    void setPage(TrainingPage entry, QWidget *page);
    QWidget *page(TrainingPage entry) const;

    void showPage(TrainingPage entry);
    TrainingPage currentPage() const;

    TrainingContext &context() { return *m_context; }
    ProgressPage *progressPage() const;
    DailyPage *dailyPage() const;
    QAbstractButton *navigationButton(TrainingPage entry) const;

    static QString entryLabel(TrainingPage entry);

    // The least size the window opens with when none is remembered, and the
    // least it can be made (both less on a screen smaller than that).
    static constexpr QSize kDefaultSize{900, 620};
    static constexpr QSize kMinimumSize{760, 520};
    // The size the window opens with when none is remembered: at least
    // kDefaultSize, and room for every page without its scroll bars
    // (placeOnScreen() makes it less on a screen without that room).
    QSize sizeForPages() const;
    // Puts the window on `screen` (null: the primary one) at its remembered
    // size, whole within the screen's free area, and centred there.
    void placeOnScreen(QScreen *screen);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static QWidget *placeholderPage(TrainingPage entry);
    // The focus on the current page's main control: the widget it hands its
    // focus to, or else its first control Tab reaches.
    void focusCurrentPage();
    // Keeps the window whole on the screen it is on, smaller if need be.
    void fitIntoScreen();
    void fitStackToCurrentPage();
    // The daily plan's steps: each switches to its page set up for the step.
    void connectDailyPlan();

    bool m_placing = false;

    TrainingContext *m_context;
    QStackedWidget *m_stack;
    std::array<QPointer<QWidget>, kTrainingPageCount> m_pages{};
    std::array<QAbstractButton *, kTrainingPageCount> m_buttons{};
};

} // namespace vantrel::ui
