// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace vantrel::ui {

class JcButton;

// A top-level window without system border or title bar. It is dragged by its
// own background and by the surfaces added with addDragSurface (delta rule,
// pointer captured while pressed), and has flat minimize and close buttons.
// Closing hides it; nothing is destroyed.
class FramelessWindow : public QWidget {
    Q_OBJECT
public:
    // Size in twips. backgroundDrags: whether the window's own background is a
    // drag surface.
    FramelessWindow(int widthTwips, int heightTwips, bool backgroundDrags = true, QWidget *parent = nullptr);

    void addDragSurface(QWidget *surface);
    // An image control that is also a drag surface. `stretched`: the picture
    // fills the control; otherwise it sits at its own size in the top left
    // corner. The SVG form draws the picture at the control's size.
    QLabel *addPicture(const QString &objectName, const QRect &geometry, const QPixmap &picture,
                       bool stretched);
    QLabel *addPicture(const QString &objectName, const QRect &geometry, const QString &svgPath,
                       bool stretched);
    bool isDragging() const { return m_dragging; }

    // Caption "—", "Tahoma" 12 pt, grey highlight, green hover; minimizes.
    JcButton *addMinimizeButton(const QString &objectName, int left, int top, int width, int height);
    // Caption "×", "楷体" 15.75 pt, highlight from the back colour, red hover; hides the window.
    JcButton *addCloseButton(const QString &objectName, int left, int top, int width, int height);

    // The keyboard's path through the window: `controls` in reading order,
    // then the title-bar buttons. The first control takes the focus whenever
    // the window is shown with none of its own or with a title-bar button
    // holding it, so that Enter never closes a window just reopened.
    // `firstFocus`, when given, takes the focus instead of the first control.
    void setReadingOrder(const QList<QWidget *> &controls, QWidget *firstFocus = nullptr);

    void centreOnScreen();
    // Shows the window; restores it if minimized and brings it to the front.
    void showAndRaise();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // `local`: the pointer relative to the surface pressed or moved over.
    void pressAt(const QPoint &local);
    void moveTo(const QPoint &local);
    void release();

    void focusFirstControl();

    bool m_backgroundDrags;
    QList<QPointer<QWidget>> m_readingOrder;
    QPointer<QWidget> m_firstFocus;
    QList<QPointer<JcButton>> m_titleBarButtons;
    bool m_dragging = false;
    QPoint m_grab;
    QList<QPointer<QWidget>> m_surfaces;
};

} // namespace vantrel::ui
