// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form5.h"

#include "datafile.h"
#include "kit/controls.h"
#include "kit/jcbutton.h"
#include "kit/tag.h"
#include "kit/textbox.h"
#include "kit/twips.h"
#include "messages.h"
#include "qzm.h"

#include <QDesktopServices>
#include <QUrl>

namespace vantrel::ui {

namespace {

const QString kCodePrompt = QStringLiteral("中文电码输入这里：");
const QString kChinesePrompt = QStringLiteral("中文输入这里：");
const QString kError = QStringLiteral("错误");

} // namespace

Form5::Form5(vantrel::Notifier &notifier, QWidget *parent)
    : FramelessWindow(7710, 2400, true, parent), m_notifier(notifier), m_tablePath(qzm::defaultTablePath()),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("千字码翻译"));
    setFont(layoutFont(QStringLiteral("宋体"), 9));

    m_codeBox = createPromptBox(this, QStringLiteral("T1"), twipsRect(120, 120, 5535, 1095), kCodePrompt,
                                QStringLiteral("中文电码输入这里"));
    m_chineseBox = createPromptBox(this, QStringLiteral("T2"), twipsRect(120, 1320, 5535, 975),
                                   kChinesePrompt, QStringLiteral("中文输入这里"));
    m_codeBox->setAccessibleName(QStringLiteral("中文电码栏"));
    m_chineseBox->setAccessibleName(QStringLiteral("中文栏"));

    createLabel(this, QStringLiteral("Label1"), QStringLiteral("格式请对应！"),
                twipsRect(5880, 320, 1095, 255));

    m_toChinese = createActionButton(this, QStringLiteral("jcbutton2"), QStringLiteral("中文电码转中文"),
                                     twipsRect(5760, 600, 1815, 495), 10.5);
    m_toCode = createActionButton(this, QStringLiteral("jcbutton3"), QStringLiteral("中文转中文电码"),
                                  twipsRect(5760, 1200, 1815, 495), 10.5);
    auto *table = createActionButton(this, QStringLiteral("jcbutton4"), QStringLiteral("中文电码对照表"),
                                     twipsRect(5760, 1800, 1815, 495), 10.5);
    // On this window each box's prompt flag is kept by the button that reads it.
    setTag(m_toChinese, QStringLiteral("1"));
    setTag(m_toCode, QStringLiteral("1"));

    addMinimizeButton(QStringLiteral("jcbutton6"), 6825, 0, 375, 360);
    addCloseButton(QStringLiteral("jcbutton1"), 7200, 0, 375, 375);

    setReadingOrder({m_codeBox, m_chineseBox, m_toChinese, m_toCode, table});

    connect(m_codeBox, &TextBox::clicked, this,
            [this] { clearPromptOnClick(m_codeBox, m_toChinese, kCodePrompt); });
    connect(m_chineseBox, &TextBox::clicked, this,
            [this] { clearPromptOnClick(m_chineseBox, m_toCode, kChinesePrompt); });
    connect(m_toChinese, &JcButton::clicked, this, &Form5::CodeToChinese);
    connect(m_toCode, &JcButton::clicked, this, &Form5::ChineseToCode);
    connect(table, &JcButton::clicked, this, &Form5::OpenTable);
}

void Form5::setUrlOpener(UrlOpener opener)
{
    m_openUrl = std::move(opener);
}

void Form5::ResetPrompts()
{
    m_codeBox->setText(promptText(kCodePrompt));
    m_chineseBox->setText(promptText(kChinesePrompt));
    setTag(m_toCode, QStringLiteral("1"));
    setTag(m_toChinese, QStringLiteral("1"));
}

void Form5::CodeToChinese()
{
    convert(m_codeBox, m_toChinese, kCodePrompt, m_chineseBox, qzm::TelegraphToChinese);
}

void Form5::ChineseToCode()
{
    convert(m_chineseBox, m_toCode, kChinesePrompt, m_codeBox, qzm::ChineseToTelegraph);
}

// The result is written whatever it is: an empty result after a refusal
// empties the output box. When the prompt was removed for the call, both
// boxes end up showing their prompts again.
void Form5::convert(TextBox *source, const JcButton *sourceFlag, const QString &sourcePrompt, TextBox *target,
                    Conversion conversion)
{
    const bool promptRemoved = emptyIfShowingPrompt(source, sourceFlag, sourcePrompt);
    target->setText(conversion(source->text(), m_tablePath, m_notifier, [this] { ResetPrompts(); }));
    if (promptRemoved)
        ResetPrompts();
}

// The file goes to the desktop as a file URL, one argument, so a folder name
// with spaces or shell characters in it cannot break or alter the request.
void Form5::OpenTable()
{
    if (!vantrel::dataFileExists(m_tablePath)) {
        m_notifier.notify(MessageIcon::Warning, kError,
                          vantrel::missingDataFileMessage(qzm::tableFileName()));
        return;
    }
    if (!m_openUrl || !m_openUrl(QUrl::fromLocalFile(m_tablePath)))
        m_notifier.notify(MessageIcon::Warning, kError,
                          QStringLiteral("无法打开千字码.txt：系统中没有可以显示文本文件的程序。"));
}

} // namespace vantrel::ui
