#include "form3.h"

namespace vantrel::ui {

// Placeholder until the window is built.
Form3::Form3(vantrel::Notifier &notifier, QWidget *parent)
    : FramelessWindow(9360, 8340, true, parent), m_notifier(notifier)
{
    setObjectName(QStringLiteral("Form3"));
}

} // namespace vantrel::ui
