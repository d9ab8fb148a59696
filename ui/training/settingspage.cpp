// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/settingspage.h"

#include "kit/jcbutton.h"
#include "language.h"
#include "trainingcommon/accessibility.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingsound.h"
#include "trainingcommon/trainingstyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vantrel::ui {

// Builds the page for the shared sound settings, the interface language, the text size and the
// answer cues, and saves each change as it is made. The sound controls form one group: load()
// copies the context's settings into them, and a change to one of them makes store() write the
// whole group back. Both raise m_loading, so neither sets off the other through the signals it
// causes. Language, text size and cues bypass that pair and go straight to the context's store
// under their own keys. The controls are filled before their signals are connected, so opening the
// page writes nothing. The listen button plays a sample with the settings as stored, and a second
// press or the end of the sound resets it.
SettingsPage::SettingsPage(TrainingContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_sound(new TrainingSound(this))
{
    setObjectName(QStringLiteral("settingsPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 8, 14, 10);

    auto *tone = new QGroupBox(tr("声音（所有训练页共用）"), this);
    tone->setFont(chineseFont(10.5));
    auto *form = new QFormLayout(tone);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

    auto *pitchRow = new QHBoxLayout;
    m_frequency = new QSpinBox(tone);
    m_frequency->setObjectName(QStringLiteral("frequencyBox"));
    // The limits come from the settings type, so the box cannot offer a pitch outside the range
    // declared there.
    m_frequency->setRange(training::TrainingSettings::kMinFrequencyHz,
                          training::TrainingSettings::kMaxFrequencyHz);
    m_frequency->setSingleStep(10);
    m_frequency->setSuffix(QStringLiteral(" Hz"));
    pitchRow->addWidget(m_frequency);
    m_listen = createActionButton(tone, QStringLiteral("listenButton"), tr("试听"), QRect(0, 0, 80, 26), 11);
    // The layout replaces the rectangle given above, so its 80 by 26 is kept as a minimum to stop
    // the button shrinking.
    m_listen->setMinimumSize(m_listen->size());
    pitchRow->addWidget(m_listen);
    m_listenStatus = new QLabel(tone);
    m_listenStatus->setObjectName(QStringLiteral("listenStatus"));
    m_listenStatus->setStyleSheet(
        QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::MeadowDark).name()));
    pitchRow->addWidget(m_listenStatus);
    pitchRow->addStretch(1);
    form->addRow(tr("音调"), pitchRow);

    auto *volumeRow = new QHBoxLayout;
    m_volume = new QSlider(Qt::Horizontal, tone);
    m_volume->setObjectName(QStringLiteral("volumeSlider"));
    m_volume->setRange(0, 100);
    m_volume->setMinimumWidth(240);
    m_volumeValue = new QLabel(tone);
    m_volumeValue->setMinimumWidth(48);
    volumeRow->addWidget(m_volume);
    volumeRow->addWidget(m_volumeValue);
    volumeRow->addStretch(1);
    form->addRow(tr("音量"), volumeRow);

    m_startDelay = new QDoubleSpinBox(tone);
    m_startDelay->setObjectName(QStringLiteral("startDelayBox"));
    m_startDelay->setRange(0, 10);
    m_startDelay->setDecimals(1);
    m_startDelay->setSingleStep(0.5);
    m_startDelay->setSuffix(tr(" 秒"));
    form->addRow(tr("开始前等待"), m_startDelay);

    // Band conditions: what copying a real signal is like.
    auto *noiseRow = new QHBoxLayout;
    m_noise = new QCheckBox(tr("加噪声"), tone);
    m_noise->setObjectName(QStringLiteral("noiseCheck"));
    m_noiseSnr = new QDoubleSpinBox(tone);
    m_noiseSnr->setObjectName(QStringLiteral("noiseSnrBox"));
    // At -10 dB the noise in the stated band has ten times the signal's power; at 40 dB it has a
    // ten-thousandth of it.
    m_noiseSnr->setRange(-10, 40);
    // Whole decibels only: a stored 12.4 shows as 12, and the next change to any sound control
    // writes 12 back.
    m_noiseSnr->setDecimals(0);
    m_noiseSnr->setSingleStep(1);
    m_noiseSnr->setPrefix(tr("信噪比 "));
    m_noiseSnr->setSuffix(tr(" dB（500 Hz 带宽）"));
    m_fading = new QCheckBox(tr("信号衰落（QSB，约 10 秒一起伏）"), tone);
    m_fading->setObjectName(QStringLiteral("fadingCheck"));
    noiseRow->addWidget(m_noise);
    noiseRow->addWidget(m_noiseSnr);
    noiseRow->addSpacing(16);
    noiseRow->addWidget(m_fading);
    noiseRow->addStretch(1);
    form->addRow(tr("收信条件"), noiseRow);

    auto *note = new QLabel(tr("音调可在 300–1500 Hz 之间选择，常用 600 Hz "
                               "左右。每个点划的起止都有 5 毫秒的柔和过渡，不会发出咔嗒声。"),
                            tone);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Muted).name()));
    form->addRow(note);
    outer->addWidget(tone);

    auto *display = new QGroupBox(tr("界面"), this);
    display->setFont(chineseFont(10.5));
    auto *displayForm = new QFormLayout(display);
    displayForm->setHorizontalSpacing(12);
    displayForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    auto *languageRow = new QHBoxLayout;
    m_language = new QComboBox(display);
    m_language->setObjectName(QStringLiteral("languageBox"));
    m_language->addItem(tr("中文"), languageCode(Language::Chinese));
    m_language->addItem(QStringLiteral("English"), languageCode(Language::English));
    // The lookup goes by the language code kept as item data, so the order and wording of the
    // entries can change freely.
    m_language->setCurrentIndex(m_language->findData(languageCode(savedLanguage(m_context.store()))));
    languageRow->addWidget(m_language);
    // Every text is set as its window is built, so a new language shows
    // from the next start on; saying so spares the learner a puzzle.
    auto *languageNote = new QLabel(tr("重新启动 Vantrel 后生效"), display);
    languageNote->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Muted).name()));
    languageRow->addWidget(languageNote);
    languageRow->addStretch(1);
    displayForm->addRow(tr("界面语言"), languageRow);
    outer->addWidget(display);
    // For learners who cannot see the page well, or at all.
    auto *access = new QGroupBox(tr("辅助功能"), this);
    access->setFont(chineseFont(10.5));
    auto *accessForm = new QFormLayout(access);
    accessForm->setHorizontalSpacing(12);
    accessForm->setVerticalSpacing(10);
    accessForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_textScale = new QComboBox(access);
    m_textScale->setObjectName(QStringLiteral("textScaleBox"));
    // The percentage is kept as item data as well as text, because the lookup and the handler
    // below work with the number and not the translated label.
    for (int percent : {100, 125, 150, 200})
        m_textScale->addItem(tr("%1%").arg(percent), percent);
    nameControl(m_textScale, tr("文字大小"), tr("训练窗口所有文字的大小，立即生效"));
    accessForm->addRow(tr("文字大小"), m_textScale);
    m_cueSounds = new QCheckBox(tr("答对、答错时发出提示音"), access);
    m_cueSounds->setObjectName(QStringLiteral("cueSoundsCheck"));
    nameControl(m_cueSounds, tr("对错提示音"), tr("答对时一声短而高的音，答错时一声长而低的音"));
    accessForm->addRow(tr("提示音"), m_cueSounds);
    outer->addWidget(access);
    outer->addStretch(1);

    // findData() gives -1 for a size not in the list. A stored 110 therefore selects entry 0,
    // 100%, instead of leaving the box blank, and the stored value stays until the learner picks
    // another.
    m_textScale->setCurrentIndex(std::max(0, m_textScale->findData(textScalePercent(m_context.store()))));
    // With nothing stored yet, the cues are off.
    m_cueSounds->setChecked(m_context.store().value(cueSoundsKey(), false).toBool());
    connect(m_textScale, &QComboBox::currentIndexChanged, this, [this] {
        const int percent = m_textScale->currentData().toInt();
        // Stored before the signal goes out, so a directly connected slot that reads the store
        // finds the new size.
        m_context.store().setValue(textScaleKey(), percent);
        emit textScaleChanged(percent);
    });
    connect(m_cueSounds, &QCheckBox::toggled, this,
            [this](bool on) { m_context.store().setValue(cueSoundsKey(), on); });

    load();
    // Follows changes made elsewhere. While store() is handing over this page's own change the
    // reload is skipped, as the controls already show it.
    connect(&m_context, &TrainingContext::settingsChanged, this, [this] {
        if (!m_loading)
            load();
    });
    connect(m_frequency, &QSpinBox::valueChanged, this, &SettingsPage::store);
    connect(m_volume, &QSlider::valueChanged, this, &SettingsPage::store);
    connect(m_startDelay, &QDoubleSpinBox::valueChanged, this, &SettingsPage::store);
    connect(m_noise, &QCheckBox::toggled, this, &SettingsPage::store);
    connect(m_noiseSnr, &QDoubleSpinBox::valueChanged, this, &SettingsPage::store);
    connect(m_fading, &QCheckBox::toggled, this, &SettingsPage::store);
    connect(m_listen, &JcButton::clicked, this,
            [this] { m_sound->isPlaying() ? stopListening() : listen(); });
    // A sample that ends by itself takes the same path as a press on stop, so the button text and
    // status are reset either way.
    connect(m_sound, &TrainingSound::finished, this, &SettingsPage::stopListening);
    connect(m_language, &QComboBox::currentIndexChanged, this, [this] {
        // A code that names no known language saves nothing.
        if (const auto language = languageFromCode(m_language->currentData().toString()))
            saveLanguage(m_context.store(), *language);
    });
}

void SettingsPage::load()
{
    const training::TrainingSettings &s = m_context.settings();
    // Each setter below may emit a change signal. If pitch and volume go from 600 Hz and 80% to
    // 700 Hz and 50%, setting the pitch would otherwise make store() save 700 Hz with the old 80%.
    m_loading = true;
    m_frequency->setValue(s.frequencyHz);
    // Rounded because a product such as 28.9999 must show as 29, where plain truncation would give
    // 28.
    m_volume->setValue(qRound(s.volume * 100));
    // Set here too, since store(), which otherwise updates this text, returns early during a load.
    m_volumeValue->setText(QStringLiteral("%1%").arg(m_volume->value()));
    m_startDelay->setValue(s.startDelaySeconds);
    m_noise->setChecked(s.noise);
    m_noiseSnr->setValue(s.noiseSnrDb);
    m_noiseSnr->setEnabled(s.noise);
    m_fading->setChecked(s.fading);
    m_loading = false;
}

void SettingsPage::store()
{
    if (m_loading)
        return;
    // Starts from a copy of the current settings, so fields without a control here, such as
    // characterWpm, keep their values.
    training::TrainingSettings s = m_context.settings();
    s.frequencyHz = m_frequency->value();
    s.volume = m_volume->value() / 100.0;
    s.startDelaySeconds = m_startDelay->value();
    s.noise = m_noise->isChecked();
    // Read even when noise is off: the disabled box keeps its number, so the ratio is still there
    // when noise is turned on again.
    s.noiseSnrDb = m_noiseSnr->value();
    s.fading = m_fading->isChecked();
    m_noiseSnr->setEnabled(s.noise);
    m_volumeValue->setText(QStringLiteral("%1%").arg(m_volume->value()));
    // If setSettings() announces the change before it returns, this keeps load() from resetting
    // the controls in the middle of an edit.
    m_loading = true;
    m_context.setSettings(s);
    m_loading = false;
}

// Needs no values from the controls, because store() has already passed each edit to the context.
// A change made during playback does not restart the sample; it is heard at the next press.
void SettingsPage::listen()
{
    const training::TrainingSettings &s = m_context.settings();
    // Both speeds are the character speed, so no separate spacing speed stretches the sample.
    const morse::KeyingPlan plan =
        morse::planTokens(morse::tokenize(QStringLiteral("vvv")), {s.characterWpm, s.characterWpm});
    m_sound->play(plan, trainingTone(s), 0);
    m_listen->setText(tr("停止"));
    m_listenStatus->setText(tr("♪ 正在播放 vvv…"));
}

// Also runs after the sound has finished by itself, so stop() is then called with nothing left to
// play.
void SettingsPage::stopListening()
{
    m_sound->stop();
    m_listen->setText(tr("试听"));
    m_listenStatus->clear();
}

} // namespace vantrel::ui
