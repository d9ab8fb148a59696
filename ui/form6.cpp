#include "form6.h"

namespace vantrel::ui {

// Placeholder until the window is built.
Form6::Form6(vantrel::Notifier &notifier, QWidget *parent)
    : FramelessWindow(8055, 5085, true, parent), m_notifier(notifier)
{
    setObjectName(QStringLiteral("Form6"));
}

} // namespace vantrel::ui
