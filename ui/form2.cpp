#include "form2.h"

namespace vantrel::ui {

// Placeholder until the window is built.
Form2::Form2(vantrel::Notifier &notifier, QWidget *parent)
    : FramelessWindow(9090, 4920, true, parent), m_notifier(notifier)
{
    setObjectName(QStringLiteral("Form2"));
}

} // namespace vantrel::ui
