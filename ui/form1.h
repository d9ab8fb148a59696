#pragma once

#include "framelesswindow.h"
#include "notifier.h"

#include <array>

namespace vantrel::ui {

// The main menu. Each menu button shows one window, created on first use and
// shown again as it was left; the exit button ends the process at once.
class Form1 : public FramelessWindow {
    Q_OBJECT
public:
    explicit Form1(vantrel::Notifier &notifier, QWidget *parent = nullptr);

    // Shows Form2..Form7 (2 <= n <= 7), creating it the first time.
    QWidget *showForm(int n);
    // The window if it has been created, else nullptr.
    QWidget *form(int n) const;

private:
    vantrel::Notifier &m_notifier;
    std::array<QWidget *, 8> m_forms{};
};

} // namespace vantrel::ui
