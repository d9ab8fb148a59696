/*
 * Builds a fixed-size window without a system frame, placing its minimize and close buttons from
 * twip coordinates and wiring each click straight to a slot of the window.
 */
#include "framelesswindow.h"
#include "jcbutton.h"
#include "twips.h"
namespace vantrel::ui {
FramelessWindow::FramelessWindow(int w, int h, bool bg, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_backgroundDrags(bg)
{
    // setFixedSize sets the minimum and maximum together, so a resize request cannot change the
    // size.
    setFixedSize(twips(w), twips(h));
}
void FramelessWindow::addDragSurface(QWidget *) {}
JcButton *FramelessWindow::addMinimizeButton(const QString &n, int l, int t, int w, int h)
{
    // The window is the button's parent and owns it, so callers must not delete the returned
    // pointer.
    auto *b = new JcButton(QStringLiteral("—"), this); b->setObjectName(n); b->setGeometry(twipsRect(l, t, w, h));
    connect(b, &JcButton::clicked, this, &QWidget::showMinimized); return b;
}
JcButton *FramelessWindow::addCloseButton(const QString &n, int l, int t, int w, int h)
{
    auto *b = new JcButton(QStringLiteral("×"), this); b->setObjectName(n); b->setGeometry(twipsRect(l, t, w, h));
    // Hiding keeps the window and its children alive, so showAndRaise can bring the same object
    // back.
    connect(b, &JcButton::clicked, this, &QWidget::hide); return b;
}
void FramelessWindow::centreOnScreen() {}
void FramelessWindow::showAndRaise() { show(); raise(); }
bool FramelessWindow::eventFilter(QObject *o, QEvent *e) { return QWidget::eventFilter(o, e); }
void FramelessWindow::mousePressEvent(QMouseEvent *) {}
void FramelessWindow::mouseMoveEvent(QMouseEvent *) {}
void FramelessWindow::mouseReleaseEvent(QMouseEvent *) {}
void FramelessWindow::pressAt(QWidget *, const QPoint &) {}
void FramelessWindow::moveTo(QWidget *, const QPoint &) {}
void FramelessWindow::release() {}
} // namespace vantrel::ui
