// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegram/telegrampage.h"

#include "kit/textbox.h"
#include "material.h"
#include "notifier.h"
#include "telegram/drillsound.h"
#include "telegram/telegramstyle.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cmath>

namespace vantrel::ui {

using namespace telegramstyle;

namespace {

// A drill is heard in one sitting and its scoring compares every pair of
// items, so a learner's own text is cut to this many characters, and random
// material is held to about as much.
constexpr int kMaxDrillCharacters = 300;
// The upper limit of the count box while sentences are chosen; for random characters the box goes
// up to kMaxDrillCharacters instead.
constexpr int kMaxDrillSentences = 20;

// Learner's text ends up inside HTML, so a typed < or & has to be escaped to show as itself and
// not be read as markup.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Takes plain text and escapes it here; text that is already escaped would show its entities
// literally. Both places are filled by one arg() call, so a %1 within the text is left alone.
QString coloured(const QString &text, const QColor &colour)
{
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour.name(), escaped(text));
}

} // namespace

// Lays the sent codes, the copy, the characters and the translation under each other, group by
// group. Groups that were not keyed are left out, because the scores index their results by keyed
// group. The scoring functions still get the full list, the same one submitTranslation() passes,
// so the colours agree with the figures shown above the table.
QString telegramComparisonHtml(const QList<telegram::TelegramGroup> &groups, const QString &copied,
                               const QString &translated)
{
    QList<telegram::TelegramGroup> keyed;
    for (const telegram::TelegramGroup &g : groups) {
        if (g.keyed())
            keyed << g;
    }
    const telegram::CopyScore copy = telegram::scoreCopiedGroups(groups, copied);
    const telegram::TranslationScore translation = telegram::scoreTranslation(groups, translated);

    const QString cell =
        QStringLiteral("<td style=\"padding:0 6px; white-space:nowrap\" align=\"center\">%1</td>");
    const QString head =
        QStringLiteral("<td style=\"padding:0 6px; white-space:nowrap; color:%1\">%2</td>").arg(ink().name());
    QString html =
        QStringLiteral("<div style=\"font-family:'DejaVu Sans Mono','AR PL UMing CN'; font-size:16px\">");
    // Each table holds up to ten groups, so 23 keyed groups make tables of 10, 10 and 3.
    for (qsizetype first = 0; first < keyed.size(); first += 10) {
        QString codes, copies, characters, translations;
        for (qsizetype g = first; g < std::min(first + 10, keyed.size()); ++g) {
            codes += cell.arg(escaped(keyed.at(g).code));
            QString copiedGroup;
            for (qsizetype d = 0; d < 4; ++d) {
                const QString sent = keyed.at(g).code.at(d);
                // Copied digits lie in one flat list, four to a keyed group: the second digit of
                // the third group (g = 2, d = 1) is at 2 * 4 + 1 = 9. Using value() gives an empty
                // string past the end, which then shows as a missed digit.
                const QString got = copy.copiedAt.value(g * 4 + d);
                copiedGroup += got.isEmpty() ? coloured(QStringLiteral("·"), missed())
                    : got == sent            ? escaped(got)
                                             : coloured(got, wrong());
            }
            copies += cell.arg(copiedGroup);
            characters += cell.arg(escaped(keyed.at(g).character));
            // The translation has one entry for each keyed group, so the group number is the index
            // without any factor.
            const QString got = translation.translatedAt.value(g);
            translations += cell.arg(got.isEmpty() ? coloured(QStringLiteral("□"), missed())
                                         : got == keyed.at(g).character ? escaped(got)
                                                                        : coloured(got, wrong()));
        }
        // All eight strings go into a single arg() call, which fills the places in one pass. In a
        // chain of calls, a percent sign and digit typed by the learner could be taken for a place
        // still to be filled.
        html +=
            QStringLiteral("<table cellspacing=\"0\" style=\"margin-bottom:8px\">"
                           "<tr>%1%2</tr><tr>%3%4</tr><tr>%5%6</tr><tr>%7%8</tr></table>")
                .arg(head.arg(QCoreApplication::translate("vantrel::ui::TelegramPage", "电码")), codes,
                     head.arg(QCoreApplication::translate("vantrel::ui::TelegramPage", "抄收")), copies,
                     head.arg(QCoreApplication::translate("vantrel::ui::TelegramPage", "原文")), characters,
                     head.arg(QCoreApplication::translate("vantrel::ui::TelegramPage", "译文")),
                     translations);
    }
    html += QStringLiteral("</div>");
    return html;
}

// Takes the learner through a drill in fixed stages: start() leads to Copying, finishCopy() to
// Translating and submitTranslation() to Scored, from where start() begins again. Whether sound is
// playing is tracked apart from the stage in m_playing, since the learner may go on writing after
// the last tone. The sound object and the notifier are held by reference and must outlive the
// page. The two update calls come last because they use widgets from all the build functions.
TelegramPage::TelegramPage(DrillSound &sound, Notifier &notifier, QWidget *parent)
    : QWidget(parent), m_sound(sound), m_notifier(notifier), m_table(telegram::CodeTable::load()),
      m_commonness(telegram::Commonness::load()), m_random(QRandomGenerator::global()->generate())
{
    setObjectName(QStringLiteral("telegramPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildSettings());
    layout->addWidget(buildWorkArea(), 2);
    layout->addWidget(buildResults(), 3);

    connect(&m_sound, &DrillSound::finished, this, &TelegramPage::soundFinished);
    connect(&m_sound, &DrillSound::problem, this,
            [this](const QString &message) { m_notifier.notify(MessageIcon::Warning, tr("提示"), message); });
    // The count of groups heard is polled ten times a second. The timer runs only between start()
    // and soundFinished().
    m_heardTimer.setInterval(100);
    connect(&m_heardTimer, &QTimer::timeout, this, &TelegramPage::updateHeard);

    updateSummary();
    updateControls();
}

QWidget *TelegramPage::buildSettings()
{
    QFrame *frame = zone(this);
    auto *grid = new QGridLayout(frame);

    m_material = new QComboBox(frame);
    m_material->setObjectName(QStringLiteral("telegramMaterial"));
    // The index of an item is cast straight to Material elsewhere, so the order here must match
    // the enum.
    m_material->addItems({tr("短句（新闻、日常）"), tr("常用字随机"), tr("自己的文字")});
    m_count = new QSpinBox(frame);
    m_count->setObjectName(QStringLiteral("telegramCount"));
    m_count->setRange(1, kMaxDrillSentences);
    m_count->setValue(2);
    m_countUnit = caption(tr("句"), frame);
    m_deck = deckChoice(frame, QStringLiteral("telegramDeck"));

    m_digits = new QComboBox(frame);
    m_digits->setObjectName(QStringLiteral("telegramDigits"));
    // keying() takes index 0 to mean short digits, so these two must not change places.
    m_digits->addItems({tr("短码数字"), tr("长码数字")});
    m_groupGap = new QSpinBox(frame);
    m_groupGap->setObjectName(QStringLiteral("telegramGroupGap"));
    m_groupGap->setRange(telegram::kMinGroupGapDots, telegram::kMaxGroupGapDots);
    m_groupGap->setValue(telegram::kDefaultGroupGapDots);
    m_groupGap->setSuffix(tr(" 点"));
    m_characterWpm = new QSpinBox(frame);
    m_characterWpm->setObjectName(QStringLiteral("telegramCharacterWpm"));
    m_characterWpm->setRange(int(morse::kMinCharacterWpm), int(morse::kMaxCharacterWpm));
    m_characterWpm->setValue(20);
    m_characterWpm->setSuffix(QStringLiteral(" WPM"));
    m_effectiveWpm = new QSpinBox(frame);
    m_effectiveWpm->setObjectName(QStringLiteral("telegramEffectiveWpm"));
    // The upper limit begins equal to the character speed set above and later follows it, which
    // keeps the effective speed from exceeding the character speed.
    m_effectiveWpm->setRange(int(morse::kMinEffectiveWpm), 20);
    m_effectiveWpm->setValue(20);
    m_effectiveWpm->setSuffix(QStringLiteral(" WPM"));

    m_ownText = new PasteSafeTextEdit(frame);
    m_ownText->setObjectName(QStringLiteral("telegramOwnText"));
    // No limit is set on the box here; drawMaterial() takes the first 300 characters when the
    // drill starts.
    m_ownText->setPlaceholderText(tr("在这里写下要拍发的中文，最多 %1 字").arg(kMaxDrillCharacters));
    m_ownText->setFont(characterFont(18));
    m_ownText->setFixedHeight(48);

    m_summary = new QLabel(frame);
    m_summary->setObjectName(QStringLiteral("telegramSummary"));
    m_summary->setFont(labelFont(11));
    m_summary->setWordWrap(true);

    grid->addWidget(caption(tr("材料"), frame), 0, 0);
    grid->addWidget(m_material, 0, 1);
    grid->addWidget(m_count, 0, 2);
    grid->addWidget(m_countUnit, 0, 3);
    grid->addWidget(m_deck, 0, 4, 1, 2);
    grid->addWidget(caption(tr("数字"), frame), 1, 0);
    grid->addWidget(m_digits, 1, 1);
    grid->addWidget(caption(tr("组间隔"), frame), 1, 2);
    grid->addWidget(m_groupGap, 1, 3);
    grid->addWidget(caption(tr("字符速度"), frame), 1, 4);
    grid->addWidget(m_characterWpm, 1, 5);
    grid->addWidget(caption(tr("有效速度"), frame), 1, 6);
    grid->addWidget(m_effectiveWpm, 1, 7);
    grid->addWidget(m_ownText, 2, 0, 1, 9);
    grid->addWidget(m_summary, 3, 0, 1, 9);
    grid->setColumnStretch(8, 1);

    // This is connected only after the initial values are set. updateControls() touches buttons
    // and labels that buildWorkArea() has yet to create, so a signal during this function would
    // reach null or unset pointers.
    const auto changed = [this] {
        updateSummary();
        updateControls();
    };
    connect(m_material, &QComboBox::currentIndexChanged, this, [this, changed](int index) {
        // Two sentences or twenty characters: about a minute of keying.
        m_count->setMaximum(Material(index) == Material::Sentences ? kMaxDrillSentences
                                                                   : kMaxDrillCharacters);
        m_count->setValue(Material(index) == Material::Sentences ? 2 : 20);
        // Called directly because the count may not change and then sends no signal: going from
        // random characters at 20 to own text leaves it at 20, yet the visible fields must still
        // switch.
        changed();
    });
    connect(m_count, &QSpinBox::valueChanged, this, changed);
    connect(m_deck, &QComboBox::currentIndexChanged, this, changed);
    connect(m_digits, &QComboBox::currentIndexChanged, this, changed);
    connect(m_groupGap, &QSpinBox::valueChanged, this, changed);
    connect(m_characterWpm, &QSpinBox::valueChanged, this, [this, changed](int wpm) {
        // Lowering the character speed pulls the effective speed down with it: with both at 20,
        // choosing 15 makes both 15. Raising it again leaves the effective speed at 15.
        m_effectiveWpm->setMaximum(wpm);
        changed();
    });
    connect(m_effectiveWpm, &QSpinBox::valueChanged, this, changed);
    return frame;
}

QWidget *TelegramPage::buildWorkArea()
{
    QFrame *frame = zone(this);
    auto *layout = new QVBoxLayout(frame);
    auto *top = new QHBoxLayout;
    m_stageHint = new QLabel(frame);
    m_stageHint->setObjectName(QStringLiteral("telegramStageHint"));
    m_stageHint->setFont(labelFont(12, true));
    m_heard = new QLabel(frame);
    m_heard->setObjectName(QStringLiteral("telegramHeard"));
    m_heard->setFont(labelFont(10.5));
    top->addWidget(m_stageHint, 1);
    top->addWidget(m_heard);
    layout->addLayout(top);

    m_copy = new PasteSafeTextEdit(frame);
    m_copy->setObjectName(QStringLiteral("telegramCopy"));
    m_copy->setFont(codeFont(18));
    m_copy->setPlaceholderText(tr("抄下听到的数字组，例如 0022 2429"));
    // eventFilter() gets the keys before the box does. Without it, Enter would merely begin a new
    // line in the text and Esc would not stop the sound from here.
    m_copy->installEventFilter(this);
    m_translation = new PasteSafeTextEdit(frame);
    m_translation->setObjectName(QStringLiteral("telegramTranslation"));
    m_translation->setFont(characterFont(22));
    m_translation->setPlaceholderText(tr("按抄下的电码逐组写出汉字"));
    m_translation->installEventFilter(this);
    // Two lines at least; the rest of the height is shared with the results.
    m_copy->setMinimumHeight(56);
    m_translation->setMinimumHeight(56);
    layout->addWidget(m_copy, 1);
    layout->addWidget(m_translation, 1);

    auto *buttons = new QHBoxLayout;
    m_startButton = new QPushButton(tr("开始（Enter）"), frame);
    m_startButton->setObjectName(QStringLiteral("telegramStart"));
    m_stopButton = new QPushButton(tr("停止（Esc）"), frame);
    m_stopButton->setObjectName(QStringLiteral("telegramStop"));
    m_toTranslationButton = new QPushButton(tr("抄完，开始译电（Enter）"), frame);
    m_toTranslationButton->setObjectName(QStringLiteral("telegramToTranslation"));
    m_submitButton = new QPushButton(tr("交卷（Enter）"), frame);
    m_submitButton->setObjectName(QStringLiteral("telegramSubmit"));
    for (QPushButton *b : {m_startButton, m_stopButton, m_toTranslationButton, m_submitButton}) {
        b->setFont(labelFont(10.5));
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(m_startButton, &QPushButton::clicked, this, &TelegramPage::start);
    // Where the focus goes when the page comes up: Enter starts a drill.
    setFocusProxy(m_startButton);
    connect(m_stopButton, &QPushButton::clicked, this, &TelegramPage::stop);
    connect(m_toTranslationButton, &QPushButton::clicked, this, &TelegramPage::finishCopy);
    connect(m_submitButton, &QPushButton::clicked, this, &TelegramPage::submitTranslation);
    return frame;
}

QWidget *TelegramPage::buildResults()
{
    QFrame *frame = zone(this);
    auto *layout = new QVBoxLayout(frame);
    auto *scores = new QHBoxLayout;
    m_copyScore = new QLabel(frame);
    m_copyScore->setObjectName(QStringLiteral("telegramCopyScore"));
    m_translationScore = new QLabel(frame);
    m_translationScore->setObjectName(QStringLiteral("telegramTranslationScore"));
    for (QLabel *l : {m_copyScore, m_translationScore}) {
        l->setFont(labelFont(10.5));
        // Both labels receive markup from percentHtml(), so the format is fixed instead of being
        // guessed from the text.
        l->setTextFormat(Qt::RichText);
        scores->addWidget(l);
    }
    scores->addStretch(1);
    layout->addLayout(scores);
    // The large percentages stand apart from the line under them.
    layout->addSpacing(6);
    m_missed = new QLabel(frame);
    m_missed->setObjectName(QStringLiteral("telegramMissed"));
    m_missed->setFont(characterFont(16));
    m_missed->setTextFormat(Qt::RichText);
    m_missed->setWordWrap(true);
    // This stands until the first drill starts; start() clears it and showResults() fills it
    // again.
    m_missed->setText(tr("交卷后，抄码和译电的成绩、译错的字和逐组对照都在这里。"));
    layout->addWidget(m_missed);
    m_comparison = new QTextBrowser(frame);
    m_comparison->setObjectName(QStringLiteral("telegramComparison"));
    m_comparison->setFont(labelFont(10.5));
    // One block of the comparison whole, its four rows (codes, copy,
    // characters, translation) to the last, without scrolling.
    m_comparison->setMinimumHeight(4 * QFontMetrics(labelFont(12)).lineSpacing() + 40);
    layout->addWidget(m_comparison, 1);
    return frame;
}

// The character speed has to be set first because it moves the upper limit of the effective speed.
// Going from 20/20 to 25/25 in the other order would cut the effective speed to 20. Fractions are
// rounded to whole WPM, 12.5 to 13, and values outside a box's range are held to its limits.
void TelegramPage::setSpeed(const morse::Speed &speed)
{
    m_characterWpm->setValue(int(std::lround(speed.characterWpm)));
    m_effectiveWpm->setValue(int(std::lround(speed.effectiveWpm)));
}

morse::Speed TelegramPage::speed() const
{
    return morse::Speed{double(m_characterWpm->value()), double(m_effectiveWpm->value())};
}

// Reads the boxes as they stand now. They are disabled while a drill is under way, so
// submitTranslation() reads back the settings that start() planned with, as far as the user's own
// input goes.
telegram::TelegramKeying TelegramPage::keying() const
{
    telegram::TelegramKeying k;
    k.speed = speed();
    k.shortDigits = m_digits->currentIndex() == 0;
    k.groupGapDots = m_groupGap->value();
    return k;
}

void TelegramPage::updateSummary()
{
    // Without a code table no drill can start, so the table's error takes the place of the
    // summary.
    if (!m_table.ok()) {
        m_summary->setText(coloured(m_table.error(), wrong()));
        return;
    }
    const auto material = Material(m_material->currentIndex());
    QString what;
    switch (material) {
    case Material::Sentences: what = tr("短句 %1 句").arg(m_count->value()); break;
    case Material::CommonCharacters:
        what = tr("常用字随机 %1 个（%2）").arg(m_count->value()).arg(m_deck->currentText());
        break;
    case Material::OwnText: what = tr("自己的文字"); break;
    }
    const telegram::TelegramKeying k = keying();
    // The first arg() fills %1 and %2 together, and each later call takes the lowest number still
    // open, so the calls must stay in the order of the places.
    m_summary->setText(tr("电码报：%1 · %2 · 组间 %3 点 · 字符速度 %4 WPM · 有效速度 %5 WPM（约 %6 组/分）")
                           .arg(what, k.shortDigits ? tr("短码") : tr("长码"))
                           .arg(k.groupGapDots)
                           .arg(k.speed.characterWpm)
                           .arg(k.speed.effectiveWpm)
                           .arg(telegram::groupsPerMinute(k), 0, 'f', 1));
}

// Sets every control from the stage, the playing flag, the chosen material and the state of the
// code table. It changes none of these itself, so callers first set the new state and then call
// this.
void TelegramPage::updateControls()
{
    const auto material = Material(m_material->currentIndex());
    // Settings are open only before a drill and after its scoring; in between they describe the
    // telegram being worked on.
    const bool idle = m_stage == Stage::Ready || m_stage == Stage::Scored;
    m_count->setVisible(material != Material::OwnText);
    m_countUnit->setVisible(material != Material::OwnText);
    m_countUnit->setText(material == Material::Sentences ? tr("句") : tr("字"));
    m_deck->setVisible(material == Material::CommonCharacters);
    m_ownText->setVisible(material == Material::OwnText);
    for (QWidget *w : std::initializer_list<QWidget *>{m_material, m_count, m_deck, m_ownText, m_digits,
                                                       m_groupGap, m_characterWpm, m_effectiveWpm})
        w->setEnabled(idle);

    m_startButton->setEnabled(idle && m_table.ok());
    m_stopButton->setEnabled(m_playing);
    m_toTranslationButton->setEnabled(m_stage == Stage::Copying);
    m_submitButton->setEnabled(m_stage == Stage::Translating);
    // The copy is made read-only, not disabled, because the learner has to read the codes from it
    // while translating.
    m_copy->setReadOnly(m_stage != Stage::Copying);
    m_translation->setReadOnly(m_stage != Stage::Translating);
    // Before its turn the translation box is disabled altogether. After scoring it is enabled but
    // read-only, so the text can still be read and selected.
    m_translation->setEnabled(m_stage == Stage::Translating || m_stage == Stage::Scored);

    switch (m_stage) {
    case Stage::Ready:
        m_stageHint->setText(tr("按 Enter 开始：先边听边抄数字组（抄码），再把电码译成汉字（译电）"));
        break;
    case Stage::Copying:
        m_stageHint->setText(m_playing ? tr("第一步 抄码：边听边写下数字组")
                                       : tr("第一步 抄码：播完了，写完后按 Enter 去译电"));
        break;
    case Stage::Translating:
        m_stageHint->setText(tr("第二步 译电：按上面抄下的电码逐组写出汉字，写完按 Enter 交卷"));
        break;
    case Stage::Scored: m_stageHint->setText(tr("成绩见下方；按 Enter 再来一份")); break;
    }
}

// Every call draws afresh from m_random, so two calls with the same settings can give different
// texts. start() therefore calls it once and keeps the encoded groups for the rest of the drill.
QString TelegramPage::drawMaterial()
{
    switch (Material(m_material->currentIndex())) {
    case Material::Sentences: return telegram::randomSentences(m_count->value(), m_random);
    case Material::CommonCharacters: {
        // The data of the chosen deck entry is the number of characters to draw from, and the code
        // table is passed along to narrow the choice.
        const QList<telegram::CommonCharacter> pool =
            m_commonness.mostCommonCoded(m_table, m_deck->currentData().toInt());
        return telegram::randomCharacters(pool, m_count->value(), m_random);
    }
    case Material::OwnText: break;
    }
    // The cut is made on the list of characters and not on the string, where a rare character can
    // take two QChar units and could be split. A shorter text passes whole.
    const QStringList characters = telegram::splitCharacters(m_ownText->toPlainText());
    return characters.mid(0, kMaxDrillCharacters).join(QString());
}

// Checks everything that can fail before it changes any state, so a refused start leaves the
// previous drill's results on the page. Once the checks are passed it clears the page, plans the
// keying and begins the Copying stage.
void TelegramPage::start()
{
    if (!(m_stage == Stage::Ready || m_stage == Stage::Scored))
        return;
    if (!m_table.ok()) {
        m_notifier.notify(MessageIcon::Warning, tr("错误"), m_table.error());
        return;
    }
    // Only random characters need the frequency list, so sentences and own text can still be
    // drilled when it failed to load.
    if (Material(m_material->currentIndex()) == Material::CommonCharacters && !m_commonness.ok()) {
        m_notifier.notify(MessageIcon::Warning, tr("错误"), m_commonness.error());
        return;
    }
    const QList<telegram::TelegramGroup> groups = telegram::encodeTelegram(drawMaterial(), m_table);
    // Two cases end here: no groups at all, as with an empty text box, and groups of which none
    // has a code. Each gets its own message.
    if (telegram::keyedCharacters(groups).isEmpty()) {
        m_notifier.notify(MessageIcon::Information, tr("提示"),
                          groups.isEmpty() ? tr("请先写下要拍发的中文。")
                                           : tr("这些字在电码表里都没有，无法拍发。"));
        return;
    }
    m_groups = groups;
    m_copy->clear();
    m_translation->clear();
    m_copyScore->clear();
    m_translationScore->clear();
    m_missed->clear();
    m_comparison->clear();
    // The learner is told at once which characters will not be heard. The note is built from
    // m_groups, so that has to be set before.
    m_comparison->setHtml(skippedNote());

    m_plan = telegram::planTelegram(m_groups, keying());
    m_startedAt = QDateTime::currentDateTime();
    m_stage = Stage::Copying;
    // The flag is set before play() because soundFinished() ignores a signal that arrives while it
    // is false. A sound that finishes at once would otherwise leave the page waiting for an end
    // that has already passed.
    m_playing = true;
    updateControls();
    updateHeard();
    m_copy->setFocus();
    m_heardTimer.start();
    // Playing comes last, when the stage, the controls and the timer are ready for a finished()
    // signal sent from within this very call.
    m_sound.play(m_plan);
}

// Names each character without a code once, in order of first appearance. The result is empty when
// nothing was skipped, so callers can add it without asking.
QString TelegramPage::skippedNote() const
{
    QStringList skipped;
    for (const telegram::TelegramGroup &g : m_groups) {
        if (!g.keyed() && !skipped.contains(g.character))
            skipped << g.character;
    }
    if (skipped.isEmpty())
        return {};
    QStringList marks;
    for (const QString &c : skipped)
        marks << telegram::skippedMark(c);
    return tr("<p>电码表中没有、未拍发的字：%1</p>").arg(coloured(marks.join(u' '), extra()));
}

// Ends the sound but not the stage: the learner can go on writing down what was heard.
void TelegramPage::stop()
{
    if (!m_playing)
        return;
    m_sound.stop();
    // Called directly so that the page is up to date whether or not the sound reports finished()
    // after a stop. If it does, the second run returns at the m_playing check.
    soundFinished();
}

// Reached both from the sound's own end and from stop(). The move to translation is left to the
// learner, so the stage stays as it is and only the timer, the counter and the controls change.
void TelegramPage::soundFinished()
{
    if (!m_playing)
        return;
    m_playing = false;
    m_heardTimer.stop();
    updateHeard();
    updateControls();
}

void TelegramPage::updateHeard()
{
    if (m_stage != Stage::Copying) {
        m_heard->clear();
        return;
    }
    // The plan has one end time for each digit and four digits to a group, so 40 ends make 10
    // groups.
    const qsizetype total = qsizetype(m_plan.itemEnds.size() / 4);
    qsizetype heard = total;
    if (m_playing) {
        const qint64 at = m_sound.playedSamples();
        heard = 0;
        // A group counts as heard once its fourth digit has ended: the first group is tested at
        // index 3, the second at index 7. The loop stops at the first group still to come, which
        // relies on the ends being in ascending order.
        while (heard < total && m_plan.itemEnds[size_t(heard * 4 + 3)] <= at)
            ++heard;
    }
    m_heard->setText(tr("已播 %1 / %2 组").arg(heard).arg(total));
}

// May be called while the telegram is still being keyed; the sound is then cut off. In any other
// stage the call does nothing, so a repeated click or key does no harm.
void TelegramPage::finishCopy()
{
    if (m_stage != Stage::Copying)
        return;
    stop();
    m_stage = Stage::Translating;
    // This enables the translation box, and it must come before setFocus() because a disabled
    // widget cannot take the focus.
    updateControls();
    m_translation->setFocus();
}

// Scores both texts against the groups kept since start(), sends the result out and shows it. An
// empty copy or translation is accepted and scored like any other.
void TelegramPage::submitTranslation()
{
    if (m_stage != Stage::Translating)
        return;
    telegram::DrillResult result;
    // These names go into the result and are not passed through tr(), so they stay the same in
    // every interface language. The material box has been locked since the start and still shows
    // what was drilled.
    switch (Material(m_material->currentIndex())) {
    case Material::Sentences: result.material = QStringLiteral("sentences"); break;
    case Material::CommonCharacters: result.material = QStringLiteral("common"); break;
    case Material::OwnText: result.material = QStringLiteral("own"); break;
    }
    result.groups = m_groups;
    result.copied = m_copy->toPlainText();
    result.translated = m_translation->toPlainText();
    result.copy = telegram::scoreCopiedGroups(m_groups, result.copied);
    result.translation = telegram::scoreTranslation(m_groups, result.translated);
    result.keying = keying();
    result.startedAt = m_startedAt.isValid() ? m_startedAt : QDateTime::currentDateTime();
    // The time covers copying and translating together, up to this moment. If the system clock was
    // set back meanwhile, the difference would be negative and is held at 0.
    result.durationMs = std::max<qint64>(0, result.startedAt.msecsTo(QDateTime::currentDateTime()));
    // The stage changes before the signal goes out, so a slot that calls back into the page finds
    // the drill closed and cannot submit it twice.
    m_stage = Stage::Scored;
    emit drillScored(result);
    updateControls();
    showResults(result.copy, result.translation);
}

void TelegramPage::showResults(const telegram::CopyScore &copy, const telegram::TranslationScore &translation)
{
    m_copyScore->setText(tr("抄码 %1 &nbsp;%2 个数字，错 %3 处 &nbsp;&nbsp;&nbsp;")
                             .arg(percentHtml(copy.accuracy))
                             .arg(copy.sent)
                             .arg(copy.distance));
    m_translationScore->setText(tr("译电 %1 &nbsp;%2 / %3 字译对")
                                    .arg(percentHtml(translation.accuracy))
                                    .arg(translation.correct)
                                    .arg(translation.total));
    m_missed->setText(translation.missed.isEmpty()
                          ? tr("全部译对")
                          : tr("译错或漏译的字：%1").arg(coloured(translation.missed.join(u' '), wrong())));
    // The comparison scores the texts again from the boxes, which are read-only by now and so hold
    // what was submitted.
    QString html = telegramComparisonHtml(m_groups, m_copy->toPlainText(), m_translation->toPlainText());
    // setHtml() below replaces the whole content, including the note that start() put there, so
    // the note is added again.
    html += skippedNote();
    html += tr("<p style=\"color:%1\">图例：红色 错误 · 灰色 · / □ 漏抄、漏译</p>").arg(missed().name());
    m_comparison->setHtml(html);
}

// Handles Enter and Esc for the two text boxes before the boxes see them. Enter acts only in the
// box whose stage it is; other keys take their usual way.
bool TelegramPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift+Enter is left to the box, so the learner can still break a line.
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & Qt::ShiftModifier);
        if (watched == m_copy && enter && m_stage == Stage::Copying) {
            finishCopy();
            // The key must end here. finishCopy() has just moved the stage on, and if the same key
            // press travelled up to keyPressEvent() it could submit the translation before a word
            // was written.
            return true;
        }
        if (watched == m_translation && enter && m_stage == Stage::Translating) {
            submitTranslation();
            return true;
        }
        // Esc is taken only while something is playing; otherwise the box handles it as usual.
        if (key->key() == Qt::Key_Escape && m_playing) {
            stop();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Receives the keys that the focused child did not use. Enter always means the next step: start in
// Ready or Scored, finish the copy in Copying, submit in Translating.
void TelegramPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_stage == Stage::Ready || m_stage == Stage::Scored)
            start();
        else if (m_stage == Stage::Copying)
            finishCopy();
        else
            submitTranslation();
        return;
    }
    // Esc is used up here even when nothing is playing, so it does not travel on to a parent
    // widget.
    if (event->key() == Qt::Key_Escape) {
        stop();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vantrel::ui
