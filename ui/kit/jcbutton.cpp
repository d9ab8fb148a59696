// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/jcbutton.h"

#include "kit/twips.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace vantrel::ui {

namespace {

// Whole 8-bit channels, so a colour compares equal to the pixel it paints.
QColor mix(const QColor &a, const QColor &b, double t)
{
    // t = 0 gives a and t = 1 gives b. Olive's red 128 mixed with white at 0.55 is 57.6 + 140.25 =
    // 197.85, rounded to 198. Alpha is not carried over, so the result is opaque.
    const auto ch = [t](int x, int y) { return qRound(x * (1 - t) + y * t); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

struct Highlight {
    QColor fill;
    QColor border;
};

// The one source of highlight colours, used by the painting and by the two highlight getters, so
// what they report matches what is drawn. Only FromBackColor reads `back`.
Highlight schemeHighlight(JcButton::ColorScheme scheme, const QColor &back, bool pressed)
{
    const QColor white(255, 255, 255), black(0, 0, 0);
    switch (scheme) {
    case JcButton::Olive: {
        const QColor olive(128, 128, 0);
        return pressed ? Highlight{mix(olive, white, 0.55), QColor(96, 96, 0)}
                       : Highlight{mix(olive, white, 0.75), olive};
    }
    case JcButton::Grey:
        return pressed ? Highlight{QColor(204, 204, 204), QColor(120, 120, 120)}
                       : Highlight{QColor(229, 229, 229), QColor(160, 160, 160)};
    case JcButton::FromBackColor: {
        // Shade towards the far end of the lightness scale so the highlight
        // stays visible on a light or a dark back colour alike.
        const QColor toward = back.lightness() >= 128 ? black : white;
        // With a black back colour the shade goes towards white: the hover fill is 255 * 0.12 =
        // 30.6, so 31 per channel, and its border is 102. Pressed gives 56 and 140.
        return pressed ? Highlight{mix(back, toward, 0.22), mix(back, toward, 0.55)}
                       : Highlight{mix(back, toward, 0.12), mix(back, toward, 0.40)};
    }
    // A scheme without a case of its own also ends up here, so there is always a colour pair to
    // paint with.
    default:
        return pressed ? Highlight{QColor(204, 228, 247), QColor(0, 84, 153)}
                       : Highlight{QColor(229, 241, 251), QColor(0, 120, 215)};
    }
}

} // namespace

// Delegates so that the focus policy and hover attribute are set up in one place.
JcButton::JcButton(QWidget *parent) : JcButton(QString(), parent) {}

JcButton::JcButton(const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
    setText(caption);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

// The value is stored unchecked; anything other than Themed is painted and measured as flat. The
// size hint differs between the two, hence updateGeometry.
void JcButton::setButtonStyle(int style)
{
    m_style = style;
    updateGeometry();
    update();
}

void JcButton::setColorScheme(ColorScheme scheme)
{
    m_scheme = scheme;
    update();
}

void JcButton::setForeColorHover(const QColor &c)
{
    m_foreHover = c;
    update();
}

void JcButton::setBackColor(const QColor &c)
{
    m_back = c;
    update();
}

void JcButton::setPictureNormal(const QPixmap &p)
{
    m_picture = p;
    // The picture can enlarge the size hint, so a layout has to ask for it again.
    updateGeometry();
    update();
}

// Answers from the scheme and back colour alone, whether or not the button is lit at the moment.
QColor JcButton::highlightFill(bool pressed) const
{
    return schemeHighlight(m_scheme, m_back, pressed).fill;
}

QColor JcButton::highlightBorder(bool pressed) const
{
    return schemeHighlight(m_scheme, m_back, pressed).border;
}

QSize JcButton::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    QSize content(fm.horizontalAdvance(text()), fm.height());
    // The flat style centres picture and caption on each other, so the larger of each dimension is
    // enough: a 30x15 caption with a 16x16 picture needs 30x16, and 38x22 with the flat margins.
    // The size is in logical pixels, so a 32-pixel picture at ratio 2 counts as 16.
    if (!m_picture.isNull())
        content = content.expandedTo(m_picture.deviceIndependentSize().toSize());
    if (m_style == Themed) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.text = text();
        return style()->sizeFromContents(QStyle::CT_PushButton, &opt, content, this);
    }
    return content + QSize(8, 6);
}

void JcButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_style == Themed)
        paintThemed(p);
    else
        paintFlat(p);
}

void JcButton::paintThemed(QPainter &p)
{
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.features = QStyleOptionButton::None;
    opt.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    // initFrom makes its own test for the pointer. setFlag overwrites that result either way, so
    // both styles follow m_hovered.
    opt.state.setFlag(QStyle::State_MouseOver, m_hovered && isEnabled());
    if (isCheckable() && isChecked())
        opt.state |= QStyle::State_On;
    opt.text = text();
    if (!m_picture.isNull()) {
        opt.icon = QIcon(m_picture);
        opt.iconSize = m_picture.deviceIndependentSize().toSize();
    }
    style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
}

void JcButton::paintFlat(QPainter &p)
{
    // isDown() also holds while Space is pressed, so a keyboard press lights the button without
    // the pointer over it.
    const bool lit = isEnabled() && (isDown() || m_hovered);
    if (lit) {
        const Highlight h = schemeHighlight(m_scheme, m_back, isDown());
        p.fillRect(rect(), h.fill);
        p.setPen(h.border);
        // A one-pixel outline reaches one pixel past the rectangle's width and height. Without the
        // adjustment the right and bottom lines would fall outside the widget and be clipped.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Naming the Active group keeps the caption's colour the same when the window is in the
    // background.
    QColor textColor =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    // An invalid hover colour means none was set, and the palette colour stays.
    if (m_hovered && isEnabled() && m_foreHover.isValid())
        textColor = m_foreHover;
    QRect area = rect();
    // Only the content shifts while pressed; the fill and border above are already drawn at the
    // unshifted rectangle.
    if (isDown())
        area.translate(1, 1);
    paintContent(p, area, textColor);

    // A focus frame only when the focus came from the keyboard: a mouse click
    // on a tiny title-bar glyph should not leave a dotted box behind.
    if (hasFocus() && m_keyboardFocus) {
        QStyleOptionFocusRect fr;
        fr.initFrom(this);
        fr.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
    }
}

// Draws the picture first, so that the caption lies on top of it where they overlap.
void JcButton::paintContent(QPainter &p, const QRect &area, const QColor &textColor)
{
    if (!m_picture.isNull()) {
        // At its own size and centred; a picture larger than the button
        // loses its margins, as a picture in any fixed box does.
        const QSize size = m_picture.deviceIndependentSize().toSize();
        // In an area 20 wide, a 16-wide picture starts at x + 2 and a 24-wide one at x - 2, losing
        // 2 on each side.
        const QPoint topLeft(area.x() + (area.width() - size.width()) / 2,
                             area.y() + (area.height() - size.height()) / 2);
        p.drawPixmap(QRect(topLeft, size), m_picture);
    }
    if (!text().isEmpty()) {
        p.setPen(textColor);
        p.setFont(font());
        p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}

void JcButton::enterEvent(QEnterEvent *e)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(e);
}

void JcButton::leaveEvent(QEvent *e)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void JcButton::keyPressEvent(QKeyEvent *e)
{
    // Space is handled by QAbstractButton (press on key down, click on key
    // up); Enter clicks at once, as a push button with the focus does.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is masked out; with Shift, Ctrl or Alt the
    // key goes to the base class. Skipping auto-repeat makes a held Enter click once.
    if (enter && !e->isAutoRepeat() && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Accepted before click(), because the connected slots run inside that call and may hide
        // the window. Nothing here touches the button afterwards.
        e->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void JcButton::focusInEvent(QFocusEvent *e)
{
    // Focus set by the window when it is shown has the reason ActiveWindowFocusReason, so it draws
    // no frame either.
    m_keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason
        || e->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(e);
}

void JcButton::focusOutEvent(QFocusEvent *e)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(e);
}

void JcButton::changeEvent(QEvent *e)
{
    // Enabling or disabling under a still pointer brings no enter or leave.
    if (e->type() == QEvent::EnabledChange)
        m_hovered = isEnabled() && underMouse();
    // The base class queues the repaint for an enabled change, so m_hovered has to be settled
    // first and needs no update() of its own.
    QAbstractButton::changeEvent(e);
}

// The common base of the two factories below. The geometry is relative to the parent, which also
// owns the button.
JcButton *createButton(QWidget *parent, const QString &objectName, const QString &caption,
                       const QRect &geometry)
{
    auto *b = new JcButton(caption, parent);
    b->setObjectName(objectName);
    b->setGeometry(geometry);
    return b;
}

JcButton *createFlatButton(QWidget *parent, const QString &objectName, const QString &caption,
                           const QRect &geometry, const QFont &font, JcButton::ColorScheme scheme)
{
    JcButton *b = createButton(parent, objectName, caption, geometry);
    b->setButtonStyle(JcButton::Flat);
    b->setFont(font);
    b->setColorScheme(scheme);
    return b;
}

// The caller chooses only the point size; the typeface is fixed here so that action buttons look
// alike.
JcButton *createActionButton(QWidget *parent, const QString &objectName, const QString &caption,
                             const QRect &geometry, qreal pointSize)
{
    JcButton *b = createButton(parent, objectName, caption, geometry);
    b->setButtonStyle(JcButton::Themed);
    b->setFont(layoutFont(QStringLiteral("楷体"), pointSize));
    b->setBackColor(Qt::black);
    return b;
}

} // namespace vantrel::ui
