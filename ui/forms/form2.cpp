// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form2.h"

#include "fyq.h"
#include "kit/controls.h"
#include "kit/jcbutton.h"
#include "kit/tag.h"
#include "kit/textbox.h"
#include "kit/twips.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace vantrel::ui {

namespace {

const QString kCodePrompt = QStringLiteral("电码输入这里：");
const QString kTextPrompt = QStringLiteral("明文输入这里：");

// A single-line box lays out its whole text whenever it repaints: a paste of
// a million dots froze the window for seconds and kept a core busy. 65,536
// units still paint in a few tens of milliseconds and are far beyond any
// symbol a learner uses; a longer paste is cut there and the window says so.
constexpr int kMaxSymbolLength = 65536;

QFont songFont()
{
    return layoutFont(QStringLiteral("宋体"), 10.5);
}

} // namespace

Form2::Form2(vantrel::Notifier &notifier, QWidget *parent)
    : FramelessWindow(9090, 4920, true, parent), m_notifier(notifier)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("电码翻译"));
    setFont(layoutFont(QStringLiteral("宋体"), 9));

    m_codeBox = createPromptBox(this, QStringLiteral("dm"), twipsRect(120, 120, 5655, 2295), kCodePrompt,
                                QStringLiteral("电码输入这里"));
    m_textBox = createPromptBox(this, QStringLiteral("zw"), twipsRect(120, 2770, 5655, 2055), kTextPrompt,
                                QStringLiteral("明文输入这里"));
    m_codeBox->setAccessibleName(QStringLiteral("电码栏"));
    m_textBox->setAccessibleName(QStringLiteral("明文栏"));
    // Each box keeps its own prompt flag.
    for (TextBox *box : {m_codeBox, m_textBox}) {
        box->setFont(songFont());
        setTag(box, QStringLiteral("1"));
    }

    const QFont smallButtonFont = layoutFont(QStringLiteral("Tahoma"), 8.25);
    auto *clearCode = createFlatButton(this, QStringLiteral("jcbutton4"), QStringLiteral("清空电码栏"),
                                       twipsRect(240, 2400, 1215, 375), smallButtonFont, JcButton::Olive);
    auto *clearText = createFlatButton(this, QStringLiteral("jcbutton5"), QStringLiteral("清空明文栏"),
                                       twipsRect(1680, 2400, 1215, 375), smallButtonFont, JcButton::Olive);

    auto *portrait = addPicture(QStringLiteral("Image1"), twipsRect(5880, 120, 2655, 2775),
                                QStringLiteral(":/pictures/tools/morse-portrait.svg"), true);
    portrait->setToolTip(QStringLiteral("[塞缪尔·莫尔斯]"));

    addCloseButton(QStringLiteral("jcbutton3"), 8640, 0, 375, 375);
    addMinimizeButton(QStringLiteral("jcbutton6"), 8640, 375, 370, 370);

    createLabel(this, QStringLiteral("Label1"), QStringLiteral("点："), twipsRect(6000, 3120, 495, 255),
                songFont());
    m_dotBox =
        createLineEdit(this, QStringLiteral("d1"), QStringLiteral("."), twipsRect(6480, 3110, 375, 270));
    m_dotBox->setAccessibleName(QStringLiteral("点的符号"));
    createLabel(this, QStringLiteral("Label2"), QStringLiteral("划："), twipsRect(6960, 3120, 495, 375),
                songFont());
    m_dashBox =
        createLineEdit(this, QStringLiteral("g1"), QStringLiteral("-"), twipsRect(7320, 3110, 375, 270));
    m_dashBox->setAccessibleName(QStringLiteral("划的符号"));
    createLabel(this, QStringLiteral("Label3"), QStringLiteral("间隔符："), twipsRect(7800, 3120, 855, 375),
                songFont());
    m_separatorBox =
        createLineEdit(this, QStringLiteral("j1"), QStringLiteral("/"), twipsRect(8520, 3110, 375, 270));
    m_separatorBox->setAccessibleName(QStringLiteral("间隔符"));
    for (QLineEdit *symbol : {m_dotBox, m_dashBox, m_separatorBox}) {
        symbol->setMaxLength(kMaxSymbolLength);
        connect(symbol, &QLineEdit::inputRejected, this, [this] {
            m_notifier.notify(
                vantrel::MessageIcon::Warning, QStringLiteral("提示"),
                QStringLiteral("点、划和分隔符号最长 %1 个字符，超出的部分没有输入。").arg(kMaxSymbolLength));
        });
    }

    m_shortDigits = createOption(this, QStringLiteral("O1"), QStringLiteral("使用数字短码"),
                                 twipsRect(6000, 3600, 1575, 255), songFont());
    auto *longDigits = createOption(this, QStringLiteral("Option2"), QStringLiteral("默认长码"),
                                    twipsRect(7680, 3600, 1335, 255), songFont());
    auto *digitScheme = new QButtonGroup(this);
    for (QRadioButton *r : {m_shortDigits, longDigits})
        digitScheme->addButton(r);
    longDigits->setChecked(true);

    auto *toText = createActionButton(this, QStringLiteral("jcbutton1"), QStringLiteral("电码转明文"),
                                      twipsRect(5880, 4080, 1455, 495), 12);
    auto *toCode = createActionButton(this, QStringLiteral("jcbutton2"), QStringLiteral("明文转电码"),
                                      twipsRect(7440, 4080, 1455, 495), 12);

    setReadingOrder({m_codeBox, m_textBox, clearCode, clearText, m_dotBox, m_dashBox, m_separatorBox,
                     m_shortDigits, longDigits, toText, toCode});

    connect(m_codeBox, &TextBox::clicked, this,
            [this] { clearPromptOnClick(m_codeBox, m_codeBox, kCodePrompt); });
    connect(m_textBox, &TextBox::clicked, this,
            [this] { clearPromptOnClick(m_textBox, m_textBox, kTextPrompt); });
    connect(toText, &JcButton::clicked, this, &Form2::CodeToText);
    connect(toCode, &JcButton::clicked, this, &Form2::TextToCode);
    // Emptying a box keeps its flag: the prompt never comes back.
    connect(clearCode, &JcButton::clicked, this, [this] { m_codeBox->setText(QString()); });
    connect(clearText, &JcButton::clicked, this, [this] { m_textBox->setText(QString()); });
}

void Form2::CodeToText()
{
    convert(m_codeBox, kCodePrompt, m_textBox, [this](const QString &code) {
        return fyq::MorseToText(code, m_dotBox->text(), m_dashBox->text(), m_separatorBox->text(),
                                digitScheme(), m_notifier);
    });
}

void Form2::TextToCode()
{
    convert(m_textBox, kTextPrompt, m_codeBox, [this](const QString &text) {
        // TextToMorse consumes its argument; the box keeps its own text.
        QString plain = text;
        return fyq::TextToMorse(plain, m_dotBox->text(), m_dashBox->text(), m_separatorBox->text(),
                                digitScheme(), m_notifier);
    });
}

int Form2::digitScheme() const
{
    return m_shortDigits->isChecked() ? 1 : 0;
}

// A box still showing its untouched prompt is handed to the codec as empty,
// so the codec's own "nothing to convert" message appears; the prompt is put
// back once that message has been seen. An empty result is a refusal the
// codec has already reported, and leaves the target box as it was.
void Form2::convert(TextBox *source, const QString &sourcePrompt, TextBox *target,
                    const Conversion &conversion)
{
    const bool promptRemoved = emptyIfShowingPrompt(source, source, sourcePrompt);
    const QString result = conversion(source->text());
    if (!result.isEmpty())
        target->setText(result);
    if (promptRemoved)
        source->setText(promptText(sourcePrompt));
}

} // namespace vantrel::ui
