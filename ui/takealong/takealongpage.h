// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audioexport.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QThread;

namespace vantrel::ui {

class TrainingContext;
class TrainingSound;

// 随身听: a lesson written to a sound file to listen to away from the desk,
// each item in Morse and then, if wanted, spoken. The export runs on a
// thread of its own, so the window stays usable and the export can be
// cancelled half way.
class TakeAlongPage : public QWidget {
    Q_OBJECT
public:
    enum class Material { Koch = 0, Words, CallSigns, QCodes, Telegram, OwnText, TextFile };

    // `sound`: null for the window's own player.
    explicit TakeAlongPage(TrainingContext &context, QWidget *parent = nullptr,
                           TrainingSound *sound = nullptr);
    ~TakeAlongPage() override;

    void setMaterial(Material material);
    void setOutputPath(const QString &path);
    void setTextFile(const QString &path);
    bool isExporting() const;

    // The settings the export would use now.
    audioexport::ExportSettings exportSettings() const;
    // The text the export would key now (for a text file: empty; the file is
    // read as it is written out).
    QString materialText() const;

public slots:
    void exportNow();
    void cancelExport();
    void preview();

signals:
    // The export ended, with the file written or not.
    void exportFinished(audioexport::ExportStatus status);

private:
    void buildMaterialZone(QWidget *zone);
    void buildSettingsZone(QWidget *zone);
    void buildResultZone(QWidget *zone);
    void updateForMaterial();
    void updateSummary();
    void followSettings();
    void showProgress(qint64 done, qint64 total);
    void finishExport(audioexport::ExportStatus status, qint64 items, qint64 frames);
    QString defaultFileName() const;

    TrainingContext &m_context;
    TrainingSound *m_sound;

    QComboBox *m_material;
    QSpinBox *m_lesson;
    QSpinBox *m_count;
    QPlainTextEdit *m_ownText;
    QLineEdit *m_textFile;
    QPushButton *m_chooseTextFile;
    QCheckBox *m_telegraph;
    QLabel *m_summary;

    QComboBox *m_format;
    QDoubleSpinBox *m_characterWpm;
    QDoubleSpinBox *m_effectiveWpm;
    QSpinBox *m_frequency;
    QSpinBox *m_extraGap;
    QComboBox *m_speech;
    QSpinBox *m_answerPause;
    QLineEdit *m_output;
    QPushButton *m_chooseOutput;

    QPushButton *m_previewButton;
    QPushButton *m_exportButton;
    QPushButton *m_cancelButton;
    QProgressBar *m_progress;
    QLabel *m_status;

    QPointer<QThread> m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<std::atomic<bool>> m_progressQueued;
};

} // namespace vantrel::ui
