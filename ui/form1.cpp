/*
 * Sets up the 9855 by 3135 menu window; form lookups throw outside 0 to 7.
 */
#include "form1.h"
namespace vantrel::ui {
Form1::Form1(vantrel::Notifier &notifier, QWidget *parent) : FramelessWindow(9855, 3135, false, parent), m_notifier(notifier) {}
QWidget *Form1::showForm(int) { return nullptr; }
QWidget *Form1::form(int n) const { return m_forms.at(n); }
} // namespace vantrel::ui
