// SPDX-License-Identifier: GPL-3.0-or-later
#include "takealong/takealongpage.h"

#include "drill.h"
#include "kit/textbox.h"
#include "koch.h"
#include "material.h"
#include "tonegenerator.h"
#include "trainingcommon/accessibility.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingsound.h"
#include "trainingcommon/trainingstyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {

// Turns practice material into an audio file, and plays a short preview of it. Three zones hold
// the material, the sound settings and the buttons; materialText() and exportSettings() read them
// into plain values for preview() and exportNow(). An export runs on its own thread, which works
// on copies and reaches the window through queued calls to showProgress() and finishExport(). Two
// atomic flags are shared with that thread: one asks it to cancel, the other marks a progress call
// still waiting. While m_worker is set, no second export can start.
constexpr int kPreviewItems = 5;
constexpr int kDefaultCount = 50;
// Texts typed into the page are short; a long one belongs in a file, which
// is read as it is written out.
constexpr int kProgressSteps = 1000;

// Messages of the export thread, shown by the window once it is done: a
// message box may only open on the window's own thread.
class CollectingNotifier : public Notifier {
public:
    // One notify() call, kept until the export is over; the posted result carries a copy of the
    // list to the window.
    struct Message {
        MessageIcon icon;
        QString title;
        QString text;
    };
    void notify(MessageIcon icon, const QString &title, const QString &text) override
    {
        messages.append(Message{icon, title, text});
    }
    QList<Message> messages;
};

// The same label serves the material list, the summary and the suggested file name, so a change
// here shows in all three. The translation context is spelled out because a free function has no
// tr() of its own.
QString materialLabel(TakeAlongPage::Material m)
{
    switch (m) {
    case TakeAlongPage::Material::Koch:
        return QCoreApplication::translate("vantrel::ui::TakeAlongPage", "Koch 课程");
    case TakeAlongPage::Material::Words:
        return QCoreApplication::translate("vantrel::ui::TakeAlongPage", "常用英文单词");
    case TakeAlongPage::Material::CallSigns:
        return QCoreApplication::translate("vantrel::ui::TakeAlongPage", "呼号");
    case TakeAlongPage::Material::QCodes:
        return QCoreApplication::translate("vantrel::ui::TakeAlongPage", "Q 简语和缩语");
    case TakeAlongPage::Material::Telegram:
        return QCoreApplication::translate("vantrel::ui::TakeAlongPage", "电码报（中文句子）");
    case TakeAlongPage::Material::OwnText:
        return QCoreApplication::translate("vantrel::ui::TakeAlongPage", "自己的文字");
    case TakeAlongPage::Material::TextFile:
        return QCoreApplication::translate("vantrel::ui::TakeAlongPage", "文本文件");
    }
    // Reached only by a value that matches none of the cases above.
    return {};
}

QPushButton *actionButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setFont(chineseFont(10.5));
    b->setMinimumHeight(30);
    return b;
}

} // namespace

// Without a sound passed in, the page makes one as its own child, so Qt deletes it with the page.
// The two flags are shared pointers because the export thread holds copies of them.
TakeAlongPage::TakeAlongPage(TrainingContext &context, QWidget *parent, TrainingSound *sound)
    : QWidget(parent), m_context(context), m_sound(sound ? sound : new TrainingSound(this)),
      m_cancel(std::make_shared<std::atomic<bool>>(false)),
      m_progressQueued(std::make_shared<std::atomic<bool>>(false))
{
    setObjectName(QStringLiteral("takeAlongPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(10);

    auto *heading = new QLabel(tr("随身听：把练习做成音频文件，路上也能听"), this);
    heading->setFont(chineseFont(13, true));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Ink).name()));
    layout->addWidget(heading);

    auto *materialZone = new QWidget(this);
    auto *settingsZone = new QWidget(this);
    auto *resultZone = new QWidget(this);
    buildMaterialZone(materialZone);
    buildSettingsZone(settingsZone);
    buildResultZone(resultZone);
    layout->addWidget(materialZone);
    layout->addWidget(settingsZone);
    layout->addWidget(resultZone);
    layout->addStretch(1);
    // Focus given to the page lands on the export button, which exists only once the result zone
    // is built.
    setFocusProxy(m_exportButton);

    // The settings go in before updateForMaterial(), because the suggested file name contains the
    // lesson number.
    followSettings();
    connect(&m_context, &TrainingContext::settingsChanged, this, &TakeAlongPage::followSettings);
    updateForMaterial();
}

TakeAlongPage::~TakeAlongPage()
{
    // The thread writes into a file the page named and reports to the page:
    // it ends (and removes its unfinished file) before the page goes.
    if (m_worker) {
        // The wait blocks the window until the export notices the flag at its next progress
        // report. A result already posted to the page is dropped by Qt together with the page.
        m_cancel->store(true);
        m_worker->wait();
    }
}

// Makes the inputs for all materials at once; updateForMaterial() then shows those that fit the
// chosen one. Hidden inputs keep their contents, so switching back loses nothing.
void TakeAlongPage::buildMaterialZone(QWidget *zone)
{
    QGridLayout *grid = zoneGrid(zone);

    m_material = new QComboBox(zone);
    m_material->setObjectName(QStringLiteral("takeAlongMaterial"));
    // The loop counts through the enumerators, so they must be consecutive, with Koch first and
    // TextFile last. The number is stored as the item's data, and the other methods read that, not
    // the position in the list.
    for (int m = int(Material::Koch); m <= int(Material::TextFile); ++m)
        m_material->addItem(materialLabel(Material(m)), m);
    m_lesson = new QSpinBox(zone);
    m_lesson->setObjectName(QStringLiteral("takeAlongLesson"));
    m_lesson->setRange(1, training::lastKochLesson());
    m_lesson->setPrefix(tr("第 "));
    m_lesson->setSuffix(tr(" 课"));
    m_count = new QSpinBox(zone);
    m_count->setObjectName(QStringLiteral("takeAlongCount"));
    m_count->setRange(1, 2000);
    m_count->setValue(kDefaultCount);
    m_count->setSuffix(tr(" 组"));

    grid->addWidget(caption(tr("材料"), zone), 0, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(m_material);
    row->addWidget(m_lesson);
    row->addWidget(m_count);
    m_telegraph = new QCheckBox(tr("汉字按电码报拍发（四码一组）"), zone);
    m_telegraph->setObjectName(QStringLiteral("takeAlongTelegraph"));
    m_telegraph->setFont(chineseFont(10.5));
    row->addWidget(m_telegraph);
    row->addStretch(1);
    grid->addLayout(row, 0, 1);

    // Like every multi-line box of the program: safe to paste an empty clipboard into.
    m_ownText = new PasteSafeTextEdit(zone);
    m_ownText->setObjectName(QStringLiteral("takeAlongText"));
    m_ownText->setFont(copyFont(15));
    m_ownText->setPlaceholderText(tr("在这里输入或粘贴要练习的文字"));
    m_ownText->setFixedHeight(70);
    grid->addWidget(m_ownText, 1, 1);

    auto *fileRow = new QHBoxLayout;
    m_textFile = new QLineEdit(zone);
    m_textFile->setObjectName(QStringLiteral("takeAlongTextFile"));
    m_textFile->setPlaceholderText(tr("UTF-8 文本文件，多长都可以"));
    m_chooseTextFile = actionButton(QStringLiteral("takeAlongChooseTextFile"), tr("选择文件…"), zone);
    fileRow->addWidget(m_textFile, 1);
    fileRow->addWidget(m_chooseTextFile);
    grid->addLayout(fileRow, 2, 1);

    m_summary = new QLabel(zone);
    m_summary->setObjectName(QStringLiteral("takeAlongSummary"));
    m_summary->setFont(chineseFont(10.5));
    m_summary->setWordWrap(true);
    m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Ink).name()));
    grid->addWidget(m_summary, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    // Connected after the list is filled: adding the first item changes the current index, and
    // updateForMaterial() uses the format and output fields, which buildSettingsZone() has yet to
    // make.
    connect(m_material, &QComboBox::currentIndexChanged, this, &TakeAlongPage::updateForMaterial);
    connect(m_lesson, &QSpinBox::valueChanged, this, &TakeAlongPage::updateSummary);
    connect(m_count, &QSpinBox::valueChanged, this, &TakeAlongPage::updateSummary);
    connect(m_ownText, &QPlainTextEdit::textChanged, this, &TakeAlongPage::updateSummary);
    connect(m_textFile, &QLineEdit::textChanged, this, &TakeAlongPage::updateSummary);
    connect(m_telegraph, &QCheckBox::toggled, this, &TakeAlongPage::updateSummary);
    connect(m_chooseTextFile, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("选择文本文件"), QString(),
                                                          tr("文本文件 (*.txt);;所有文件 (*)"));
        // A cancelled dialog returns an empty path, which leaves the earlier choice in place.
        if (!path.isEmpty())
            setTextFile(path);
    });
}

// Makes the fields that exportSettings() reads. The speeds and the tone get their values later
// from followSettings(); the extra gap, the speech, the pause and the format start with the values
// given here and do not follow the program's settings.
void TakeAlongPage::buildSettingsZone(QWidget *zone)
{
    QGridLayout *grid = zoneGrid(zone);

    m_format = new QComboBox(zone);
    m_format->setObjectName(QStringLiteral("takeAlongFormat"));
    m_format->addItem(QStringLiteral("MP3"), int(audioexport::AudioFormat::Mp3));
    m_format->addItem(QStringLiteral("OGG Vorbis"), int(audioexport::AudioFormat::Ogg));
    m_format->addItem(tr("WAV（不压缩）"), int(audioexport::AudioFormat::Wav));

    m_characterWpm = new QDoubleSpinBox(zone);
    m_characterWpm->setObjectName(QStringLiteral("takeAlongCharacterWpm"));
    m_characterWpm->setRange(morse::kMinCharacterWpm, morse::kMaxCharacterWpm);
    m_characterWpm->setDecimals(0);
    m_characterWpm->setSuffix(QStringLiteral(" WPM"));
    m_effectiveWpm = new QDoubleSpinBox(zone);
    m_effectiveWpm->setObjectName(QStringLiteral("takeAlongEffectiveWpm"));
    // Both speeds share one upper limit, so the effective speed can be set above the character
    // speed. It is capped where it is used: 18 effective with 12 for the characters counts as 12.
    m_effectiveWpm->setRange(morse::kMinEffectiveWpm, morse::kMaxCharacterWpm);
    m_effectiveWpm->setDecimals(0);
    m_effectiveWpm->setSuffix(QStringLiteral(" WPM"));
    m_frequency = new QSpinBox(zone);
    m_frequency->setObjectName(QStringLiteral("takeAlongFrequency"));
    m_frequency->setRange(300, 1200);
    m_frequency->setSuffix(QStringLiteral(" Hz"));
    m_extraGap = new QSpinBox(zone);
    m_extraGap->setObjectName(QStringLiteral("takeAlongExtraGap"));
    m_extraGap->setRange(0, 10000);
    m_extraGap->setSingleStep(100);
    m_extraGap->setSuffix(tr(" 毫秒"));

    m_speech = new QComboBox(zone);
    m_speech->setObjectName(QStringLiteral("takeAlongSpeech"));
    m_speech->addItem(tr("普通话朗读（汉字、数字用普通话，字母用英语）"),
                      int(audioexport::SpokenAnswer::Mandarin));
    m_speech->addItem(tr("英语朗读"), int(audioexport::SpokenAnswer::English));
    m_speech->addItem(tr("不朗读"), int(audioexport::SpokenAnswer::None));
    m_answerPause = new QSpinBox(zone);
    m_answerPause->setObjectName(QStringLiteral("takeAlongAnswerPause"));
    m_answerPause->setRange(0, 10000);
    m_answerPause->setSingleStep(250);
    m_answerPause->setValue(1000);
    m_answerPause->setSuffix(tr(" 毫秒"));

    for (QAbstractSpinBox *box : std::initializer_list<QAbstractSpinBox *>{
             m_characterWpm, m_effectiveWpm, m_frequency, m_extraGap, m_answerPause})
        box->setMinimumWidth(130);

    m_output = new QLineEdit(zone);
    m_output->setObjectName(QStringLiteral("takeAlongOutput"));
    m_chooseOutput = actionButton(QStringLiteral("takeAlongChooseOutput"), tr("另存为…"), zone);

    int r = 0;
    grid->addWidget(caption(tr("字符速度"), zone), r, 0);
    grid->addWidget(m_characterWpm, r, 1);
    grid->addWidget(caption(tr("有效速度"), zone), r, 2);
    // The r++ sits on the last widget of a row; anything added after it lands in the next row.
    grid->addWidget(m_effectiveWpm, r++, 3);
    grid->addWidget(caption(tr("音调"), zone), r, 0);
    grid->addWidget(m_frequency, r, 1);
    grid->addWidget(caption(tr("每组之后多停"), zone), r, 2);
    grid->addWidget(m_extraGap, r++, 3);
    grid->addWidget(caption(tr("朗读答案"), zone), r, 0);
    grid->addWidget(m_speech, r, 1);
    m_speech->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(caption(tr("朗读前停顿"), zone), r, 2);
    grid->addWidget(m_answerPause, r++, 3);
    grid->addWidget(caption(tr("格式"), zone), r, 0);
    grid->addWidget(m_format, r++, 1, 1, 3);
    grid->addWidget(caption(tr("保存到"), zone), r, 0);
    auto *outRow = new QHBoxLayout;
    outRow->addWidget(m_output, 1);
    outRow->addWidget(m_chooseOutput);
    // The path spans the stretching column too, so a long one gets the spare width that the other
    // boxes leave.
    grid->addLayout(outRow, r++, 1, 1, 4);
    // The boxes keep a size that fits their values; the room is left on the right.
    grid->setColumnStretch(4, 1);
    // The format is made first but shown below the speeds.
    tabInLayoutOrder(grid);

    for (QDoubleSpinBox *box : {m_characterWpm, m_effectiveWpm})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TakeAlongPage::updateSummary);
    connect(m_speech, &QComboBox::currentIndexChanged, this, &TakeAlongPage::updateSummary);
    // The pause matters only before a spoken answer. It starts enabled because the first entry,
    // Mandarin, is already current when this is connected.
    connect(m_speech, &QComboBox::currentIndexChanged, this, [this] {
        m_answerPause->setEnabled(m_speech->currentData().toInt() != int(audioexport::SpokenAnswer::None));
    });
    // The file's name follows the format, so the player recognises it.
    connect(m_format, &QComboBox::currentIndexChanged, this, [this] {
        const QString path = m_output->text();
        // An empty field stays empty; otherwise it would turn into a name made of the extension
        // alone.
        if (path.isEmpty())
            return;
        const QFileInfo info(path);
        const QString ext =
            audioexport::formatName(audioexport::AudioFormat(m_format->currentData().toInt()));
        // The folder is kept and just the last suffix is replaced, so dots inside the name
        // survive: lesson.3.wav keeps lesson.3 and gets the new ending.
        m_output->setText(info.dir().filePath(info.completeBaseName() + u'.' + ext));
    });
    connect(m_chooseOutput, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, tr("保存音频文件"), m_output->text(),
                                                          tr("音频文件 (*.mp3 *.ogg *.wav)"));
        if (path.isEmpty())
            return;
        // An ending that names a known format also selects it in the list; with another ending the
        // list stays as it is. The blocker keeps the format handler from rewriting the old path
        // just before the new one is set.
        if (const auto format = audioexport::formatFromPath(path)) {
            const QSignalBlocker block(m_format);
            m_format->setCurrentIndex(m_format->findData(int(*format)));
        }
        setOutputPath(path);
    });
}

void TakeAlongPage::buildResultZone(QWidget *zone)
{
    auto *layout = new QVBoxLayout(zone);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    m_previewButton = actionButton(QStringLiteral("takeAlongPreview"), tr("试听"), zone);
    m_exportButton = actionButton(QStringLiteral("takeAlongExport"), tr("导出音频"), zone);
    m_cancelButton = actionButton(QStringLiteral("takeAlongCancel"), tr("取消"), zone);
    // Cancel works opposite to the other two buttons: exportNow() enables it and disables them,
    // and finishExport() turns that round again.
    m_cancelButton->setEnabled(false);
    buttons->addWidget(m_previewButton);
    buttons->addStretch(1);
    buttons->addWidget(m_exportButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    m_progress = new QProgressBar(zone);
    m_progress->setObjectName(QStringLiteral("takeAlongProgress"));
    // The bar has a fixed scale because the export counts in 64-bit numbers, which may not fit the
    // bar's int; showProgress() converts.
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    m_status = new QLabel(zone);
    m_status->setObjectName(QStringLiteral("takeAlongStatus"));
    m_status->setFont(chineseFont(10.5));
    m_status->setWordWrap(true);
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Muted).name()));
    layout->addWidget(m_status);

    connect(m_previewButton, &QPushButton::clicked, this, &TakeAlongPage::preview);
    connect(m_exportButton, &QPushButton::clicked, this, &TakeAlongPage::exportNow);
    connect(m_cancelButton, &QPushButton::clicked, this, &TakeAlongPage::cancelExport);
}

// Takes over the program's values at the start and after each settings change, replacing what was
// set on this page; the page does not write its own values back. The speed boxes have no decimals,
// so 12.4 becomes 12 here and in the export. The summary is refreshed explicitly because setting
// an unchanged value emits no signal.
void TakeAlongPage::followSettings()
{
    const training::TrainingSettings &s = m_context.settings();
    m_characterWpm->setValue(s.characterWpm);
    m_effectiveWpm->setValue(s.effectiveWpm);
    m_frequency->setValue(s.frequencyHz);
    m_lesson->setValue(s.lesson);
    updateSummary();
}

// Goes through the list, so its change signal runs updateForMaterial() just as a choice by hand
// does. Setting the current material again emits nothing.
void TakeAlongPage::setMaterial(Material material)
{
    m_material->setCurrentIndex(m_material->findData(int(material)));
}

void TakeAlongPage::setOutputPath(const QString &path)
{
    m_output->setText(path);
}

void TakeAlongPage::setTextFile(const QString &path)
{
    m_textFile->setText(path);
}

// True from exportNow() until finishExport() has run on the window's thread, so also while a
// cancelled export is still winding down.
bool TakeAlongPage::isExporting() const
{
    return m_worker != nullptr;
}

// Shows the inputs that fit the chosen material. The count's suffix, which is its unit, must be
// set before updateSummary() runs, because the summary copies it from the box.
void TakeAlongPage::updateForMaterial()
{
    const auto m = Material(m_material->currentData().toInt());
    m_lesson->setVisible(m == Material::Koch);
    m_count->setVisible(m != Material::OwnText && m != Material::TextFile);
    m_count->setSuffix(m == Material::Telegram ? tr(" 句") : m == Material::Koch ? tr(" 组") : tr(" 个"));
    m_ownText->setVisible(m == Material::OwnText);
    m_textFile->setVisible(m == Material::TextFile);
    m_chooseTextFile->setVisible(m == Material::TextFile);
    m_telegraph->setVisible(m == Material::OwnText || m == Material::TextFile);
    if (m_output->text().isEmpty() || m_output->property("suggested").toBool()) {
        m_output->setText(defaultFileName());
        m_output->setProperty("suggested", true);
    }
    updateSummary();
}

QString TakeAlongPage::defaultFileName() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // The music folder may be unknown or not exist yet; the home folder is then suggested instead
    // of a path that leads nowhere.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const auto m = Material(m_material->currentData().toInt());
    const QString name =
        m == Material::Koch ? tr("随身听-第%1课").arg(m_lesson->value()) : tr("随身听-") + materialLabel(m);
    const QString ext = audioexport::formatName(audioexport::AudioFormat(m_format->currentData().toInt()));
    return QDir(folder).filePath(name + u'.' + ext);
}

// Describes the export from the fields alone and draws no material, since it runs on each
// keystroke in the text fields.
void TakeAlongPage::updateSummary()
{
    const auto m = Material(m_material->currentData().toInt());
    QString what;
    switch (m) {
    case Material::Koch:
        what = tr("第 %1 课：%2 · %3 组")
                   .arg(m_lesson->value())
                   .arg(training::kochLesson(m_lesson->value()).join(u' ').toUpper())
                   .arg(m_count->value());
        break;
    case Material::OwnText: what = tr("自己的文字，%1 个字符").arg(m_ownText->toPlainText().size()); break;
    case Material::TextFile:
        // The size is rounded up to whole KB: 1 byte gives 1, 2048 bytes give 2. A path to a
        // missing file gives 0, the size QFileInfo reports for it.
        what = m_textFile->text().isEmpty() ? tr("还没有选择文本文件")
                                            : tr("文本文件 %1（%2 KB）")
                                                  .arg(QFileInfo(m_textFile->text()).fileName())
                                                  .arg((QFileInfo(m_textFile->text()).size() + 1023) / 1024);
        break;
    default:
        what = QStringLiteral("%1 · %2%3")
                   .arg(materialLabel(m))
                   .arg(m_count->value())
                   .arg(m_count->suffix().trimmed());
        break;
    }
    const double c = m_characterWpm->value();
    // The same cap as in exportSettings(), so the summary names the speed the export is given.
    const double s = std::min(m_effectiveWpm->value(), c);
    QString speech;
    switch (audioexport::SpokenAnswer(m_speech->currentData().toInt())) {
    case audioexport::SpokenAnswer::Mandarin: speech = tr("每组之后用普通话读出答案"); break;
    case audioexport::SpokenAnswer::English: speech = tr("每组之后用英语读出答案"); break;
    case audioexport::SpokenAnswer::None: speech = tr("不读答案"); break;
    }
    // One arg() call with four texts fills the places in a single pass, so a % sign inside the
    // material's description is not taken for another place.
    m_summary->setText(
        tr("%1 · 字符速度 %2 · 有效速度 %3 · %4").arg(what, speedText(c), speedText(s), speech));
}

// Both preview() and exportNow() take their settings from here, so the two cannot drift apart. The
// result is a plain copy that the export thread can use without touching a widget.
audioexport::ExportSettings TakeAlongPage::exportSettings() const
{
    audioexport::ExportSettings s;
    const auto m = Material(m_material->currentData().toInt());
    s.format = audioexport::AudioFormat(m_format->currentData().toInt());
    s.speed.characterWpm = m_characterWpm->value();
    s.speed.effectiveWpm = std::min(m_effectiveWpm->value(), s.speed.characterWpm);
    s.frequencyHz = m_frequency->value();
    s.extraGapMs = m_extraGap->value();
    s.answer = audioexport::SpokenAnswer(m_speech->currentData().toInt());
    s.answerPauseMs = m_answerPause->value();
    // Telegram material always goes out as code groups. For own text and files the checkbox
    // decides; the material is tested as well, because a tick stays in the box while it is hidden
    // for other materials.
    s.telegraph = m == Material::Telegram
        || ((m == Material::OwnText || m == Material::TextFile) && m_telegraph->isChecked());
    // Code groups and call signs are read letter by letter; words as words.
    s.spell = m == Material::Koch || m == Material::CallSigns || m == Material::QCodes;
    return s;
}

// Draws a new seed on each call, so a preview and the export after it get their random material
// separately. For a text file it returns nothing: preview() and exportNow() open the file
// themselves.
QString TakeAlongPage::materialText() const
{
    const auto m = Material(m_material->currentData().toInt());
    training::DrillRequest request;
    request.groups = m_count->value();
    request.seed = QRandomGenerator::global()->generate64();
    switch (m) {
    case Material::Koch:
        request.material = training::Material::Koch;
        request.signs = training::kochLesson(m_lesson->value());
        request.newest = training::kochNewest(m_lesson->value());
        return training::drillText(request);
    case Material::Words: request.material = training::Material::Words; return training::drillText(request);
    case Material::CallSigns:
        request.material = training::Material::CallSigns;
        return training::drillText(request);
    case Material::QCodes: request.material = training::Material::QCodes; return training::drillText(request);
    case Material::Telegram: {
        // QRandomGenerator takes a 32-bit seed here, so the lower half of the 64-bit one is used.
        QRandomGenerator random(quint32(request.seed));
        return telegram::randomSentences(m_count->value(), random);
    }
    case Material::OwnText: return m_ownText->toPlainText();
    case Material::TextFile: return {};
    }
    return {};
}

void TakeAlongPage::preview()
{
    QString text;
    if (Material(m_material->currentData().toInt()) == Material::TextFile) {
        // At most 4096 bytes are read, so even a huge file does not hold up the window. A file
        // that cannot be opened leaves the text empty.
        QFile file(m_textFile->text());
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.read(4096));
    } else {
        text = materialText();
    }
    const audioexport::ExportSettings settings = exportSettings();
    const morse::KeyingPlan plan = audioexport::previewPlan(text, settings, kPreviewItems);
    if (plan.tones.empty()) {
        m_status->setText(tr("没有可以试听的字符。"));
        return;
    }
    // The tone follows the program's settings except for the frequency, which comes from this page
    // as it does in the export.
    TrainingTone tone = trainingTone(m_context.settings());
    tone.frequencyHz = settings.frequencyHz;
    m_sound->play(plan, tone, 0);
    m_status->setText(tr("试听前 %1 组（只有电码，不含朗读）。").arg(kPreviewItems));
}

// Reads the fields on the window's thread and hands copies to a new thread, so later edits do not
// change the export in progress.
void TakeAlongPage::exportNow()
{
    // One export at a time: m_worker holds a single thread, and the flags and the bar are used
    // again by each run.
    if (m_worker)
        return;
    const auto m = Material(m_material->currentData().toInt());
    const QString path = m_output->text().trimmed();
    const QString textFile = m_textFile->text();
    // isFile() is false for an empty path, a missing file and a folder alike.
    if (m == Material::TextFile && !QFileInfo(textFile).isFile()) {
        m_context.notifier().notify(MessageIcon::Warning, tr("导出音频"), tr("请先选择一个文本文件。"));
        return;
    }
    // A text file may be very long, so it is not loaded here; the thread opens it and passes the
    // open file on.
    const QString text = m == Material::TextFile ? QString() : materialText();
    const audioexport::ExportSettings settings = exportSettings();
    m_sound->stop();
    // Cleared before the thread starts: a flag left over from a cancelled run would stop the new
    // one at its first progress report.
    m_cancel->store(false);
    m_progressQueued->store(false);
    m_progress->setValue(0);
    m_status->setText(tr("正在导出到 %1 …").arg(QDir::toNativeSeparators(path)));
    m_exportButton->setEnabled(false);
    m_previewButton->setEnabled(false);
    m_cancelButton->setEnabled(true);

    // Local copies let the thread's function capture the flags themselves instead of reaching them
    // through the page.
    const auto cancel = m_cancel;
    const auto queued = m_progressQueued;
    // Turns null when the page is destroyed, which the posted functions check before they touch
    // it.
    QPointer<TakeAlongPage> page(this);
    m_worker = QThread::create([=] {
        CollectingNotifier notifier;
        // Progress is posted to the window at most once until it has been
        // shown, so a fast export does not flood the event queue.
        const auto progress = [&](qint64 done, qint64 total) {
            // exchange() sets the flag and returns its old value in one step. The first report
            // finds false and is posted; later ones find true and are skipped until showProgress()
            // clears the flag. Skipped numbers are not kept, as the next posted report carries
            // newer ones.
            if (!queued->exchange(true))
                QMetaObject::invokeMethod(
                    page,
                    [page, done, total] {
                        if (page)
                            page->showProgress(done, total);
                    },
                    Qt::QueuedConnection);
            // The return value is how a cancel reaches the exporter: it turns false once
            // cancelExport() or the destructor has set the flag.
            return !cancel->load();
        };
        audioexport::ExportResult result;
        if (m == Material::TextFile) {
            // The file is opened, read and closed on this thread. If it cannot be opened, the
            // result keeps its initial values and the reason goes to the window as a message.
            QFile input(textFile);
            if (input.open(QIODevice::ReadOnly))
                result = audioexport::exportAudio(input, path, settings, notifier, progress);
            else
                notifier.notify(MessageIcon::Warning, tr("导出音频"),
                                tr("无法读取“%1”：%2").arg(textFile, input.errorString()));
        } else {
            result = audioexport::exportAudio(text, path, settings, notifier, progress);
        }
        // Posted after the last progress report and to the same receiver, so Qt delivers it after
        // that report and no late one moves the bar again. The messages are copied because the
        // notifier ends with the thread.
        QMetaObject::invokeMethod(
            page,
            [page, result, messages = notifier.messages] {
                if (!page)
                    return;
                // The page is made idle before the messages appear, since a message box can run
                // its own event loop and let other events through.
                page->finishExport(result.status, result.items, result.frames);
                for (const auto &message : messages)
                    page->m_context.notifier().notify(message.icon, message.title, message.text);
            },
            Qt::QueuedConnection);
    });
    // The signal leaves the ending thread and is queued to the window's thread behind the result
    // posted above, so the thread object still exists when finishExport() waits for it.
    connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    m_worker->start();
}

// Asks for the end without waiting for it; the other buttons stay disabled until finishExport()
// runs. An export whose result was already posted is still reported as done.
void TakeAlongPage::cancelExport()
{
    m_cancel->store(true);
    m_cancelButton->setEnabled(false);
    m_status->setText(tr("正在取消…"));
}

void TakeAlongPage::showProgress(qint64 done, qint64 total)
{
    // Cleared even when the total is unknown, as otherwise no further report would be posted.
    m_progressQueued->store(false);
    // With 300 of 1200 done the bar shows 300 * 1000 / 1200 = 250 steps. Multiplying first keeps
    // the whole-number division from giving 0, and the cap stops the bar at its end if more is
    // done than the total foresaw.
    if (total > 0)
        m_progress->setValue(int(std::min<qint64>(done * kProgressSteps / total, kProgressSteps)));
}

// Runs on the window's thread for each outcome and undoes what exportNow() changed, so that
// another export can start.
void TakeAlongPage::finishExport(audioexport::ExportStatus status, qint64 items, qint64 frames)
{
    // Posting the result is the last thing the thread's function does, so this wait is short. Only
    // the pointer is cleared afterwards; the object is freed by the deleteLater connection.
    if (m_worker)
        m_worker->wait();
    m_worker = nullptr;
    m_exportButton->setEnabled(true);
    m_previewButton->setEnabled(true);
    m_cancelButton->setEnabled(false);
    switch (status) {
    case audioexport::ExportStatus::Done:
        m_progress->setValue(kProgressSteps);
        // Frames are turned into milliseconds, multiplied first so that parts of a second survive:
        // frames for two and a half seconds give 2500.
        m_status->setText(tr("已导出 %1 组，时长 %2，保存在 %3。")
                              .arg(items)
                              .arg(clockText(frames * 1000 / kSampleRate))
                              .arg(QDir::toNativeSeparators(m_output->text().trimmed())));
        break;
    case audioexport::ExportStatus::Cancelled:
        m_progress->setValue(0);
        m_status->setText(tr("已取消，没有留下文件。"));
        break;
    case audioexport::ExportStatus::Failed:
        m_progress->setValue(0);
        m_status->setText(tr("没有导出。"));
        break;
    }
    // Sent last, when m_worker is null and the buttons are back, so a receiver can start the next
    // export straight away.
    emit exportFinished(status);
}

} // namespace vantrel::ui
