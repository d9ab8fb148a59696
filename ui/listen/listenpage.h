// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audiodecoder.h"
#include "capturesource.h"
#include "scoring.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFile;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QTextEdit;
class QTimer;

namespace vantrel::listening {
class ListenSession;
class PlayAlong;
class WavReader;
} // namespace vantrel::listening

namespace vantrel::sound {
class SoundEngine;
}

namespace vantrel::ui {

class TrainingContext;
class WaterfallView;

// 听码: Morse read from sound, a WAV file or live input (a microphone, or
// what another program plays, through an output's monitor). The sound is
// read in short slices on the window's thread, so the window answers
// between them; a file as fast as the slices allow, or played through the
// program's sound engine and read as it is heard; live input as it comes.
class ListenPage : public QWidget {
    Q_OBJECT
public:
    enum class Source { File = 0, Live };
    // How a file is read: as fast as it goes, or played while it is read.
    enum class FileMode { Fast = 0, Played };

    // `capture`: null for the system's sound input; `engine`: null for the
    // program's sound engine.
    explicit ListenPage(TrainingContext &context, QWidget *parent = nullptr,
                        std::unique_ptr<sound::CaptureSource> capture = nullptr,
                        sound::SoundEngine *engine = nullptr);
    ~ListenPage() override;

    void setSource(Source source);
    Source source() const;
    void setFileMode(FileMode mode);
    FileMode fileMode() const;
    bool isRunning() const;
    QString text() const;
    WaterfallView *waterfall() const { return m_waterfall; }

    // Starts reading a WAV file (also what a dropped file does).
    void openFile(const QString &path);
    // Writes the text read to a file; false (and the user told) on failure.
    bool saveTo(const QString &path);
    // Lists the capture devices afresh, keeping the chosen one if it is
    // still there.
    void refreshDevices();
    // Shows characters as read: a character the decoder was unsure of is
    // grey.
    void showCharacters(const std::vector<listening::HeardCharacter> &characters);

    // 听写对照: the learner copies by ear while the page reads; when the run
    // ends the two are scored, what was read taken as what was sent.
    void setDictation(bool on);
    // The score of the last run copied by ear; accuracy 1 and no alignment
    // before one.
    const training::CopyScore &dictationScore() const { return m_dictationScore; }

    // Below this a character is shown grey.
    static constexpr double kSureConfidence = 0.5;
    // The rate live input is taken at: the decoder reads 4-8 kHz, and the
    // waterfall shows up to 2 kHz.
    static constexpr int kLiveRate = 8000;
    // How often a played file is followed: the text moves with the sound.
    static constexpr int kPlayTickMs = 20;

public slots:
    void start();
    void stop();
    void chooseFile();
    void copyText();
    void clearText();
    void saveText();
    void pickPitch(double hz);

signals:
    // A file has been read to its end, or live input stopped.
    void finished();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildSourceZone(QWidget *zone);
    void buildResultZone(QWidget *zone);
    void scoreDictation();
    void updateForSource();
    void beginSession(double sampleRate, bool live);
    void readSlice();
    void followPlayback();
    void endFile();
    void drain();
    void endRun(const QString &status, bool problem = false);
    void fail(const QString &title, const QString &text);
    void setStatus(const QString &text, bool problem = false);
    void updateButtons();
    sound::SoundEngine &engine();

    TrainingContext &m_context;
    std::unique_ptr<sound::CaptureSource> m_capture;
    sound::SoundEngine *m_engine; // null: the program's, asked for only when a file is played
    QList<sound::CaptureDevice> m_devices;
    bool m_devicesListed = false;

    QComboBox *m_source;
    QComboBox *m_fileMode;
    QLabel *m_fileLabel;
    QPushButton *m_chooseFile;
    QLabel *m_deviceCaption;
    QComboBox *m_device;
    QPushButton *m_refresh;
    QPushButton *m_start;
    QPushButton *m_stop;

    WaterfallView *m_waterfall;
    QLabel *m_pitch;
    QLabel *m_speed;
    QLabel *m_strength;
    QTextEdit *m_text;
    QProgressBar *m_progress;
    QLabel *m_status;
    QPushButton *m_copy;
    QPushButton *m_clear;
    QPushButton *m_save;
    QCheckBox *m_dictation;
    QWidget *m_dictationBox;
    QPlainTextEdit *m_typed;
    QLabel *m_dictationAccuracy;
    QTextBrowser *m_dictationView;
    training::CopyScore m_dictationScore;
    int m_runStart = 0; // where this run's text begins in the text box

    QTimer *m_tick;
    QString m_filePath;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<listening::WavReader> m_reader;
    std::unique_ptr<listening::ListenSession> m_session;
    // After the reader and the session it reads them into: goes first.
    std::unique_ptr<listening::PlayAlong> m_play;
    std::vector<float> m_buffer;
    bool m_running = false;
    bool m_live = false;
};

} // namespace vantrel::ui
