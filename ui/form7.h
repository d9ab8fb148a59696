/*
 * Declares a frameless window that stores the caller's notifier by reference, not as a copy.
 */
#pragma once

#include "framelesswindow.h"
#include "notifier.h"

namespace vantrel::ui {

class Form7 : public FramelessWindow {
    Q_OBJECT
public:
    explicit Form7(vantrel::Notifier &notifier, QWidget *parent = nullptr);
private:
    vantrel::Notifier &m_notifier;
};

} // namespace vantrel::ui
