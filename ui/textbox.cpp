#include "textbox.h"
#include "tag.h"
namespace vantrel::ui {
TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent) {}
void TextBox::setText(const QString &t) { setPlainText(t); }
void TextBox::mousePressEvent(QMouseEvent *e) { emit clicked(); QPlainTextEdit::mousePressEvent(e); }
QString promptText(const QString &prompt) { return prompt + QStringLiteral("\r\n"); }
bool holdsPrompt(const TextBox *box, const QString &prompt) { return box->text() == promptText(prompt); }
bool clearPromptOnClick(TextBox *box, QObject *flagHolder, const QString &prompt)
{
    if (!tagReadsOne(flagHolder) || !holdsPrompt(box, prompt)) return false;
    box->setText(QString()); setTag(flagHolder, QStringLiteral("0")); return true;
}
} // namespace vantrel::ui
