// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/framelesswindow.h"

#include "kit/jcbutton.h"
#include "kit/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSizeGrip>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace vantrel::ui {

namespace {

// The pointer relative to the surface, taken from its screen position and
// where this program last put the window. The position the event carries is
// relative to where the display server had the window when the pointer
// moved, which may still be before our latest move on a busy display; the
// delta rule would then shift the window twice and make it jitter.
QPoint pointerOn(QWidget *surface, const QMouseEvent *event)
{
    QWidget *window = surface->window();
    const QPoint origin = window->geometry().topLeft() + surface->mapTo(window, QPoint(0, 0));
    return event->globalPosition().toPoint() - origin;
}

// A thin strip along an edge or a corner of a resizable window: the border
// a system frame would give. A press resizes the window through the window
// manager where it offers that, and by hand otherwise.
class EdgeHandle : public QWidget {
public:
    EdgeHandle(Qt::Edges edges, QWidget *window) : QWidget(window), m_edges(edges)
    {
        setObjectName(QStringLiteral("resizeEdge"));
        const bool horizontal = edges == Qt::LeftEdge || edges == Qt::RightEdge;
        const bool vertical = edges == Qt::TopEdge || edges == Qt::BottomEdge;
        const bool falling =
            edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        setCursor(horizontal     ? Qt::SizeHorCursor
                      : vertical ? Qt::SizeVerCursor
                      : falling  ? Qt::SizeFDiagCursor
                                 : Qt::SizeBDiagCursor);
    }
    Qt::Edges edges() const { return m_edges; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        QWidget *w = window();
        if (w->windowHandle() && w->windowHandle()->startSystemResize(m_edges))
            return;
        m_grab = event->globalPosition().toPoint();
        m_start = w->geometry();
        m_active = true;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_active)
            return;
        QWidget *w = window();
        const QPoint d = event->globalPosition().toPoint() - m_grab;
        const QSize least = w->minimumSize();
        QRect r = m_start;
        if (m_edges & Qt::LeftEdge)
            r.setLeft(std::min(r.left() + d.x(), r.right() + 1 - least.width()));
        if (m_edges & Qt::RightEdge)
            r.setRight(std::max(r.right() + d.x(), r.left() - 1 + least.width()));
        if (m_edges & Qt::TopEdge)
            r.setTop(std::min(r.top() + d.y(), r.bottom() + 1 - least.height()));
        if (m_edges & Qt::BottomEdge)
            r.setBottom(std::max(r.bottom() + d.y(), r.top() - 1 + least.height()));
        w->setGeometry(r);
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_active = false; }

private:
    Qt::Edges m_edges;
    bool m_active = false;
    QPoint m_grab;
    QRect m_start;
};

} // namespace

FramelessWindow::FramelessWindow(int widthTwips, int heightTwips, bool backgroundDrags, QWidget *parent)
    // The minimize hint is kept although there is no title bar: some window
    // managers refuse to iconify a window whose hints do not allow it.
    : QWidget(parent,
              Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint),
      m_backgroundDrags(backgroundDrags)
{
    setFixedSize(twips(widthTwips), twips(heightTwips));
}

void FramelessWindow::addDragSurface(QWidget *surface)
{
    if (!surface || m_surfaces.contains(surface))
        return;
    m_surfaces.append(surface);
    surface->installEventFilter(this);
}

QLabel *FramelessWindow::addPicture(const QString &objectName, const QRect &geometry, const QPixmap &picture,
                                    bool stretched)
{
    auto *label = new QLabel(this);
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    if (stretched)
        label->setScaledContents(true);
    else
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPixmap(picture);
    addDragSurface(label);
    return label;
}

QLabel *FramelessWindow::addPicture(const QString &objectName, const QRect &geometry, const QString &svgPath,
                                    bool stretched)
{
    return addPicture(objectName, geometry, renderPicture(svgPath, geometry.size(), devicePixelRatioF()),
                      stretched);
}

JcButton *FramelessWindow::addMinimizeButton(const QString &objectName, int left, int top, int width,
                                             int height)
{
    JcButton *b = createFlatButton(this, objectName, QStringLiteral("—"), twipsRect(left, top, width, height),
                                   layoutFont(QStringLiteral("Tahoma"), 12), JcButton::Grey);
    b->setForeColorHover(QColor(0, 128, 0));
    b->setAccessibleName(tr("最小化"));
    // A click on the glyph leaves the focus where the user was working.
    b->setFocusPolicy(Qt::TabFocus);
    m_titleBarButtons.append(b);
    connect(b, &JcButton::clicked, this, &QWidget::showMinimized);
    return b;
}

JcButton *FramelessWindow::addCloseButton(const QString &objectName, int left, int top, int width, int height)
{
    JcButton *b = createFlatButton(this, objectName, QStringLiteral("×"), twipsRect(left, top, width, height),
                                   layoutFont(QStringLiteral("楷体"), 15.75), JcButton::FromBackColor);
    // This scheme derives its highlight from the back colour; the window's own
    // background gives a soft shade instead of a black block.
    b->setBackColor(palette().color(QPalette::Window));
    b->setForeColorHover(QColor(255, 0, 0));
    b->setAccessibleName(tr("关闭"));
    b->setFocusPolicy(Qt::TabFocus);
    m_titleBarButtons.append(b);
    connect(b, &JcButton::clicked, this, &QWidget::hide);
    return b;
}

// The title-bar buttons come last in the Tab order, in the order the eye
// meets them.
QList<JcButton *> FramelessWindow::titleBarInReadingOrder() const
{
    QList<JcButton *> titleBar;
    for (const QPointer<JcButton> &b : std::as_const(m_titleBarButtons))
        if (b)
            titleBar.append(b);
    std::sort(titleBar.begin(), titleBar.end(), [](const JcButton *a, const JcButton *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return titleBar;
}

void FramelessWindow::setReadingOrder(const QList<QWidget *> &controls, QWidget *firstFocus)
{
    m_firstFocus = firstFocus;
    m_readingOrder.clear();
    for (QWidget *w : controls)
        m_readingOrder.append(w);
    const QList<JcButton *> titleBar = titleBarInReadingOrder();
    QList<QWidget *> chain = controls;
    for (JcButton *b : titleBar)
        chain.append(b);
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void FramelessWindow::putTitleBarLastInTabOrder()
{
    const QList<JcButton *> titleBar = titleBarInReadingOrder();
    // The chain is a ring through the window: the widget before the window
    // is the last one Tab reaches. Qt orders only widgets that take focus,
    // and puts a widget that hands its focus on elsewhere in the ring.
    QWidget *last = previousInFocusChain();
    while (last != this
           && (titleBar.contains(qobject_cast<JcButton *>(last)) || last->focusPolicy() == Qt::NoFocus
               || last->focusProxy()))
        last = last->previousInFocusChain();
    // Each goes in right after that widget, the last button first.
    if (last == this)
        return;
    for (auto b = titleBar.crbegin(); b != titleBar.crend(); ++b)
        setTabOrder(last, *b);
}

void FramelessWindow::focusFirstControl(bool reopened)
{
    QWidget *current = focusWidget();
    const bool onTitleBar = current && m_titleBarButtons.contains(qobject_cast<JcButton *>(current));
    if (current && !onTitleBar && !reopened)
        return;
    if (m_firstFocus && m_firstFocus->isEnabled()) {
        m_firstFocus->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    for (const QPointer<QWidget> &w : std::as_const(m_readingOrder)) {
        if (w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

void FramelessWindow::setResizable(const QSize &minimum)
{
    setMinimumSize(minimum);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (!m_resizable) {
        m_resizable = true;
        for (const Qt::Edges edges :
             {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::TopEdge),
              Qt::Edges(Qt::BottomEdge), Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
              Qt::BottomEdge | Qt::LeftEdge})
            m_edgeHandles.append(new EdgeHandle(edges, this));
        // The bottom right corner is the grip the eye looks for.
        m_grip = new QSizeGrip(this);
        m_grip->setObjectName(QStringLiteral("sizeGrip"));
        m_grip->resize(m_grip->sizeHint());
    }
    placeResizeHandles();
}

void FramelessWindow::placeResizeHandles()
{
    if (!m_resizable)
        return;
    const int band = kResizeBand;
    const int w = width(), h = height();
    for (QWidget *handle : std::as_const(m_edgeHandles)) {
        const Qt::Edges e = static_cast<EdgeHandle *>(handle)->edges();
        // Along an edge between the corners, or a corner square.
        const int left = e & Qt::RightEdge ? w - band : e & Qt::LeftEdge ? 0 : band;
        const int top = e & Qt::BottomEdge ? h - band : e & Qt::TopEdge ? 0 : band;
        const int across = e & (Qt::LeftEdge | Qt::RightEdge) ? band : w - 2 * band;
        const int down = e & (Qt::TopEdge | Qt::BottomEdge) ? band : h - 2 * band;
        handle->setGeometry(left, top, across, down);
        handle->raise();
    }
    m_grip->move(w - m_grip->width(), h - m_grip->height());
    m_grip->raise();
}

void FramelessWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeResizeHandles();
}

void FramelessWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Controls added since stay beneath the edges.
    placeResizeHandles();
}

void FramelessWindow::centreOnScreen()
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QRect g(QPoint(0, 0), size());
    g.moveCenter(s->availableGeometry().center());
    move(g.topLeft());
}

void FramelessWindow::showAndRaise()
{
    // A window shown again after it was closed starts at its first box, not
    // at the button last used there, so that the keys typed next are not
    // lost on a button; one only restored or raised keeps its focus.
    const bool reopened = !isVisible();
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    focusFirstControl(reopened);
}

bool FramelessWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *surface = qobject_cast<QWidget *>(watched);
    if (!surface || !m_surfaces.contains(surface))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        pressAt(pointerOn(surface, static_cast<QMouseEvent *>(event)));
        return true;
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->buttons() == Qt::NoButton)
            release(); // the release went elsewhere; never drag on a bare hover
        else
            moveTo(pointerOn(surface, me));
        return true;
    }
    case QEvent::MouseButtonRelease: release(); return true;
    default: return QWidget::eventFilter(watched, event);
    }
}

// Presses that a child ignored (a label, a frame) arrive here too; only a
// press on the bare background is a drag.
void FramelessWindow::mousePressEvent(QMouseEvent *event)
{
    if (m_backgroundDrags && !childAt(event->position().toPoint()))
        pressAt(pointerOn(this, event));
    else
        QWidget::mousePressEvent(event);
}

void FramelessWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        release();
    else
        moveTo(pointerOn(this, event));
}

void FramelessWindow::mouseReleaseEvent(QMouseEvent *)
{
    release();
}

void FramelessWindow::hideEvent(QHideEvent *event)
{
    release();
    QWidget::hideEvent(event);
}

void FramelessWindow::pressAt(const QPoint &local)
{
    m_dragging = true;
    m_grab = local;
}

// The pointer is taken relative to the surface, which moves with the window,
// so shifting by its offset from the grab point keeps that point under it.
void FramelessWindow::moveTo(const QPoint &local)
{
    if (!m_dragging)
        return;
    const QPoint delta = local - m_grab;
    if (!delta.isNull())
        move(pos() + delta);
}

void FramelessWindow::release()
{
    m_dragging = false;
}

} // namespace vantrel::ui
