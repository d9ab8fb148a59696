// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recognition.h"
#include "training/eventclock.h"

#include <QDateTime>
#include <QWidget>

#include <memory>

class QChart;
class QLabel;
class QSpinBox;
class QTimer;

namespace vantrel::training {
class ProgressDatabase;
}

namespace vantrel::ui {

class JcButton;
class TrainingContext;
class TrainingSound;

// 瞬时识别: one character of the current Koch lesson at a time, at full
// character speed; the learner presses its key as soon as it is known.
// The reaction counts from the end of the tone: the sound engine's count
// of samples played, reported with the time it was seen, places the end of
// the tone on the key events' clock, and the key event's own timestamp is
// the answer's time. Slow and wrong characters come back sooner. A run is
// stored when it ends (all characters answered, or Esc after at least one).
class RecognitionPage : public QWidget {
    Q_OBJECT
public:
    explicit RecognitionPage(TrainingContext &context, QWidget *parent = nullptr);
    ~RecognitionPage() override;

    static constexpr double kDefaultWpm = 25;
    static constexpr int kDefaultCount = 40;
    // No key this long after the tone: the character counts as missed.
    static constexpr int kAnswerWaitMs = 3000;

    bool isRunning() const { return m_running; }
    // A character has been played (or is playing) and waits for its key.
    bool isAwaitingAnswer() const { return m_awaiting; }
    // The silence between an answer and the next character.
    void setGapMs(int ms);
    QString current() const { return m_current; }
    QStringList characters() const { return m_characters; }
    int lesson() const { return m_lesson; }
    const recognition::Scheduler *scheduler() const { return m_scheduler.get(); }
    TrainingSound &sound() { return *m_sound; }

    void start();
    // Ends the run; what was answered is stored.
    void stop();
    // The engine's count of samples played of the current character, seen
    // at `atMs` on the page's local clock (EventClock::local()).
    void reportPlayed(qint64 playedSamples, double atMs);
    // The learner's key for the current character at `atMs`, on the same
    // clock.
    void answer(const QString &key, double atMs);

    static QString wpmKey() { return QStringLiteral("recognition/characterWpm"); }
    static QString countKey() { return QStringLiteral("recognition/count"); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void playNext();
    void finishRun();
    void updateSummary();

    TrainingContext &m_context;
    TrainingSound *m_sound;
    EventClock m_clock;
    std::unique_ptr<recognition::Scheduler> m_scheduler;
    QTimer *m_gap;
    QTimer *m_wait;

    bool m_running = false;
    bool m_awaiting = false;
    int m_lesson = 1;
    QStringList m_characters;
    QString m_current;
    qint64 m_toneEndSample = 0;
    QList<recognition::PlayedAt> m_reports;
    int m_done = 0;
    QString m_asked;
    QString m_answered;
    QDateTime m_startedAt;

    QSpinBox *m_wpm;
    QSpinBox *m_count;
    QLabel *m_summary;
    QLabel *m_big;
    QLabel *m_feedback;
    QLabel *m_status;
    JcButton *m_startButton;
    JcButton *m_stopButton;
};

// 我的进度: the mean reaction time of each character (slowest first) over
// the latest runs.
QChart *reactionTimeChart(training::ProgressDatabase &db);

} // namespace vantrel::ui
