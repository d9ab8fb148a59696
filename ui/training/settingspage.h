// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace vantrel::ui {

class JcButton;
class TrainingContext;
class TrainingSound;

// 设置: the one tone every page of the window keys with (pitch, volume, a
// short sample to listen to), the pause before an exercise sounds, the band
// conditions, and the language of the windows.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(TrainingContext &context, QWidget *parent = nullptr);

    // Plays a short sample with the current tone; the button stops it, and
    // a line beside it says it is playing.
    void listen();
    void stopListening();

signals:
    // The learner chose another text size for the window, in percent.
    void textScaleChanged(int percent);

private:
    void load();
    void store();

    TrainingContext &m_context;
    TrainingSound *m_sound;
    bool m_loading = false;
    QSpinBox *m_frequency;
    QSlider *m_volume;
    QLabel *m_volumeValue;
    QDoubleSpinBox *m_startDelay;
    QCheckBox *m_noise;
    QDoubleSpinBox *m_noiseSnr;
    QCheckBox *m_fading;
    QComboBox *m_textScale;
    QCheckBox *m_cueSounds;
    JcButton *m_listen;
    QLabel *m_listenStatus;
    QComboBox *m_language;
};

} // namespace vantrel::ui
