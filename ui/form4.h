/*
 * Declares a frameless window class with a reference member, so the notifier must outlive the
 * window.
 */
#pragma once

#include "framelesswindow.h"
#include "notifier.h"

namespace vantrel::ui {

class Form4 : public FramelessWindow {
    Q_OBJECT
public:
    explicit Form4(vantrel::Notifier &notifier, QWidget *parent = nullptr);
private:
    vantrel::Notifier &m_notifier;
};

} // namespace vantrel::ui
