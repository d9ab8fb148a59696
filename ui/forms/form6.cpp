// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form6.h"

#include "kit/controls.h"
#include "kit/jcbutton.h"
#include "kit/textbox.h"
#include "kit/twips.h"

#include <QFile>

namespace vantrel::ui {

namespace {

// Gives back the article built into the program. If the resource cannot be opened the result is an
// empty string, so the window still comes up, with a blank text box and no message.
QString article()
{
    QFile f(QStringLiteral(":/article/article.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(f.readAll());
    // If a byte order mark is still there after decoding, it is dropped, or it would be an
    // invisible first character of the text.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

Form6::Form6(QWidget *parent) : FramelessWindow(8055, 5085, true, parent)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("摩尔斯电码简介"));
    setFont(layoutFont(QStringLiteral("宋体"), 12));

    createLabel(this, QStringLiteral("Label1"), QStringLiteral("摩尔斯电码简介"),
                twipsRect(2520, 240, 3135, 495), layoutFont(QStringLiteral("汉仪雪君体简"), 21.75));

    auto *text = createTextBox(this, QStringLiteral("Text1"), twipsRect(120, 840, 7815, 4095));
    text->setAccessibleName(QStringLiteral("摩尔斯电码简介正文"));
    text->setFont(layoutFont(QStringLiteral("宋体"), 10.5));
    text->setReadOnly(true);
    // Read-only, but the reader can still select, copy and move the caret.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setText(article());
    // Puts the caret before the first character, so that reading starts at the top. It has to
    // follow setText, since the position refers to the text just put in.
    text->moveCursor(QTextCursor::Start);

    addMinimizeButton(QStringLiteral("jcbutton6"), 7200, 0, 375, 360);
    addCloseButton(QStringLiteral("jcbutton1"), 7575, 0, 375, 360);
    setReadingOrder({text});
}

} // namespace vantrel::ui
