// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "generator.h"
#include "ladder.h"
#include "timing.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QChart;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vantrel::training {
class ProgressDatabase;
}

namespace vantrel::ui {

class JcButton;
class TrainingContext;
class TrainingSound;

// 呼号练习: the call-sign speed ladder. Three zones: the run's settings, the
// answer box with the run's figures and the last call, and the result with
// the personal best list. Keyboard first: Enter starts a run and submits
// each call, F6 keys the call again, Esc stops the run.
class LadderPage : public QWidget {
    Q_OBJECT
public:
    explicit LadderPage(TrainingContext &context, QWidget *parent = nullptr);
    ~LadderPage() override;

    bool running() const { return m_ladder.has_value(); }
    void start();
    // Scores the answer box against the call keyed last and keys the next.
    void submit();
    void repeatCall();
    // Ends the run: nothing of it is stored.
    void stop();

    // The call being keyed, its speed and plan (empty when not running).
    QString currentCall() const { return m_call; }
    double currentSpeed() const { return m_ladder ? m_ladder->speed() : 0; }
    const morse::KeyingPlan &currentPlan() const { return m_plan; }
    const ladder::Ladder *ladder() const { return m_ladder ? &*m_ladder : nullptr; }
    TrainingSound &sound() { return *m_sound; }
    // Draws from a fixed seed instead of a random one (tests, demonstrations).
    void setSeed(quint64 seed) { m_fixedSeed = seed; }
    // "50 个呼号 · 从 20 WPM（100 字/分）起 · …"
    QString summaryText() const;

    // The last call's comparison as rich text: sent above, copied below,
    // wrong signs red, missed ones a grey placeholder, extra ones orange.
    static QString comparisonHtml(const ladder::CallResult &result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void loadSettings();
    void storeSettings();
    ladder::LadderSettings ladderSettings() const;
    void updateControls();
    void updateFigures();
    void keyCurrentCall(qint64 delayMs);
    void nextCall();
    void finishRun();
    void refreshBestList();
    void chooseOwnList();

    TrainingContext &m_context;
    TrainingSound *m_sound;
    std::optional<ladder::Ladder> m_ladder;
    std::unique_ptr<callsigns::Generator> m_generator;
    std::optional<quint64> m_fixedSeed;
    QString m_call;
    morse::KeyingPlan m_plan;
    QDateTime m_startedAt;
    QElapsedTimer m_clock;
    bool m_loading = false;
    int m_silentLooks = 0;
    QTimer m_soundWatch;

    QDoubleSpinBox *m_startWpm = nullptr;
    QDoubleSpinBox *m_lowestWpm = nullptr;
    QDoubleSpinBox *m_highestWpm = nullptr;
    QCheckBox *m_chinaFirst = nullptr;
    QComboBox *m_source = nullptr;
    QPushButton *m_listButton = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_figures = nullptr;
    QLabel *m_soundStatus = nullptr;
    QLineEdit *m_answer = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_lastCall = nullptr;
    JcButton *m_startButton = nullptr;
    JcButton *m_repeatButton = nullptr;
    JcButton *m_stopButton = nullptr;
    QLabel *m_score = nullptr;
    QLabel *m_runSummary = nullptr;
    QTableWidget *m_best = nullptr;
};

// "Do my ladder runs get better?": the score of every run, on the progress
// page.
QChart *ladderScoreChart(training::ProgressDatabase &db);

} // namespace vantrel::ui
