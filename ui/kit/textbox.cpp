// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/textbox.h"

#include "kit/tag.h"
#include "kit/twips.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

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
    // The blocks' own text keeps no-break spaces and line separators as they
    // are (toPlainText would turn them into spaces and breaks); the breaks
    // between lines become CR LF, and the pieces of a long line join up.
    return joinedText(0, document()->characterCount() - 1, QStringLiteral("\r\n"));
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

// Qt lays out and paints a paragraph whole: a keystroke in a paragraph of
// megabytes, or the caret blinking in it, costs seconds. A longer line is
// shown as pieces of at most this many characters, each a block of its own
// marked as continuing the one before: the pieces read back joined, and a
// keystroke lays out one piece only.
constexpr qsizetype kPieceLength = 4096;
// A piece ends after a space when one lies this close to its end, so that the
// cut looks like an ordinary wrap.
constexpr qsizetype kPieceSlack = 512;
constexpr int kContinues = 1;

// Where the pieces of `line` end, each at most kPieceLength long.
QList<qsizetype> pieceEnds(QStringView line)
{
    QList<qsizetype> ends;
    qsizetype start = 0;
    while (line.size() - start > kPieceLength) {
        qsizetype end = start + kPieceLength;
        for (qsizetype i = end; i > end - kPieceSlack; --i) {
            if (line.at(i - 1) == QLatin1Char(' ')) {
                end = i;
                break;
            }
        }
        ends.append(end);
        start = end;
    }
    return ends;
}

// The lines of `text` as setPlainText splits them: at CR LF, lone CR and
// lone LF.
template <typename F> void forEachLine(QStringView text, F &&line)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            line(text.mid(start, i - start), true);
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    line(text.mid(start), false);
}

} // namespace

void TextBox::adaptWrapTo(const QString &incoming)
{
    const auto mode =
        hasLongUnbrokenRun(incoming) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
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
    if (!source || !source->hasText() || isReadOnly()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString pasted = source->text();
    if (wordWrapMode() != QTextOption::WrapAnywhere && hasLongUnbrokenRun(pasted))
        setWordWrapMode(QTextOption::WrapAnywhere);
    if (pasted.size() <= kPieceLength) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // A long paste goes in as pieces, one undo step.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    forEachLine(pasted, [&](QStringView line, bool breakAfter) {
        qsizetype start = 0;
        for (const qsizetype end : pieceEnds(line)) {
            cursor.insertText(line.mid(start, end - start).toString());
            cursor.insertBlock();
            cursor.block().setUserState(kContinues);
            start = end;
        }
        cursor.insertText(line.mid(start).toString());
        if (breakAfter) {
            cursor.insertBlock();
            cursor.block().setUserState(-1);
        }
    });
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData *TextBox::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setText(joinedText(cursor.selectionStart(), cursor.selectionEnd(), QStringLiteral("\n")));
    return data;
}

QString TextBox::joinedText(int from, int to, const QString &lineBreak) const
{
    QString text;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        if (b.position() > from && b.userState() != kContinues)
            text += lineBreak;
        const int start = std::max(from - b.position(), 0);
        const int end = std::min(to - b.position(), b.length() - 1);
        if (end > start)
            text += QStringView(b.text()).mid(start, end - start);
    }
    return text;
}

void TextBox::setText(const QString &text)
{
    adaptWrapTo(text);
    // setPlainText takes CR LF, lone CR and lone LF as one break each and
    // keeps no undo history, so a large text costs one linear pass. Long
    // lines are cut into pieces first, and the blocks that continue a line
    // are marked afterwards.
    QString shown;
    QList<int> continuing;
    int block = 0;
    forEachLine(text, [&](QStringView line, bool breakAfter) {
        qsizetype start = 0;
        for (const qsizetype end : pieceEnds(line)) {
            shown += line.mid(start, end - start);
            shown += QLatin1Char('\n');
            continuing.append(++block);
            start = end;
        }
        shown += line.mid(start);
        if (breakAfter) {
            shown += QLatin1Char('\n');
            ++block;
        }
    });
    if (continuing.isEmpty()) {
        shown.clear();
        setPlainText(text);
    } else {
        setPlainText(shown);
        shown.clear();
        for (const int n : continuing)
            document()->findBlockByNumber(n).setUserState(kContinues);
    }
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
    // The cut between two pieces of a long line is no character: Backspace
    // after it and Delete before it reach the character beyond, and Enter on
    // it turns it into a real break.
    QTextCursor cursor = textCursor();
    if (!isReadOnly() && !cursor.hasSelection() && e->modifiers() == Qt::NoModifier) {
        const QTextBlock block = cursor.block();
        const bool atPieceStart = cursor.atBlockStart() && block.userState() == kContinues;
        const bool atPieceEnd =
            cursor.atBlockEnd() && block.next().isValid() && block.next().userState() == kContinues;
        if (e->key() == Qt::Key_Backspace && atPieceStart) {
            cursor.movePosition(QTextCursor::PreviousCharacter);
            cursor.deletePreviousChar();
            setTextCursor(cursor);
            return;
        }
        if (e->key() == Qt::Key_Delete && atPieceEnd) {
            cursor.movePosition(QTextCursor::NextCharacter);
            cursor.deleteChar();
            setTextCursor(cursor);
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && atPieceStart) {
            // Not an undoable edit, so the revision is moved on by hand.
            QTextBlock(block).setUserState(-1);
            m_setRevision = -1;
            return;
        }
    }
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

bool emptyIfShowingPrompt(TextBox *box, const QObject *flagHolder, const QString &prompt)
{
    if (!tagReadsOne(flagHolder) || !holdsPrompt(box, prompt))
        return false;
    box->setText(QString());
    return true;
}

bool clearPromptOnClick(TextBox *box, QObject *flagHolder, const QString &prompt)
{
    if (!emptyIfShowingPrompt(box, flagHolder, prompt))
        return false;
    setTag(flagHolder, QStringLiteral("0"));
    return true;
}

TextBox *createTextBox(QWidget *parent, const QString &objectName, const QRect &geometry)
{
    auto *box = new TextBox(parent);
    box->setObjectName(objectName);
    box->setGeometry(geometry);
    return box;
}

TextBox *createPromptBox(QWidget *parent, const QString &objectName, const QRect &geometry,
                         const QString &prompt, const QString &tooltip)
{
    TextBox *box = createTextBox(parent, objectName, geometry);
    box->setToolTip(tooltip);
    box->setText(promptText(prompt));
    return box;
}

} // namespace vantrel::ui
