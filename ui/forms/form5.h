// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/framelesswindow.h"
#include "notifier.h"
#include "qzm.h"

#include <QString>
#include <functional>

class QUrl;

namespace vantrel::ui {

class JcButton;
class TextBox;

// The telegraph code window: Chinese text <-> four-digit codes, and a button
// that shows the code table file in the desktop's viewer.
class Form5 : public FramelessWindow {
    Q_OBJECT
public:
    explicit Form5(vantrel::Notifier &notifier, QWidget *parent = nullptr);

    // Both boxes back to their prompts and both flags to "1". The conversions
    // hand it to qzm, which runs it on an empty input.
    void ResetPrompts();

    void CodeToChinese();
    void ChineseToCode();
    void OpenTable();

    // The code table file, qzm::defaultTablePath() unless set otherwise.
    QString tablePath() const { return m_tablePath; }
    void setTablePath(const QString &path) { m_tablePath = path; }

    // How the table file is handed to the desktop; returns whether a viewer
    // was started. QDesktopServices::openUrl unless replaced.
    using UrlOpener = std::function<bool(const QUrl &)>;
    void setUrlOpener(UrlOpener opener);

private:
    // ChineseToTelegraph or TelegraphToChinese.
    using Conversion = QString (*)(QString input, const QString &tablePath, vantrel::Notifier &notifier,
                                   const qzm::ResetPromptsHook &resetPrompts);
    void convert(TextBox *source, const JcButton *sourceFlag, const QString &sourcePrompt, TextBox *target,
                 Conversion conversion);

    vantrel::Notifier &m_notifier;
    QString m_tablePath;
    UrlOpener m_openUrl;
    TextBox *m_codeBox = nullptr;
    TextBox *m_chineseBox = nullptr;
    JcButton *m_toChinese = nullptr; // jcbutton2, holds the flag of T1
    JcButton *m_toCode = nullptr; // jcbutton3, holds the flag of T2
};

} // namespace vantrel::ui
