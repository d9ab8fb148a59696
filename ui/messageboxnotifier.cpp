#include "messageboxnotifier.h"
#include <QMessageBox>
namespace vantrel::ui {
void MessageBoxNotifier::notify(MessageIcon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information, title, text, QMessageBox::Ok, m_parent);
    box.exec();
}
} // namespace vantrel::ui
