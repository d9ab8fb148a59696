// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QRect>

namespace vantrel::ui {

// The skinned push button of every window.
//  ButtonStyle 13: looks like the system's own push button.
//  ButtonStyle 4:  flat; a fill and a thin border only while hovered or pressed.
//  ColorScheme: the highlight of the flat style.
// The caption is text(); the click is the clicked() signal.
class JcButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(int ButtonStyle READ buttonStyle WRITE setButtonStyle)
    Q_PROPERTY(ColorScheme ColorScheme READ colorScheme WRITE setColorScheme)
    Q_PROPERTY(QColor ForeColorHover READ foreColorHover WRITE setForeColorHover)
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor)
public:
    enum Style { Flat = 4, Themed = 13 };
    // The numbers are the property values the window layouts give.
    enum ColorScheme {
        LightBlue = 0, // the light blue of a selected item; also any unknown value
        Olive = 1,
        Grey = 2,
        FromBackColor = 3, // a shade of BackColor, lighter or darker as it needs
    };
    Q_ENUM(ColorScheme)

    explicit JcButton(QWidget *parent = nullptr);
    JcButton(const QString &caption, QWidget *parent = nullptr);

    int buttonStyle() const { return m_style; }
    void setButtonStyle(int style);
    ColorScheme colorScheme() const { return m_scheme; }
    void setColorScheme(ColorScheme scheme);
    QColor foreColorHover() const { return m_foreHover; }
    void setForeColorHover(const QColor &c);
    QColor backColor() const { return m_back; }
    void setBackColor(const QColor &c);
    QPixmap pictureNormal() const { return m_picture; }
    void setPictureNormal(const QPixmap &p);

    bool isHovered() const { return m_hovered; }
    // The flat style's fill and border for the current scheme, while hovered
    // (pressed = false) or held down (pressed = true).
    QColor highlightFill(bool pressed) const;
    QColor highlightBorder(bool pressed) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void focusInEvent(QFocusEvent *) override;
    void focusOutEvent(QFocusEvent *) override;
    void changeEvent(QEvent *) override;

private:
    void paintThemed(QPainter &p);
    void paintFlat(QPainter &p);
    void paintContent(QPainter &p, const QRect &area, const QColor &textColor);

    int m_style = Themed;
    ColorScheme m_scheme = LightBlue;
    QColor m_foreHover;
    QColor m_back = Qt::black;
    QPixmap m_picture;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
};

// A button at its layout rectangle under its layout name, with the kit's
// default settings.
JcButton *createButton(QWidget *parent, const QString &objectName, const QString &caption,
                       const QRect &geometry);
// The flat style (ButtonStyle 4): small buttons and the title-bar glyphs.
JcButton *createFlatButton(QWidget *parent, const QString &objectName, const QString &caption,
                           const QRect &geometry, const QFont &font,
                           JcButton::ColorScheme scheme = JcButton::LightBlue);
// The themed button that carries a window's actions: its caption in 楷体 at
// `pointSize` on black.
JcButton *createActionButton(QWidget *parent, const QString &objectName, const QString &caption,
                             const QRect &geometry, qreal pointSize);

} // namespace vantrel::ui
