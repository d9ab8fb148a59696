// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drill.h"
#include "scoring.h"
#include "timing.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTextBrowser;
class QVBoxLayout;

namespace vantrel::ui {

class JcButton;
class TrainingContext;
class TrainingSound;

// 抄收训练: the learner hears Morse code and types what was heard; the copy
// is scored against what was sent, shown as an aligned comparison and
// stored. Three zones: what will be practised, the copy box, the result.
// Enter starts and, once the sound is over, scores; Esc stops.
class CopyPage : public QWidget {
    Q_OBJECT
public:
    enum class State {
        Idle, // nothing running; a result may be on show
        Playing, // start delay and sound
        Copying, // sound over, the learner finishes the copy
    };

    explicit CopyPage(TrainingContext &context, QWidget *parent = nullptr);
    ~CopyPage() override;

    State state() const { return m_state; }
    // Starts an exercise with the current settings.
    void start();
    // Scores what has been copied; while the sound plays, only against the
    // signs heard in full so far.
    void finish();
    // Abandons the exercise: nothing is scored or stored.
    void stop();

    // The text of the running or last exercise.
    QString sentText() const { return m_sent; }
    const training::CopyScore &lastScore() const { return m_score; }
    // "第 2 课：K M U · 字符速度 20 WPM · …"
    QString summaryText() const;
    TrainingSound &sound() { return *m_sound; }
    // Draws from a fixed seed instead of a random one (tests, demonstrations).
    void setSeed(quint64 seed)
    {
        m_fixedSeed = seed;
        m_seedFixed = true;
    }

    // The aligned comparison as rich text for the result view.
    static QString comparisonHtml(const training::CopyScore &score, int columnsPerLine = 48);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    QGroupBox *buildSetup();
    QHBoxLayout *buildMaterialRow(QWidget *setup);
    QHBoxLayout *buildSpeedRow(QWidget *setup);
    void buildWorkingArea(QVBoxLayout *outer);
    QGroupBox *buildResult();
    void connectControls();
    void loadSettings();
    void storeSettings();
    void updateControls();
    void updateStatus(qint64 playedSamples);
    void soundFinished();
    void showResult(bool passed);
    bool prepareText(QString *text);
    // How many signs a line of the comparison view holds at its width.
    int comparisonColumns() const;

    TrainingContext &m_context;
    TrainingSound *m_sound;
    State m_state = State::Idle;
    bool m_loading = false;

    QComboBox *m_material;
    QSpinBox *m_lesson;
    QLabel *m_lessonLabel;
    QLineEdit *m_characters;
    QPushButton *m_fileButton;
    QSpinBox *m_groupLength;
    QLabel *m_groupLengthLabel;
    QDoubleSpinBox *m_characterWpm;
    QDoubleSpinBox *m_effectiveWpm;
    QSpinBox *m_length;
    QComboBox *m_lengthUnit;
    QCheckBox *m_headCopy;
    QDoubleSpinBox *m_groupPause;
    QLabel *m_summary;
    QLabel *m_status;
    QPlainTextEdit *m_copy;
    JcButton *m_startButton;
    JcButton *m_scoreButton;
    JcButton *m_stopButton;
    QLabel *m_accuracy;
    QTextBrowser *m_comparison;
    QLabel *m_details;
    JcButton *m_nextLesson;

    // The running exercise.
    QString m_sent;
    QList<morse::Token> m_tokens;
    morse::KeyingPlan m_plan;
    morse::Speed m_speed;
    QDateTime m_startedAt;
    QElapsedTimer m_clock;
    qint64 m_heard = 0;
    training::CopyScore m_score;
    bool m_seedFixed = false;
    quint64 m_fixedSeed = 0;
};

} // namespace vantrel::ui
