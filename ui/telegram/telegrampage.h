// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "codecards.h"
#include "codetable.h"
#include "commonness.h"
#include "drillprogress.h"
#include "drillscore.h"
#include "telegram.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTextBrowser;

namespace vantrel {
class Notifier;
}

namespace vantrel::ui {

class DrillSound;

// 电码报: Chinese text keyed as telegram groups; the learner copies the
// digits by ear (抄码), then translates them back into characters (译电),
// and sees both scores and the characters missed.
class TelegramPage : public QWidget {
    Q_OBJECT
public:
    enum class Material { Sentences = 0, CommonCharacters = 1, OwnText = 2 };
    enum class Stage { Ready, Copying, Translating, Scored };

    // The sound and the notifier must outlive the page.
    TelegramPage(DrillSound &sound, Notifier &notifier, QWidget *parent = nullptr);

    // The speeds the drill starts with (the learner may change them here).
    void setSpeed(const morse::Speed &speed);
    morse::Speed speed() const;
    void setRandomSeed(quint32 seed) { m_random.seed(seed); }

    Stage stage() const { return m_stage; }
    const QList<telegram::TelegramGroup> &groups() const { return m_groups; }

public slots:
    // Enter: keys new material. Esc: stops the sound.
    void start();
    void stop();
    // From copying to translating.
    void finishCopy();
    void submitTranslation();

signals:
    // Emitted before the scores are shown, so that they are kept first.
    void drillScored(const telegram::DrillResult &result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildSettings();
    QWidget *buildWorkArea();
    QWidget *buildResults();
    void updateSummary();
    void updateControls();
    void updateHeard();
    void soundFinished();
    QString drawMaterial();
    // The characters left out of the telegram, for the result zone.
    QString skippedNote() const;
    telegram::TelegramKeying keying() const;
    void showResults(const telegram::CopyScore &copy, const telegram::TranslationScore &translation);

    DrillSound &m_sound;
    Notifier &m_notifier;
    telegram::CodeTable m_table;
    telegram::Commonness m_commonness;
    QRandomGenerator m_random;

    Stage m_stage = Stage::Ready;
    QList<telegram::TelegramGroup> m_groups;
    morse::KeyingPlan m_plan;
    QDateTime m_startedAt;
    bool m_playing = false;
    QTimer m_heardTimer;

    QComboBox *m_material = nullptr;
    QSpinBox *m_count = nullptr;
    QLabel *m_countUnit = nullptr;
    QComboBox *m_deck = nullptr;
    QPlainTextEdit *m_ownText = nullptr;
    QComboBox *m_digits = nullptr;
    QSpinBox *m_groupGap = nullptr;
    QSpinBox *m_characterWpm = nullptr;
    QSpinBox *m_effectiveWpm = nullptr;
    QLabel *m_summary = nullptr;

    QLabel *m_stageHint = nullptr;
    QLabel *m_heard = nullptr;
    QPlainTextEdit *m_copy = nullptr;
    QPlainTextEdit *m_translation = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_toTranslationButton = nullptr;
    QPushButton *m_submitButton = nullptr;

    QLabel *m_copyScore = nullptr;
    QLabel *m_translationScore = nullptr;
    QLabel *m_missed = nullptr;
    QTextBrowser *m_comparison = nullptr;
};

// The aligned comparison of a scored drill as rich text: per keyed group the
// code sent, the digits copied, the character and its translation, errors
// coloured; ten groups to a block.
QString telegramComparisonHtml(const QList<telegram::TelegramGroup> &groups, const QString &copied,
                               const QString &translated);

} // namespace vantrel::ui
