#include "form4.h"

namespace vantrel::ui {

// Placeholder until the window is built.
Form4::Form4(vantrel::Notifier &notifier, QWidget *parent)
    : FramelessWindow(6720, 5055, true, parent), m_notifier(notifier)
{
    setObjectName(QStringLiteral("Form4"));
}

} // namespace vantrel::ui
