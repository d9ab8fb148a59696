// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "training/eventclock.h"

#include "decoder.h"
#include "diagnostics.h"
#include "exercise.h"
#include "keysource.h"
#include "kochsending.h"
#include "paddlekeyer.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class QVBoxLayout;

namespace vantrel::ui {

class KeyingTimeline;
class StraightKeyPicture;
class TrainingContext;
class TrainingSound;

// 发报训练: the learner keys with the keyboard or the mouse and sees what was
// read, how each mark compared with its ideal length, and what to work on.
//
// Keys: Space (or the left mouse button on the key picture) is a straight
// key; Left Ctrl and Right Ctrl (or [ and ]) are the dot and dash paddles,
// swapped with the reverse option. Enter starts or finishes an exercise, Esc
// clears it. The page listens to the whole window while it is shown, so the
// keys work whatever control has the focus.
//
// A real key can take the keyboard's place (the source box): a serial
// keying interface, a MIDI paddle adapter, or a key with a practice
// oscillator heard through the microphone. The page reads it the same way;
// with another source the keyboard's keys only start and clear, and a key
// that sounds itself gets no sidetone.
//
// Copy drills take a line of the training window's drill material, echo
// drills one group or word of it, played with the window's tone. An attempt
// is stored in the progress file as soon as its score is shown after a pause,
// stored again as it goes on, and kept however it ends (Enter, Esc, another
// drill, the page or window closed); each store is announced to the other
// pages.
class SendingPage : public QWidget {
    Q_OBJECT
public:
    using Drill = vantrel::sending::Drill;

    explicit SendingPage(TrainingContext &context, QWidget *parent = nullptr);
    ~SendingPage() override;

    // The tone while the key is down.
    void setSidetone(std::function<void(bool down)> sidetone);
    // Where copy, echo and Koch drills take their text from (tests give
    // their own).
    void setTextSource(std::function<QString(Drill)> source);

    Drill drill() const;
    void setDrill(Drill drill);
    vantrel::sending::KeyerMode keyerMode() const;
    void setKeyerMode(vantrel::sending::KeyerMode mode);
    int keyerWpm() const;
    void setKeyerWpm(int wpm);
    void setReversePaddles(bool reverse);

    // Where the keys other than the keyboard come from (tests give their
    // own); the chosen source is opened again from it.
    void setKeySources(std::unique_ptr<vantrel::keys::KeySourceFactory> sources);
    vantrel::keys::KeySourceKind keySourceKind() const;
    void setKeySourceKind(vantrel::keys::KeySourceKind kind);
    // The open key, if any (not the keyboard).
    vantrel::keys::KeySource *keySource() const { return m_keySource.get(); }

    // The Koch lesson the next Koch drill sends: the one given by
    // startKochLesson(), or else the next of the learner's sending course.
    int kochLesson() const;
    // Starts a Koch drill of the lesson at once (the daily plan's step).
    void startKochLesson(int lesson);
    // The last finished Koch drill's verdict; nothing before one.
    std::optional<vantrel::sending::KochVerdict> kochVerdict() const { return m_kochVerdict; }

    bool isRunning() const { return m_running; }
    QString target() const { return m_target; }
    QString decodedText() const;
    const vantrel::sending::Decoder &decoder() const { return m_decoder; }
    const vantrel::sending::Diagnostics &diagnostics() const { return m_diagnostics; }

public slots:
    // Starts an exercise (a new line or word for the copy and echo drills),
    // or finishes the running one.
    void startOrFinish();
    // Clears the page and stops the exercise; what was keyed and scored
    // stays stored.
    void clearMessage();

signals:
    void exerciseFinished(const vantrel::sending::SendingExercise &exercise);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QGroupBox *buildSetupBox();
    void buildWorkArea(QVBoxLayout *layout);
    QGroupBox *buildResultBox();
    void makeTimers();
    void connectSound();
    void restoreSettings();
    void connectControls();
    QLabel *buildSidetoneStatus();
    enum class Input { None, Straight, Dot, Dash, Start, Clear };
    Input inputOf(const QKeyEvent *event) const;
    void keyed(bool down, double atMs);
    void straight(bool down, double atMs);
    void paddle(vantrel::sending::Paddle which, bool down, double atMs);
    void scheduleKeyer();
    void runKeyer();
    void tick();
    void refresh();
    void finish();
    vantrel::sending::SendingExercise currentExercise() const;
    void storeAttempt();
    void playWord(const QString &word);
    QString drillMaterial(Drill drill) const;
    void updateSummary();
    void showKochVerdict(const vantrel::sending::SendingExercise &exercise);
    void saveSettings() const;
    void releaseEverything();
    void resetReading();
    QWidget *buildSourceRow();
    void sourceChosen();
    void refreshPorts(bool tellUser);
    void openKeySource(bool tellUser);
    void closeKeySource();
    void sourceKeyed(vantrel::keys::KeyContact contact, bool down, double atMs);
    void keySourceLost(const QString &reason);
    void setSourceStatus(const QString &text, bool problem);
    vantrel::keys::KeySourceSettings keySourceSettings() const;
    void saveSourceSettings() const;
    bool sidetoneWanted() const { return !m_keySource || !m_keySource->soundsItself(); }

    TrainingContext &m_context;
    TrainingSound *m_sound = nullptr;
    EventClock m_clock;
    vantrel::sending::PaddleKeyer m_keyer;
    vantrel::sending::Decoder m_decoder;
    vantrel::sending::Diagnostics m_diagnostics;
    std::function<void(bool)> m_sidetone;
    std::function<QString(Drill)> m_textSource;

    bool m_running = false;
    bool m_playing = false; // an echo word is being played
    bool m_cueing = false; // a right/wrong cue is sounding
    bool m_listening = false; // the page's filter is installed
    bool m_reverse = false;
    bool m_engineSidetone = false; // the sidetone is the sound engine's own
    // A key heard late may have gone down before the clock's zero.
    bool m_keyIsDown = false;
    double m_downSince = -1;
    double m_lastActivity = 0;
    QString m_target;
    QDateTime m_startedAt;
    bool m_finished = false; // the reading shown is a finished exercise's
    qint64 m_storedId = 0; // the attempt's exercise in the progress file, once stored
    int m_chosenLesson = 0; // a Koch lesson asked for from outside, 0 for the course's next
    int m_sentLesson = 0; // the Koch lesson of the running or shown drill
    std::optional<vantrel::sending::KochVerdict> m_kochVerdict;
    std::unique_ptr<vantrel::keys::KeySourceFactory> m_keySources;
    std::unique_ptr<vantrel::keys::KeySource> m_keySource;
    QList<vantrel::keys::KeyPort> m_ports;
    // A key heard through the microphone hears the page's own sound too:
    // marks starting before this are that sound.
    double m_ownSoundUntil = -1e300;
    bool m_droppingMark = false;

    QComboBox *m_drillBox = nullptr;
    QComboBox *m_modeBox = nullptr;
    QSpinBox *m_speedBox = nullptr;
    QLabel *m_speedCpm = nullptr;
    QCheckBox *m_reverseBox = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_targetLabel = nullptr;
    QLabel *m_decodedLabel = nullptr;
    QLabel *m_scoreLabel = nullptr;
    QLabel *m_accuracyLabel = nullptr;
    QLabel *m_adviceLabel = nullptr;
    KeyingTimeline *m_timeline = nullptr;
    StraightKeyPicture *m_keyPicture = nullptr;
    QComboBox *m_sourceBox = nullptr;
    QWidget *m_sourceOptions = nullptr;
    QComboBox *m_portBox = nullptr;
    QPushButton *m_refreshPorts = nullptr;
    QWidget *m_serialOptions = nullptr;
    QComboBox *m_wiringBox = nullptr;
    QWidget *m_midiOptions = nullptr;
    QSpinBox *m_dotNote = nullptr;
    QSpinBox *m_dashNote = nullptr;
    QWidget *m_soundOptions = nullptr;
    QSpinBox *m_pitchBox = nullptr;
    QLabel *m_sourceStatus = nullptr;
    QTimer *m_keyerTimer = nullptr;
    QTimer *m_tickTimer = nullptr;
};

} // namespace vantrel::ui
