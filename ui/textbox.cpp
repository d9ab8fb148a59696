#include "textbox.h"

#include "tag.h"
#include "twips.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

namespace vantrel::ui {

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    document()->setDefaultFont(withReadableLatin(font()));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control, as in the other boxes of a form.
    setTabChangesFocus(true);
}

QString TextBox::text() const
{
    // The document keeps every break, CR, LF or CR LF, as the same block
    // break, so it cannot say which one was set. Any edit, typed or made
    // through a cursor, moves the revision on.
    if (document()->revision() == m_setRevision)
        return m_setText;
    // The raw text keeps no-break spaces and line separators as they are
    // (toPlainText would turn them into spaces and breaks); only the block
    // breaks become CR LF.
    QString raw = document()->toRawText();
    return raw.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
}

namespace {

// Qt's word-boundary wrapping turns quadratic on a long run without a break
// opportunity (1 MB of letters takes minutes to lay out); wrapping anywhere
// stays linear. Texts with such a run, such as a long cipher text, wrap
// anywhere; everything else keeps the usual word wrap.
constexpr qsizetype kLongestWordForWordWrap = 2000;

bool hasLongUnbrokenRun(const QString &text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (++run > kLongestWordForWordWrap) {
            return true;
        }
    }
    return false;
}

} // namespace

void TextBox::adaptWrapTo(const QString &incoming)
{
    const auto mode = hasLongUnbrokenRun(incoming) ? QTextOption::WrapAnywhere
                                                   : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (wordWrapMode() != mode)
        setWordWrapMode(mode);
}

void TextBox::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    // The base class hands the box's font to the document as it is; the
    // text itself gets the readable Latin face in front of it.
    if (event->type() == QEvent::FontChange)
        document()->setDefaultFont(withReadableLatin(font()));
}

void TextBox::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText() && wordWrapMode() != QTextOption::WrapAnywhere
        && hasLongUnbrokenRun(source->text()))
        setWordWrapMode(QTextOption::WrapAnywhere);
    QPlainTextEdit::insertFromMimeData(source);
}

void TextBox::setText(const QString &text)
{
    adaptWrapTo(text);
    // setPlainText takes CR LF, lone CR and lone LF as one break each and
    // keeps no undo history, so a large text costs one linear pass.
    setPlainText(text);
    m_setText = text;
    m_setRevision = document()->revision();
}

void TextBox::mousePressEvent(QMouseEvent *e)
{
    // Only the left button is a click: the right one opens the edit menu and
    // the middle one pastes, and neither should clear a prompt first.
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QPlainTextEdit::mousePressEvent(e);
}

void TextBox::keyPressEvent(QKeyEvent *e)
{
    // Shift+Enter would put a soft line separator (U+2028) into the document:
    // it shows as a new line but reads back as one character that no rule
    // here treats as a break. A typed break is a line break whichever Enter
    // was used, as in the system's own edit boxes.
    if (e->matches(QKeySequence::InsertLineSeparator) && !isReadOnly()) {
        insertPlainText(QStringLiteral("\n"));
        ensureCursorVisible();
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

QString promptText(const QString &prompt)
{
    return prompt + QStringLiteral("\r\n");
}

bool holdsPrompt(const TextBox *box, const QString &prompt)
{
    return box->text() == promptText(prompt);
}

bool clearPromptOnClick(TextBox *box, QObject *flagHolder, const QString &prompt)
{
    if (!tagReadsOne(flagHolder) || !holdsPrompt(box, prompt))
        return false;
    box->setText(QString());
    setTag(flagHolder, QStringLiteral("0"));
    return true;
}

TextBox *createPromptBox(QWidget *parent, const QString &objectName, const QRect &geometry,
                         const QString &prompt, const QString &tooltip)
{
    auto *box = new TextBox(parent);
    box->setObjectName(objectName);
    box->setGeometry(geometry);
    box->setToolTip(tooltip);
    box->setText(promptText(prompt));
    return box;
}

} // namespace vantrel::ui
