// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

namespace vantrel::ui {

// A multi-line text box with a vertical scroll bar that reports clicks of
// the left button.
// Until the user edits it, the box gives back exactly the text last set, so
// that a result holding lone CRs or LFs converts back to what it came from.
// Once edited, its text uses CR LF between lines, whatever break was typed,
// as the prompt rule and the modules expect.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);
    QString text() const;
    // Replaces the whole text; a 1 MB text must not freeze the window.
    void setText(const QString &text);
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void changeEvent(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    void adaptWrapTo(const QString &incoming);
    // The text from position `from` to `to`, lines joined by `lineBreak`.
    QString joinedText(int from, int to, const QString &lineBreak) const;

    // The text as last set, and the document's revision that shows it.
    QString m_setText;
    int m_setRevision = -1;
};

// A text box showing `prompt` followed by CR LF until the user clears it.
// The flag lives in the Tag of `flagHolder` (the box itself or a button).
QString promptText(const QString &prompt); // prompt + "\r\n"
bool holdsPrompt(const TextBox *box, const QString &prompt);
// The click rule: when the flag reads 1 and the box holds exactly its prompt,
// empty it and set the flag to "0". Returns whether it did.
bool clearPromptOnClick(TextBox *box, QObject *flagHolder, const QString &prompt);
// What a convert button does first: the same test, emptying the box but
// leaving the flag, since the button puts the prompt back afterwards.
// Returns whether it emptied the box.
bool emptyIfShowingPrompt(TextBox *box, const QObject *flagHolder, const QString &prompt);

// A box at its layout rectangle under its layout name.
TextBox *createTextBox(QWidget *parent, const QString &objectName, const QRect &geometry);

// A tool window's input box, showing its prompt. Setting the prompt flag is
// left to the caller, since some windows keep it on a button instead.
TextBox *createPromptBox(QWidget *parent, const QString &objectName, const QRect &geometry,
                         const QString &prompt, const QString &tooltip);

} // namespace vantrel::ui
