#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// The look the telegram pages share with the banner: its sky blue, navy and
// meadow green, Song and Kai faces for Chinese, a Latin monospace that tells
// 0 from O for codes.
namespace vantrel::ui::telegramstyle {

inline const QColor kNavy(0x1d, 0x3a, 0x5a);
inline const QColor kSky(0x7f, 0xb6, 0xe3);
inline const QColor kMeadow(0x5f, 0x8a, 0x4b);
inline const QColor kWrong(0xb3, 0x41, 0x2c);
inline const QColor kMissed(0x9a, 0x9a, 0x9a);
inline const QColor kExtra(0xd0, 0x7a, 0x10);

// Codes and what the learner types: DejaVu Sans Mono, then a Song face for
// Chinese.
QFont codeFont(int pixelSize);
// Chinese characters shown large: a Kai face.
QFont characterFont(int pixelSize);
// Labels and captions.
QFont labelFont(qreal pointSize = 10.5, bool bold = false);

// One of a page's zones (settings, work, results): a framed panel.
QFrame *zone(QWidget *parent);
// A label in labelFont().
QLabel *caption(const QString &text, QWidget *parent);

// "95 %" in a large face, coloured by how good it is.
QString percentHtml(double fraction);

} // namespace vantrel::ui::telegramstyle
