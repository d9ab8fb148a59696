// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/copypage.h"

#include "kit/jcbutton.h"
#include "kit/textbox.h"
#include "koch.h"
#include "trainingcommon/accessibility.h"
#include "trainingcommon/comparisonhtml.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingsound.h"
#include "trainingcommon/trainingstyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel::ui {

namespace {

// Runs a Morse copying exercise from choosing the material to showing the score. The widgets
// mirror the settings held by the shared TrainingContext: an edit is stored there and the page is
// then reloaded from it, with m_loading keeping the two directions from triggering each other.
// Starting draws a text, turns it into a sound plan and moves m_state from Idle to Playing; the
// end of the sound moves it to Copying, and finishing or stopping returns it to Idle. Finishing
// scores the copy, stores the exercise and fills the result area. Handlers set m_state before
// calling updateControls, which derives from it what can be used.
struct MaterialEntry {
    // Its materialName becomes the combo box's item data and is what the settings store, so rows
    // can be reordered without changing what a stored setting means.
    training::Material material;
    // Source text that buildMaterialRow passes to tr(), so the context written in the table has to
    // stay the full class name, vantrel::ui::CopyPage.
    const char *label;
};

// The first row is also the fallback: loadSettings selects index 0 when the stored material name
// is not in the list.
constexpr MaterialEntry kMaterials[] = {
    {training::Material::Koch, QT_TRANSLATE_NOOP("vantrel::ui::CopyPage", "Koch 课程")},
    {training::Material::Characters, QT_TRANSLATE_NOOP("vantrel::ui::CopyPage", "自选字符")},
    {training::Material::Groups, QT_TRANSLATE_NOOP("vantrel::ui::CopyPage", "五码组（字母和数字）")},
    {training::Material::Words, QT_TRANSLATE_NOOP("vantrel::ui::CopyPage", "常用英文单词")},
    {training::Material::QCodes, QT_TRANSLATE_NOOP("vantrel::ui::CopyPage", "Q 简语和缩写")},
    {training::Material::CallSigns, QT_TRANSLATE_NOOP("vantrel::ui::CopyPage", "呼号")},
    {training::Material::File, QT_TRANSLATE_NOOP("vantrel::ui::CopyPage", "我的文本文件")},
};

// Each sign goes through displaySign before joining, so the list K, M becomes "K M" if the two are
// displayed as themselves. An empty list gives an empty string. loadSettings removes the spaces
// again for the character box.
QString spaced(const QStringList &signs)
{
    QStringList shown;
    for (const QString &s : signs)
        shown << training::displaySign(s);
    return shown.join(u' ');
}

QString wpmNumber(double wpm)
{
    // Up to four significant digits without trailing zeros: 20.0 gives "20", 12.5 gives "12.5" and
    // 13.3333 gives "13.33".
    return QString::number(wpm, 'g', 4);
}

// This page's rows leave no spacing of their own after a caption.
QLabel *rowCaption(const QString &text, QWidget *parent)
{
    QLabel *label = caption(text, parent);
    label->setContentsMargins(0, 0, 4, 0);
    return label;
}

} // namespace

CopyPage::CopyPage(TrainingContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_sound(new TrainingSound(this))
{
    setObjectName(QStringLiteral("copyPage"));
    // The widgets must exist before loadSettings fills them. Their change signals are already
    // connected by then, which is why loadSettings raises m_loading while it sets values.
    buildControls();
    loadSettings();
    updateControls();
    // Settings changed elsewhere are shown here too. While m_loading is set the page is writing
    // its own change, and storeSettings reloads once by itself afterwards.
    connect(&m_context, &TrainingContext::settingsChanged, this, [this] {
        if (!m_loading)
            loadSettings();
    });
    connect(m_sound, &TrainingSound::progressed, this, &CopyPage::updateStatus);
    connect(m_sound, &TrainingSound::finished, this, &CopyPage::soundFinished);
}

CopyPage::~CopyPage() = default;

// The signals are connected last, so the ranges and items set while building cannot reach
// storeSettings and overwrite the stored settings with widget defaults.
void CopyPage::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 8, 14, 10);
    outer->setSpacing(8);
    outer->addWidget(buildSetup());
    buildWorkingArea(outer);
    // Stretch 3 against the copy box's 2: beyond what minimum sizes demand, the result area gets
    // three fifths of the height the two share.
    outer->addWidget(buildResult(), 3);
    connectControls();
}

// What will be practised.
QGroupBox *CopyPage::buildSetup()
{
    auto *setup = new QGroupBox(tr("练习内容"), this);
    setup->setFont(chineseFont(10.5));
    auto *grid = new QGridLayout(setup);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addLayout(buildMaterialRow(setup), 0, 0);
    grid->addLayout(buildSpeedRow(setup), 1, 0);
    m_summary = new QLabel(setup);
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    m_summary->setFont(chineseFont(12, true));
    m_summary->setWordWrap(true);
    m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Ink).name()));
    grid->addWidget(m_summary, 2, 0);
    return setup;
}

QHBoxLayout *CopyPage::buildMaterialRow(QWidget *setup)
{
    m_material = new QComboBox(setup);
    m_material->setObjectName(QStringLiteral("materialBox"));
    for (const MaterialEntry &m : kMaterials)
        m_material->addItem(tr(m.label), training::materialName(m.material));
    m_lessonLabel = rowCaption(tr("课次"), setup);
    m_lesson = new QSpinBox(setup);
    m_lesson->setObjectName(QStringLiteral("lessonBox"));
    // The upper limit also bounds the next-lesson button, whose value() + 1 cannot go past the
    // last lesson.
    m_lesson->setRange(1, training::lastKochLesson());
    m_lesson->setPrefix(tr("第 "));
    m_lesson->setSuffix(tr(" 课"));
    m_lesson->setMinimumWidth(90);
    m_characters = new QLineEdit(setup);
    m_characters->setObjectName(QStringLiteral("charactersEdit"));
    m_characters->setPlaceholderText(tr("要练的字符，例如 KMRSU"));
    m_characters->setFont(copyFont(14));
    m_fileButton = new QPushButton(tr("选择文件…"), setup);
    m_fileButton->setObjectName(QStringLiteral("fileButton"));
    m_groupLengthLabel = rowCaption(tr("每组"), setup);
    m_groupLength = new QSpinBox(setup);
    m_groupLength->setObjectName(QStringLiteral("groupLengthBox"));
    m_groupLength->setRange(1, 20);
    m_groupLength->setSuffix(tr(" 个字符"));

    auto *row1 = new QHBoxLayout;
    row1->addWidget(rowCaption(tr("材料"), setup));
    row1->addWidget(m_material);
    row1->addSpacing(8);
    row1->addWidget(m_lessonLabel);
    row1->addWidget(m_lesson);
    row1->addWidget(m_characters, 1);
    row1->addWidget(m_fileButton);
    row1->addSpacing(8);
    row1->addWidget(m_groupLengthLabel);
    row1->addWidget(m_groupLength);
    // When the character box is visible, its stretch of 1 takes the spare width. When it is
    // hidden, this zero-weight stretch takes the width instead and keeps the other controls
    // together on the left.
    row1->addStretch(0);
    return row1;
}

QHBoxLayout *CopyPage::buildSpeedRow(QWidget *setup)
{
    m_characterWpm = new QDoubleSpinBox(setup);
    m_characterWpm->setObjectName(QStringLiteral("characterWpmBox"));
    m_characterWpm->setRange(morse::kMinCharacterWpm, morse::kMaxCharacterWpm);
    m_characterWpm->setDecimals(0);
    m_characterWpm->setSuffix(QStringLiteral(" WPM"));
    m_effectiveWpm = new QDoubleSpinBox(setup);
    m_effectiveWpm->setObjectName(QStringLiteral("effectiveWpmBox"));
    // This is just the widest range. loadSettings lowers the maximum to the current character
    // speed, since the effective speed may not exceed it.
    m_effectiveWpm->setRange(morse::kMinEffectiveWpm, morse::kMaxCharacterWpm);
    m_effectiveWpm->setDecimals(0);
    m_effectiveWpm->setSuffix(QStringLiteral(" WPM"));
    m_length = new QSpinBox(setup);
    m_length->setObjectName(QStringLiteral("lengthBox"));
    // The limit of 500 suits groups; loadSettings narrows it to 60 while the unit is minutes.
    m_length->setRange(1, 500);
    m_lengthUnit = new QComboBox(setup);
    m_lengthUnit->setObjectName(QStringLiteral("lengthUnitBox"));
    // The order matters: loadSettings and storeSettings treat index 0 as minutes and index 1 as
    // groups.
    m_lengthUnit->addItems({tr("分钟"), tr("组")});
    m_headCopy = new QCheckBox(tr("听完再抄（脑记）"), setup);
    m_headCopy->setObjectName(QStringLiteral("headCopyBox"));
    // Answer after the group: a beginner who falls behind the sound writes
    // each group in the silence after it instead of losing the next ones.
    m_groupPause = new QDoubleSpinBox(setup);
    m_groupPause->setObjectName(QStringLiteral("groupPauseBox"));
    m_groupPause->setRange(0, training::TrainingSettings::kMaxGroupPauseSeconds);
    m_groupPause->setDecimals(0);
    m_groupPause->setPrefix(tr("每组后停 "));
    m_groupPause->setSuffix(tr(" 秒"));
    // Qt shows this text in place of the number when the box is at its minimum, so it stands for 0
    // only as long as the range starts at 0.
    m_groupPause->setSpecialValueText(tr("每组后不停"));
    m_groupPause->setToolTip(tr("听完一组、停下来写好再听下一组"));

    auto *row2 = new QHBoxLayout;
    row2->addWidget(rowCaption(tr("字符速度"), setup));
    row2->addWidget(m_characterWpm);
    row2->addSpacing(8);
    row2->addWidget(rowCaption(tr("有效速度"), setup));
    row2->addWidget(m_effectiveWpm);
    row2->addSpacing(8);
    row2->addWidget(rowCaption(tr("长度"), setup));
    row2->addWidget(m_length);
    row2->addWidget(m_lengthUnit);
    row2->addSpacing(8);
    row2->addWidget(m_headCopy);
    row2->addSpacing(8);
    row2->addWidget(m_groupPause);
    row2->addStretch(1);
    return row2;
}

void CopyPage::buildWorkingArea(QVBoxLayout *outer)
{
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setFont(chineseFont(11));
    outer->addWidget(m_status);

    m_copy = new PasteSafeTextEdit(this);
    m_copy->setObjectName(QStringLiteral("copyEdit"));
    m_copy->setFont(copyFont(20));
    m_copy->setPlaceholderText(tr("听到什么就打什么，空格可有可无。按 Enter 开始。"));
    m_copy->setMinimumHeight(96);
    m_copy->setTabChangesFocus(true);
    // The filter lets the page see Enter and Escape before the editor does; otherwise Enter would
    // put a line break into the copy instead of starting or scoring.
    m_copy->installEventFilter(this);
    outer->addWidget(m_copy, 2);
    // The page's main control: Enter there starts, and the copy is typed there.
    setFocusProxy(m_copy);

    auto *buttons = new QHBoxLayout;
    m_startButton = createActionButton(this, QStringLiteral("startButton"), tr("开始（Enter）"),
                                       QRect(0, 0, 140, 28), 11);
    m_scoreButton =
        createActionButton(this, QStringLiteral("scoreButton"), tr("评分"), QRect(0, 0, 100, 28), 11);
    m_stopButton =
        createActionButton(this, QStringLiteral("stopButton"), tr("停止（Esc）"), QRect(0, 0, 120, 28), 11);
    for (JcButton *b : {m_startButton, m_scoreButton, m_stopButton}) {
        // The button's present size becomes its minimum, so the layout cannot squeeze it below
        // that when the window is narrow.
        b->setMinimumSize(b->size());
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    outer->addLayout(buttons);
}

QGroupBox *CopyPage::buildResult()
{
    auto *result = new QGroupBox(tr("结果"), this);
    result->setFont(chineseFont(10.5));
    auto *resultLayout = new QHBoxLayout(result);
    auto *left = new QVBoxLayout;
    m_accuracy = new QLabel(QStringLiteral("—"), result);
    m_accuracy->setObjectName(QStringLiteral("accuracyLabel"));
    m_accuracy->setFont(chineseFont(30, true));
    m_accuracy->setAlignment(Qt::AlignCenter);
    m_accuracy->setMinimumWidth(130);
    left->addWidget(m_accuracy);
    m_nextLesson = createActionButton(result, QStringLiteral("nextLessonButton"), tr("进入下一课"),
                                      QRect(0, 0, 120, 28), 11);
    m_nextLesson->setMinimumSize(m_nextLesson->size());
    m_nextLesson->hide();
    left->addWidget(m_nextLesson, 0, Qt::AlignHCenter);
    left->addStretch(1);
    resultLayout->addLayout(left);
    auto *right = new QVBoxLayout;
    m_comparison = new QTextBrowser(result);
    m_comparison->setObjectName(QStringLiteral("comparisonView"));
    m_comparison->setFont(copyFont(16));
    // A click on the comparison leaves the keyboard focus in the copy box, so Enter still starts
    // the next exercise.
    m_comparison->setFocusPolicy(Qt::NoFocus);
    // The comparison is laid out again for the width the window is given.
    m_comparison->installEventFilter(this);
    right->addWidget(m_comparison, 1);
    m_details = new QLabel(result);
    m_details->setObjectName(QStringLiteral("detailsLabel"));
    m_details->setFont(chineseFont(10.5));
    m_details->setWordWrap(true);
    // The text may contain signs the learner typed, such as < or &, which must not be read as
    // markup. Its lines are also separated by \n, which rich text would fold into spaces.
    m_details->setTextFormat(Qt::PlainText);
    right->addWidget(m_details);
    resultLayout->addLayout(right, 1);
    return result;
}

void CopyPage::connectControls()
{
    connect(m_startButton, &JcButton::clicked, this, &CopyPage::start);
    connect(m_scoreButton, &JcButton::clicked, this, &CopyPage::finish);
    connect(m_stopButton, &JcButton::clicked, this, &CopyPage::stop);
    connect(m_nextLesson, &JcButton::clicked, this, [this] {
        // Changing the value runs the shared change handler, which stores the new lesson and
        // refreshes the summary, so nothing needs to be saved here. From lesson 5 the settings
        // move to lesson 6.
        m_lesson->setValue(m_lesson->value() + 1);
        m_nextLesson->hide();
        m_copy->setFocus();
    });
    connect(m_fileButton, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, tr("选择练习用的文本文件"), m_context.settings().textFile,
                                         tr("文本文件 (*.txt);;所有文件 (*)"));
        // An empty path means the dialog was cancelled, and the file chosen earlier stays in use.
        if (path.isEmpty())
            return;
        training::TrainingSettings s = m_context.settings();
        s.textFile = path;
        m_context.setSettings(s);
        updateControls();
    });

    // One handler serves every setting. Without the m_loading test, the first widget filled by
    // loadSettings would store the others' old values over the settings still being loaded.
    auto changed = [this] {
        if (!m_loading)
            storeSettings();
    };
    connect(m_material, &QComboBox::currentIndexChanged, this, changed);
    connect(m_lesson, &QSpinBox::valueChanged, this, changed);
    connect(m_characters, &QLineEdit::textChanged, this, changed);
    connect(m_groupLength, &QSpinBox::valueChanged, this, changed);
    connect(m_characterWpm, &QDoubleSpinBox::valueChanged, this, changed);
    connect(m_effectiveWpm, &QDoubleSpinBox::valueChanged, this, changed);
    connect(m_length, &QSpinBox::valueChanged, this, changed);
    connect(m_lengthUnit, &QComboBox::currentIndexChanged, this, changed);
    connect(m_headCopy, &QCheckBox::toggled, this, changed);
    connect(m_groupPause, &QDoubleSpinBox::valueChanged, this, changed);
}

// Copies the context's settings into the widgets. Limits that depend on other settings are set
// before the values they bound, because a spin box clamps a value to the range it has at that
// moment.
void CopyPage::loadSettings()
{
    const training::TrainingSettings &s = m_context.settings();
    m_loading = true;
    // findData returns -1 for a name not in the list; max turns that into the first entry.
    m_material->setCurrentIndex(std::max(0, m_material->findData(s.material)));
    m_lesson->setValue(s.lesson);
    // The box shows the characters as signSet and displaySign give them, not the raw stored
    // string; the joining spaces are taken out again.
    m_characters->setText(spaced(training::signSet(s.customCharacters)).remove(u' '));
    m_groupLength->setValue(s.groupLength);
    m_characterWpm->setValue(s.characterWpm);
    // Going from speeds 15/15 to 25/20, setting the value first would cut 20 down to the old
    // maximum of 15.
    m_effectiveWpm->setMaximum(s.characterWpm);
    m_effectiveWpm->setValue(s.effectiveWpm);
    m_lengthUnit->setCurrentIndex(s.lengthInGroups ? 1 : 0);
    // The range follows the unit before the length is set: 100 groups put in while the minutes
    // limit still applied would become 60.
    m_length->setRange(1, s.lengthInGroups ? 500 : 60);
    m_length->setValue(s.lengthInGroups ? s.groups : s.minutes);
    m_headCopy->setChecked(s.headCopy);
    m_groupPause->setValue(s.groupPauseSeconds);
    m_loading = false;
    updateControls();
}

void CopyPage::storeSettings()
{
    // Starting from a copy of the current settings keeps the fields this page has no control for,
    // such as the start delay and the tone frequency.
    training::TrainingSettings s = m_context.settings();
    s.material = m_material->currentData().toString();
    s.lesson = m_lesson->value();
    s.customCharacters = m_characters->text();
    s.groupLength = m_groupLength->value();
    s.characterWpm = m_characterWpm->value();
    // When the character speed is lowered from 20 to 12 while the effective box still says 15, 12
    // is stored for both.
    s.effectiveWpm = std::min(m_effectiveWpm->value(), s.characterWpm);
    const bool inGroups = m_lengthUnit->currentIndex() == 1;
    // Right after a switch of unit, the length box still holds the old unit's number. Storing it
    // would turn 5 minutes into 5 groups, so only the unit is saved and neither length is touched.
    if (inGroups != s.lengthInGroups) {
        // Switching the unit shows the length remembered for that unit.
        s.lengthInGroups = inGroups;
    } else if (inGroups) {
        s.groups = m_length->value();
    } else {
        s.minutes = m_length->value();
    }
    s.headCopy = m_headCopy->isChecked();
    s.groupPauseSeconds = m_groupPause->value();
    // Keeps the settingsChanged handler from reloading in the middle of the write. The single
    // reload below then shows the limited effective speed and the length that belongs to the
    // chosen unit.
    m_loading = true;
    m_context.setSettings(s);
    m_loading = false;
    loadSettings();
}

// Reads the stored settings, not the widgets, so an edit appears here only after storeSettings has
// written it.
QString CopyPage::summaryText() const
{
    const training::TrainingSettings &s = m_context.settings();
    QString what;
    switch (training::materialFromName(s.material)) {
    case training::Material::Koch:
        // The signs are inserted by one arg call with two strings, so a percent sign in the first
        // is not taken for a placeholder of the second.
        what = tr("第 %1 课：%2（新字符 %3）")
                   .arg(s.lesson)
                   .arg(spaced(training::kochLesson(s.lesson)),
                        training::displaySign(training::kochNewest(s.lesson)));
        break;
    case training::Material::Characters: {
        const QStringList set = training::signSet(s.customCharacters);
        what = set.isEmpty() ? tr("自选字符：（还没有选字符）") : tr("自选字符：%1").arg(spaced(set));
        break;
    }
    case training::Material::Groups: what = tr("五码组：字母和数字"); break;
    case training::Material::Words: what = tr("常用英文单词"); break;
    case training::Material::QCodes: what = tr("Q 简语和缩写"); break;
    case training::Material::CallSigns: what = tr("呼号（含中国 BA–BZ 前缀）"); break;
    case training::Material::File:
        what = s.textFile.isEmpty() ? tr("我的文本文件：（还没有选文件）")
                                    : tr("我的文本文件：%1").arg(QFileInfo(s.textFile).fileName());
        break;
    }
    QStringList parts{
        what, tr("字符速度 %1 WPM").arg(wpmNumber(s.characterWpm)),
        tr("有效速度 %1 WPM（约 %2 字/分）")
            .arg(wpmNumber(s.effectiveWpm), wpmNumber(morse::charactersPerMinute(s.effectiveWpm)))};
    parts << (s.lengthInGroups ? tr("%n 组", nullptr, s.groups) : tr("%n 分钟", nullptr, s.minutes));
    if (s.headCopy)
        parts << tr("听完再抄");
    if (s.groupPauseSeconds > 0)
        parts << tr("每组后停 %1 秒").arg(s.groupPauseSeconds);
    return parts.join(QStringLiteral(" · "));
}

void CopyPage::updateControls()
{
    const training::Material m = training::materialFromName(m_context.settings().material);
    // Covers Playing and Copying alike, so the settings controls stay locked until the exercise is
    // scored or stopped. finish and showResult rely on this when they read the material and lesson
    // back from the settings.
    const bool running = m_state != State::Idle;
    m_lessonLabel->setVisible(m == training::Material::Koch);
    m_lesson->setVisible(m == training::Material::Koch);
    m_characters->setVisible(m == training::Material::Characters);
    m_fileButton->setVisible(m == training::Material::File);
    const bool grouped = m == training::Material::Koch || m == training::Material::Characters
        || m == training::Material::Groups;
    m_groupLength->setVisible(grouped);
    m_groupLengthLabel->setVisible(grouped);
    // The list type is spelled out because the pointers have different widget types, from which no
    // common element type could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{m_material, m_lesson, m_characters, m_fileButton,
                                                       m_groupLength, m_characterWpm, m_effectiveWpm,
                                                       m_length, m_lengthUnit, m_headCopy, m_groupPause})
        w->setEnabled(!running);
    m_startButton->setEnabled(!running);
    m_scoreButton->setEnabled(running);
    m_stopButton->setEnabled(running);
    // With head copy the editor stays closed while the sound plays and opens in Copying. Enter and
    // Escape work even when it is read-only, because the event filter handles them first.
    m_copy->setReadOnly(m_state == State::Idle
                        || (m_state == State::Playing && m_context.settings().headCopy));
    m_summary->setText(summaryText());
    // Only an empty label gets the invitation, so the messages left by finish and stop survive
    // this call.
    if (m_state == State::Idle && m_status->text().isEmpty())
        m_status->setText(tr("准备好后按 Enter 或点“开始”。声音在 %1 秒后开始。")
                              .arg(m_context.settings().startDelaySeconds));
}

// Builds the text to send from the settings. On failure it tells the user why, returns false and
// leaves *text as it was, so start can return before it has changed anything.
bool CopyPage::prepareText(QString *text)
{
    const training::TrainingSettings &s = m_context.settings();
    training::DrillRequest r;
    r.material = training::materialFromName(s.material);
    r.groupLength = s.groupLength;
    r.seed = m_seedFixed ? m_fixedSeed : QRandomGenerator::global()->generate64();
    // For a length in minutes this is the number of groups to draw; the drawn text is fitted to
    // the actual time further down.
    r.groups = s.lengthInGroups ? s.groups : training::groupsForMinutes(s.minutes, s.effectiveWpm);
    // The weights follow the learner's recent exercises, not a distant past.
    r.history = m_context.database().signTotals(QStringLiteral("copy"), 20);
    if (r.material == training::Material::Koch) {
        r.signs = training::kochLesson(s.lesson);
        r.newest = training::kochNewest(s.lesson);
    } else if (r.material == training::Material::Characters) {
        r.signs = training::signSet(s.customCharacters);
        if (r.signs.isEmpty()) {
            m_context.notifier().notify(MessageIcon::Information, tr("提示"), tr("请先输入要练的字符。"));
            return false;
        }
    } else if (r.material == training::Material::File) {
        QFile file(s.textFile);
        // The empty path is tested first, so no open is attempted without a file name, and the two
        // cases get different messages.
        if (s.textFile.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            m_context.notifier().notify(MessageIcon::Information, tr("提示"),
                                        s.textFile.isEmpty()
                                            ? tr("请先选择一个文本文件。")
                                            : tr("无法读取文件 %1：%2").arg(s.textFile, file.errorString()));
            return false;
        }
        // A few megabytes are more than any exercise uses.
        r.fileText = QString::fromUtf8(file.read(4 << 20));
    }
    QString drawn = training::drillText(r);
    if (drawn.isEmpty()) {
        m_context.notifier().notify(MessageIcon::Information, tr("提示"),
                                    tr("文件里没有可以发送的字符（字母、数字和常用标点）。"));
        return false;
    }
    // The number of groups cannot hit a time exactly, so the text is fitted by its duration at the
    // chosen speeds: 5 minutes become 300000 ms. A length in groups is left as drawn.
    if (!s.lengthInGroups)
        drawn = training::fitToDuration(drawn, {s.characterWpm, s.effectiveWpm}, qint64(s.minutes) * 60000);
    *text = drawn;
    return true;
}

void CopyPage::start()
{
    if (m_state != State::Idle)
        return;
    QString text;
    // Nothing has been reset at this point, so a failed preparation leaves the previous result on
    // the page.
    if (!prepareText(&text))
        return;
    const training::TrainingSettings &s = m_context.settings();
    m_sent = text;
    // The speeds are kept for the record, so finish stores those the sound was planned with.
    m_speed = {s.characterWpm, s.effectiveWpm};
    m_tokens = morse::tokenize(m_sent);
    // The pause setting is in seconds and the plan takes milliseconds: 3 becomes 3000. The tokens
    // are kept as well, because finish matches them one by one with the plan's item ends.
    m_plan = training::planWithGroupPause(m_tokens, m_speed, s.groupPauseSeconds * 1000);
    m_heard = 0;
    m_startedAt = QDateTime::currentDateTimeUtc();
    // Runs from before the start delay until finish, so the stored duration includes the delay and
    // any time spent writing after the sound.
    m_clock.start();
    m_copy->clear();
    // m_score still holds the previous exercise. The emptied document is what stops the event
    // filter from drawing that old comparison again on a resize.
    m_comparison->clear();
    m_details->clear();
    m_accuracy->setText(QStringLiteral("—"));
    m_accuracy->setStyleSheet(QString());
    m_nextLesson->hide();
    // The state must change before updateStatus and play, since updateStatus and soundFinished
    // ignore calls in any other state.
    m_state = State::Playing;
    updateControls();
    m_copy->setFocus();
    updateStatus(0);
    m_sound->play(m_plan, trainingTone(s), qint64(s.startDelaySeconds * 1000));
}

void CopyPage::updateStatus(qint64 playedSamples)
{
    if (m_state != State::Playing)
        return;
    // The maximum keeps the heard position from going back if a smaller value arrives.
    m_heard = std::max(m_heard, playedSamples);
    // Multiplying first keeps fractions of a second: 22050 samples at 44100 per second give 500
    // ms, where whole-number division first would give 0.
    const qint64 totalMs = m_plan.length * 1000 / m_plan.sampleRate;
    const qint64 playedMs = playedSamples * 1000 / m_plan.sampleRate;
    // Zero samples means the start delay is still running; start makes this call itself so that
    // the message appears at once.
    if (playedSamples == 0) {
        m_status->setText(tr("即将开始… 共 %1").arg(clockText(totalMs)));
    } else {
        m_status->setText((m_context.settings().headCopy ? tr("正在播放，听完再抄：%1 / %2")
                                                         : tr("正在播放，边听边抄：%1 / %2"))
                              .arg(clockText(playedMs), clockText(totalMs)));
    }
}

void CopyPage::soundFinished()
{
    // After a stop or an early scoring the state is Idle, and a finished signal arriving then must
    // not reopen the exercise. showResult also passes m_sound to playCue in that state.
    if (m_state != State::Playing)
        return;
    m_heard = m_plan.length;
    m_state = State::Copying;
    updateControls();
    m_status->setText(tr("播放完毕。抄完后按 Enter 或点“评分”；按 Esc 放弃。"));
    m_copy->setFocus();
}

// Scores the exercise, either after the sound has ended or in the middle of it through the score
// button. Pressing Enter during playback does not lead here.
void CopyPage::finish()
{
    if (m_state == State::Idle)
        return;
    QString sent = m_sent;
    const bool cutShort = m_state == State::Playing;
    // The position is read before the sound is stopped, because it decides how much of the text is
    // counted.
    if (cutShort)
        m_heard = std::max(m_heard, m_sound->playedSamples());
    m_sound->stop();
    if (cutShort) {
        // Only what was heard in full counts.
        qsizetype heardTokens = 0;
        // Counts tokens whose end has been reached. With ends at 1000, 2500 and 4000 and 3000
        // samples heard, two tokens count and the half-played third is left out. This needs one
        // end per token, in rising order.
        while (heardTokens < m_tokens.size() && m_plan.itemEnds[size_t(heardTokens)] <= m_heard)
            ++heardTokens;
        sent = morse::joinTokens(m_tokens.first(heardTokens)).trimmed();
    }
    const QString copied = m_copy->toPlainText();
    m_score = training::scoreCopy(sent, copied);
    m_sent = sent;
    m_state = State::Idle;

    const training::TrainingSettings &s = m_context.settings();
    training::ExerciseRecord e;
    e.startedAt = m_startedAt;
    e.durationMs = m_clock.elapsed();
    e.material = s.material;
    // Zero marks an exercise outside the Koch course, and the pass test below relies on it: other
    // materials cannot unlock a lesson.
    e.lesson = training::materialFromName(s.material) == training::Material::Koch ? s.lesson : 0;
    e.characterWpm = m_speed.characterWpm;
    e.effectiveWpm = m_speed.effectiveWpm;
    e.frequencyHz = s.frequencyHz;
    e.sentText = sent;
    e.copiedText = copied;
    e.setScore(m_score);
    // If no character was heard in full, the score has a sent length of 0 and the database is not
    // touched. The signal follows only a successful insert, so its receivers can already find the
    // record.
    const bool stored = m_score.sentLength > 0 && m_context.database().addExercise(e).has_value();
    if (stored)
        emit m_context.exerciseStored(e.kind);

    const bool passed = e.lesson > 0 && m_score.accuracy >= training::kPassingAccuracy;
    m_status->setText(stored ? tr("已评分并记入“我的进度”。按 Enter 再练一次。")
                             : tr("已评分（没有记入进度）。按 Enter 再练一次。"));
    updateControls();
    showResult(passed);
}

// Abandons the exercise without a score or a record. What was typed stays in the box until the
// next start. In Idle it returns at once, so Escape does not replace the message of a finished
// exercise.
void CopyPage::stop()
{
    if (m_state == State::Idle)
        return;
    m_sound->stop();
    m_state = State::Idle;
    m_status->setText(tr("已停止，本次练习不计分。按 Enter 重新开始。"));
    updateControls();
}

void CopyPage::showResult(bool passed)
{
    m_accuracy->setText(percentText(m_score.accuracy));
    m_accuracy->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg((m_score.accuracy >= training::kPassingAccuracy ? trainingColor(TrainingColor::MeadowDark)
                                                                 : trainingColor(TrainingColor::Ink))
                     .name()));
    m_comparison->setHtml(comparisonHtml(m_score, comparisonColumns()));

    QStringList weak;
    QList<std::pair<QString, training::CharacterCount>> counts;
    for (auto it = m_score.perCharacter.cbegin(); it != m_score.perCharacter.cend(); ++it) {
        if (it->errors > 0)
            counts.append({it.key(), it.value()});
    }
    // Sorts by error rate, highest first, cross-multiplying instead of dividing: 2 of 4 comes
    // before 3 of 10 because 2 × 10 is more than 3 × 4. No division means a sent count of 0 does
    // no harm, and the stable sort keeps equal rates in the score's own order.
    std::stable_sort(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
        return a.second.errors * b.second.sent > b.second.errors * a.second.sent;
    });
    for (const auto &[sign, c] : counts)
        weak << tr("%1 错 %2/%3").arg(training::displaySign(sign)).arg(c.errors).arg(c.sent);
    QStringList pairs;
    for (const training::Confusion &c : m_score.confusions)
        pairs << QStringLiteral("%1→%2 ×%3")
                     .arg(training::displaySign(c.sent), training::displaySign(c.copied))
                     .arg(c.count);
    QString details = tr("发出 %1 个字符，抄收 %2 个，差错 %3 处。")
                          .arg(m_score.sentLength)
                          .arg(m_score.copiedLength)
                          .arg(m_score.distance);
    if (!weak.isEmpty())
        details += tr("\n出错的字符：") + weak.join(QStringLiteral(" · "));
    if (!pairs.isEmpty())
        details += tr("\n听混的字符：") + pairs.join(QStringLiteral(" · "));
    const int lesson = m_context.settings().lesson;
    // Passing lesson 5 offers lesson 6; passing the last one has nothing to offer, so the button
    // stays hidden. The 90% is written out in these messages, while kPassingAccuracy makes the
    // decision, so the two must be kept in step.
    if (passed && lesson < training::lastKochLesson()) {
        details += tr("\n达到 90%，第 %1 课通过！可以进入第 %2 课。").arg(lesson).arg(lesson + 1);
        m_nextLesson->show();
    } else if (passed) {
        details += tr("\n达到 90%，Koch 课程全部通过！");
    } else if (training::materialFromName(m_context.settings().material) == training::Material::Koch) {
        details += tr("\n达到 90% 才能进入下一课，再练一次吧。");
    }
    m_details->setText(details);
    announce(m_accuracy, tr("准确率 %1。").arg(percentText(m_score.accuracy)) + details);
    // The cue goes by accuracy alone, so unlike the lesson messages it can report success for any
    // material.
    playCue(*m_sound, m_context.store(), m_context.settings(),
            m_score.accuracy >= training::kPassingAccuracy);
}

QString CopyPage::comparisonHtml(const training::CopyScore &score, int columnsPerLine)
{
    return alignedComparisonHtml(score, columnsPerLine, tr("发"), tr("抄"));
}

int CopyPage::comparisonColumns() const
{
    // Must be the same font that buildResult gives the comparison view, or the measured widths
    // will not fit the text drawn there.
    const QFontMetrics metrics(copyFont(16));
    // Takes off both document margins, the row label and one spare character. A 600 pixel viewport
    // with margins of 4, a label of 30 and characters of 12 leaves 550, which makes 45 columns.
    const int usable = m_comparison->viewport()->width() - 2 * int(m_comparison->document()->documentMargin())
        - metrics.horizontalAdvance(tr("发 ")) - metrics.horizontalAdvance(QLatin1Char('M'));
    // At least 8 columns are kept however narrow the view is, even if the result is negative, and
    // the inner max prevents a division by zero.
    return std::max(8, usable / std::max(1, metrics.horizontalAdvance(QLatin1Char('M'))));
}

bool CopyPage::eventFilter(QObject *watched, QEvent *event)
{
    // Redraws only when a score exists and is on display. The event is not consumed, so the
    // browser still handles its own resize.
    if (watched == m_comparison && event->type() == QEvent::Resize && !m_score.alignment.isEmpty()
        && !m_comparison->document()->isEmpty())
        m_comparison->setHtml(comparisonHtml(m_score, comparisonColumns()));
    if (watched == m_copy && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            stop();
            return true;
        }
        // Shift+Enter falls through to the editor, which leaves a way to type a line break. Plain
        // Enter is consumed in every state, so it does not add one.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & Qt::ShiftModifier)) {
            // While the sound plays Enter does nothing, so a habit of
            // pressing it at line ends cannot cut an exercise short.
            if (m_state == State::Idle)
                start();
            else if (m_state == State::Copying)
                finish();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Handles the keys that reach the page itself, for instance when a focused child control ignores
// them. It follows the same states as the event filter, except that Shift+Enter counts as Enter
// here because there is no text to break.
void CopyPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        stop();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_state == State::Idle)
            start();
        else if (m_state == State::Copying)
            finish();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vantrel::ui
