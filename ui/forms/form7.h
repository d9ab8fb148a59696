// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keying.h"
#include "kit/framelesswindow.h"
#include "notifier.h"

#include <QString>
#include <QTime>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTimer;

namespace vantrel::practice {
class RandomSource;
class KeyingOutput;
} // namespace vantrel::practice

namespace vantrel::ui {

class JcButton;
class TextBox;

// The receiving practice window. One large button j1 starts a run of the
// practice sender (module B) in the chosen mode, stops a random run, and then
// shows the telegram text; the keyed symbols go to T2, the telegram lines to
// T1, and a clock counts the practice time.
//
// A run executes inside the click that started it, with events running in
// between, so j1 can be clicked again while a run or a telegram step is under
// way. Those clicks are ignored, except the one that stops a random run that
// has not been stopped yet: a stop is never undone, no run nests inside
// another, and every telegram line carries the text of its own run.
class Form7 : public FramelessWindow {
    Q_OBJECT
public:
    // What the window uses of the world; tests replace any of it.
    struct Environment {
        std::shared_ptr<vantrel::practice::KeyingOutput> output; // null: the sound engine
        vantrel::practice::RandomSource *random = nullptr; // null: the program's one source
        std::function<QTime()> timeOfDay; // null: the local time
        std::function<void()> pumpEvents; // null: run pending events
        std::function<void(int ms)> waitEvents; // null: wait in a nested event loop
        QString practiceFile; // empty: "发报.txt" beside the program
    };

    explicit Form7(vantrel::Notifier &notifier, QWidget *parent = nullptr);
    Form7(vantrel::Notifier &notifier, Environment environment, QWidget *parent = nullptr);
    ~Form7() override;

    // The three events of the window.
    void J1Click();
    void Timer1Tick();
    void Check1Click();

    const vantrel::practice::KeyingTimes &keyingTimes() const { return m_times; }
    QString telegramText() const { return m_telegramText; }
    qint16 showArmed() const { return m_showArmed; }

private:
    void build();
    void startRun();
    void TelegramStep();
    void setClock(int intervalMs);
    bool stopFlagRaised() const;
    void appendTo(TextBox *box, const QString &text);
    void pump();
    void silence();

    vantrel::Notifier &m_notifier;
    Environment m_env;

    vantrel::practice::KeyingTimes m_times;
    QString m_telegramText;
    qint16 m_showArmed = 0;

    // Which of j1's clicks is still under way.
    bool m_fileRun = false;
    bool m_randomRun = false;
    bool m_telegramStep = false;

    int m_telegramBoxHeightTwips = 1215;

    QRadioButton *m_slow = nullptr;
    QRadioButton *m_medium = nullptr;
    QRadioButton *m_fast = nullptr;
    QRadioButton *m_fileMode = nullptr;
    QRadioButton *m_randomMode = nullptr;
    TextBox *m_telegramBox = nullptr;
    TextBox *m_receiveBox = nullptr;
    QCheckBox *m_autoReceive = nullptr;
    QComboBox *m_frequency = nullptr;
    QLabel *m_clock = nullptr;
    JcButton *m_startButton = nullptr;
    QTimer *m_clockTimer = nullptr;
};

} // namespace vantrel::ui
