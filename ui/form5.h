/*
 * Declares a frameless window that borrows its notifier by reference and so must not outlive it.
 */
#pragma once

#include "framelesswindow.h"
#include "notifier.h"

namespace vantrel::ui {

class Form5 : public FramelessWindow {
    Q_OBJECT
public:
    explicit Form5(vantrel::Notifier &notifier, QWidget *parent = nullptr);
private:
    vantrel::Notifier &m_notifier;
};

} // namespace vantrel::ui
