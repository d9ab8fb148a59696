#include "form7.h"

namespace vantrel::ui {

// Placeholder until the window is built.
Form7::Form7(vantrel::Notifier &notifier, QWidget *parent)
    : FramelessWindow(7455, 5400, true, parent), m_notifier(notifier)
{
    setObjectName(QStringLiteral("Form7"));
}

} // namespace vantrel::ui
