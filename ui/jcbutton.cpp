/*
 * A push button that paints its own centred caption and takes its click handling from
 * QAbstractButton, with setters that store a look setting and ask for a repaint.
 */
#include "jcbutton.h"
#include <QPainter>
namespace vantrel::ui {
JcButton::JcButton(QWidget *parent) : QAbstractButton(parent) {}
JcButton::JcButton(const QString &caption, QWidget *parent) : QAbstractButton(parent) { setText(caption); }
// update() only queues a paint, so several setters called in a row share one repaint.
void JcButton::setButtonStyle(int s) { m_style = s; update(); }
void JcButton::setColorScheme(int s) { m_scheme = s; update(); }
void JcButton::setForeColorHover(const QColor &c) { m_foreHover = c; update(); }
void JcButton::setBackColor(const QColor &c) { m_back = c; update(); }
void JcButton::setPictureNormal(const QPixmap &p) { m_picture = p; update(); }
QSize JcButton::sizeHint() const { return QSize(80, 25); }
void JcButton::paintEvent(QPaintEvent *) { QPainter p(this); p.drawText(rect(), Qt::AlignCenter, text()); }
void JcButton::enterEvent(QEnterEvent *) { m_hovered = true; update(); }
void JcButton::leaveEvent(QEvent *) { m_hovered = false; update(); }
} // namespace vantrel::ui
