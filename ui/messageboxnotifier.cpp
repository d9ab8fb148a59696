#include "messageboxnotifier.h"

#include <QMessageBox>

namespace vantrel::ui {

void MessageBoxNotifier::notify(MessageIcon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    title, text, QMessageBox::Ok, m_parent);
    // The text is the user's or the module's words, never markup: a "<" in a
    // rejected character must show as itself.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace vantrel::ui
