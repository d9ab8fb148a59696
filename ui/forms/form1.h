// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/framelesswindow.h"
#include "notifier.h"

#include <QPointer>

#include <array>

class QLabel;

namespace vantrel::ui {

class TrainingWindow;

// The main menu. Each menu button shows one window, created on first use and
// shown again as it was left; the exit button ends the process at once.
class Form1 : public FramelessWindow {
    Q_OBJECT
public:
    explicit Form1(vantrel::Notifier &notifier, QWidget *parent = nullptr);
    ~Form1() override;

    // Shows Form2..Form7 (2 <= n <= 7), creating it the first time.
    // Any other n shows nothing and gives nullptr.
    QWidget *showForm(int n);
    // The window if it has been created, else nullptr.
    QWidget *form(int n) const;

    // Shows the training center, creating it the first time.
    TrainingWindow *showTrainingWindow();
    TrainingWindow *trainingWindow() const;

    // The small "X" drawn on the exit button, 29×22 pixels.
    static QPixmap exitGlyph(qreal devicePixelRatio = 1.0);

protected:
    // A close request from the window manager (Alt+F4) does what the exit
    // button does: the menu is the program.
    void closeEvent(QCloseEvent *event) override;

private:
    vantrel::Notifier &m_notifier;
    std::array<QPointer<QWidget>, 8> m_forms{};
    QPointer<FramelessWindow> m_training;
};

} // namespace vantrel::ui
