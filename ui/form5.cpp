#include "form5.h"

namespace vantrel::ui {

// Placeholder until the window is built.
Form5::Form5(vantrel::Notifier &notifier, QWidget *parent)
    : FramelessWindow(7710, 2400, true, parent), m_notifier(notifier)
{
    setObjectName(QStringLiteral("Form5"));
}

} // namespace vantrel::ui
