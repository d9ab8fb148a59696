#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace vantrel::ui {

// The skinned push button of every window.
//  ButtonStyle 13: looks like the system's own push button.
//  ButtonStyle 4:  flat; a fill and a thin border only while hovered or pressed.
//  ColorScheme 0..3: the highlight of the flat style (0 default, 1 olive green,
//  2 grey, 3 derived from BackColor).
// The caption is text(); the click is the clicked() signal.
class JcButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Style { Flat = 4, Themed = 13 };

    explicit JcButton(QWidget *parent = nullptr);
    JcButton(const QString &caption, QWidget *parent = nullptr);

    int buttonStyle() const { return m_style; }
    void setButtonStyle(int style);
    int colorScheme() const { return m_scheme; }
    void setColorScheme(int scheme);
    QColor foreColorHover() const { return m_foreHover; }
    void setForeColorHover(const QColor &c);
    QColor backColor() const { return m_back; }
    void setBackColor(const QColor &c);
    QPixmap pictureNormal() const { return m_picture; }
    void setPictureNormal(const QPixmap &p);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    int m_style = Themed;
    int m_scheme = 0;
    QColor m_foreHover;
    QColor m_back = Qt::black;
    QPixmap m_picture;
    bool m_hovered = false;
};

} // namespace vantrel::ui
