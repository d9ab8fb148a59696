// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notifier.h"

#include <QPointer>
#include <QWidget>

namespace vantrel::ui {

// Installs Qt's own Chinese translation so that the standard buttons read
// "确定". Returns false when the translation is not installed on this machine.
bool installQtChineseTranslation();

// Shows each message as a modal box with an OK button only ("确定"), over the
// window it concerns: `parent` when given, else the active window, which is
// the one whose button started the operation.
class MessageBoxNotifier : public vantrel::Notifier {
public:
    explicit MessageBoxNotifier(QWidget *parent = nullptr) : m_parent(parent) {}
    void notify(MessageIcon icon, const QString &title, const QString &text) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace vantrel::ui
