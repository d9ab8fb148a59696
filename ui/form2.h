/*
 * Declares a frameless window that keeps a reference to its notifier, which must outlive it.
 */
#pragma once

#include "framelesswindow.h"
#include "notifier.h"

namespace vantrel::ui {

class Form2 : public FramelessWindow {
    Q_OBJECT
public:
    explicit Form2(vantrel::Notifier &notifier, QWidget *parent = nullptr);
private:
    vantrel::Notifier &m_notifier;
};

} // namespace vantrel::ui
