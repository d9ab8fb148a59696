#pragma once

#include "notifier.h"

class QWidget;

namespace vantrel::ui {

// Shows each message as a modal box with an OK button only ("确定").
class MessageBoxNotifier : public vantrel::Notifier {
public:
    explicit MessageBoxNotifier(QWidget *parent = nullptr) : m_parent(parent) {}
    void notify(MessageIcon icon, const QString &title, const QString &text) override;
private:
    QWidget *m_parent;
};

} // namespace vantrel::ui
