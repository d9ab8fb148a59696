// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logcheck.h"
#include "pileup.h"

#include <QDateTime>
#include <QMap>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTimer;

namespace vantrel::sound {
class SoundEngine;
}

namespace vantrel::training {
class ProgressDatabase;
}

class QChart;

namespace vantrel::ui {

class TrainingContext;

// 模拟通联: the learner calls CQ on a simulated band and works the pileup
// that answers with the function keys, the call, RST and exchange fields
// and Enter; after the run, the log checked against what was sent.
class PileupPage : public QWidget {
    Q_OBJECT
public:
    // engine null: the program's.
    explicit PileupPage(TrainingContext &context, QWidget *parent = nullptr,
                        sound::SoundEngine *engine = nullptr);
    ~PileupPage() override;

    bool running() const { return m_pileup != nullptr; }
    const pileup::Pileup *pileup() const { return m_pileup.get(); }
    // What the learner sent last, as keyed.
    QString lastSent() const { return m_lastText; }
    const std::optional<pileup::LogReport> &lastReport() const { return m_report; }

    void start();
    void finish();
    // Enter: what fits the moment.
    void sendWhatFits();
    void sendFunctionKey(int key); // 1 to 8
    void stopSending();

    // The kind under which runs are announced to the other pages.
    static QString exerciseKind();

private:
    struct Sound;
    void send(const pileup::LearnerMessage &message);
    void logQso();
    void loadSettings();
    void saveSettings() const;
    void updateSummary();
    void showReport();
    pileup::PileupSettings pileupSettings() const;
    qint64 nowMs() const;

    TrainingContext &m_context;
    std::unique_ptr<Sound> m_sound;
    std::unique_ptr<pileup::Pileup> m_pileup;
    std::vector<pileup::LogEntry> m_log;
    std::optional<pileup::LogReport> m_report;
    std::optional<pileup::LearnerMessage> m_lastMessage;
    QString m_lastText;
    QDateTime m_startedAt;
    qint64 m_startedMs = 0;

    QComboBox *m_activityBox;
    QSpinBox *m_levelBox;
    QSpinBox *m_callersBox;
    QSpinBox *m_speedBox;
    QCheckBox *m_noiseBox;
    QSpinBox *m_snrBox;
    QCheckBox *m_qrnBox;
    QCheckBox *m_qsbBox;
    QCheckBox *m_qrmBox;
    QCheckBox *m_flutterBox;
    QLineEdit *m_myCallEdit;
    QLabel *m_summary;
    QPushButton *m_startButton;
    QPushButton *m_finishButton;
    QLineEdit *m_callEdit;
    QLineEdit *m_rstEdit;
    QLineEdit *m_exchangeEdit;
    QLabel *m_sentLabel;
    QTableWidget *m_logTable;
    QLabel *m_resultLabel;
    QStackedWidget *m_logStack;
};

// "Do I work the pileup better?": good QSOs per hour of each run.
QChart *pileupRateChart(training::ProgressDatabase &db);

} // namespace vantrel::ui
