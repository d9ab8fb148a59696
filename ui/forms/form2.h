// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/framelesswindow.h"
#include "notifier.h"

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace vantrel::ui {

class JcButton;
class TextBox;

// The Morse translator: a code box and a plain-text box, the dot, dash and
// separator symbols, and the choice of digit scheme.
class Form2 : public FramelessWindow {
    Q_OBJECT
public:
    explicit Form2(vantrel::Notifier &notifier, QWidget *parent = nullptr);

    void CodeToText();
    void TextToCode();

private:
    // Turns the source box's text into the target box's.
    using Conversion = std::function<QString(const QString &source)>;
    void convert(TextBox *source, const QString &sourcePrompt, TextBox *target, const Conversion &conversion);
    int digitScheme() const;

    vantrel::Notifier &m_notifier;
    TextBox *m_codeBox = nullptr;
    TextBox *m_textBox = nullptr;
    QLineEdit *m_dotBox = nullptr;
    QLineEdit *m_dashBox = nullptr;
    QLineEdit *m_separatorBox = nullptr;
    QRadioButton *m_shortDigits = nullptr;
};

} // namespace vantrel::ui
