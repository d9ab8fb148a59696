// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/framelesswindow.h"
#include "notifier.h"

#include <QStringList>

class QLineEdit;
class QRadioButton;

namespace vantrel::ui {

class TextBox;

// The cipher window: reversal, rotation shift and two-rail transposition
// chosen with option buttons, and the Vigenère square with a key box.
class Form3 : public FramelessWindow {
    Q_OBJECT
public:
    explicit Form3(vantrel::Notifier &notifier, QWidget *parent = nullptr);

    void Encrypt();
    void Decrypt();
    void VigenereEncrypt();
    void VigenereDecrypt();

    // The text of the Vigenère square picture: the header "abc…z" first,
    // then rows 1 to 26, row k being the capital alphabet rotated by k.
    static QStringList vigenereSquareRows();

private:
    using TextCipher = QString (*)(QString text, vantrel::Notifier &notifier);
    using TwoTextCipher = QString (*)(QString text, QString other, vantrel::Notifier &notifier);
    // "加密" and "解密": the chosen simple cipher in one direction, the shift
    // taking the count as its second text.
    void runSimpleCipher(TextBox *source, TextBox *target, TwoTextCipher shift, TextCipher rail,
                         const QString &noChoiceMessage);
    // The two Vigenère buttons; the key is the cipher's second text.
    void runVigenere(TextBox *source, TextBox *target, TwoTextCipher cipher, const QString &refusal);

    vantrel::Notifier &m_notifier;
    TextBox *m_plainBox = nullptr;
    TextBox *m_cipherBox = nullptr;
    TextBox *m_keyBox = nullptr;
    QLineEdit *m_shiftCountBox = nullptr;
    QRadioButton *m_reverse = nullptr;
    QRadioButton *m_caesarShift = nullptr;
    QRadioButton *m_railFence = nullptr;
};

} // namespace vantrel::ui
