// SPDX-License-Identifier: GPL-3.0-or-later
#include "listen/waterfallview.h"

#include "trainingcommon/trainingstyle.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantrel::ui {

namespace {

// Rows kept: some twelve seconds at the waterfall rows' 25 a second.
constexpr int kHistoryRows = 300;
// Colours run from the noise floor to the strongest signal, over at least
// kLeastRangeDb; with no noise at all (a generated recording) the floor is
// taken this far under the signal, so the window's own leakage stays dark.
constexpr double kLeastRangeDb = 25;
constexpr double kDeepestRangeDb = 55;
// How quickly the floor follows the input's noise, and the peak a signal
// that has gone, a share per row.
constexpr double kFloorFollow = 0.05;
constexpr double kPeakFall = 0.005;

const QColor kDeep(8, 16, 72);
const QColor kMiddle(30, 120, 170);
const QColor kBright(250, 225, 60);

QColor blend(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

WaterfallView::WaterfallView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("listenWaterfall"));
    setCursor(Qt::CrossCursor);
    setToolTip(tr("点击一条信号，就只抄收这个音调"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The axis labels' face, set on the widget so that larger text reaches
    // them too.
    setFont(chineseFont(8));
    reset(0, 1);
}

void WaterfallView::reset(int bins, double binHz)
{
    m_bins = bins;
    m_binHz = binHz > 0 ? binHz : 1;
    m_image = QImage(std::max(bins, 1), kHistoryRows, QImage::Format_RGB32);
    m_image.fill(kDeep);
    m_rows = 0;
    m_floorKnown = false;
    update();
}

QRgb WaterfallView::colourOf(float db) const
{
    const double low = std::max(m_floorDb, m_peakDb - kDeepestRangeDb);
    const double high = std::max(m_peakDb, low + kLeastRangeDb);
    const double t = std::clamp((double(db) - low) / (high - low), 0.0, 1.0);
    return (t < 0.5 ? blend(kDeep, kMiddle, t * 2) : blend(kMiddle, kBright, t * 2 - 1)).rgb();
}

void WaterfallView::addRows(const std::vector<std::vector<float>> &rows)
{
    if (rows.empty() || m_bins == 0)
        return;
    // Only the newest rows can show; a long file read fast hands over more.
    const std::size_t first = rows.size() > std::size_t(kHistoryRows) ? rows.size() - kHistoryRows : 0;
    const int added = int(rows.size() - first);
    // Everything moves down by the rows added, the newest on top.
    if (added < kHistoryRows) {
        const int keep = kHistoryRows - added;
        std::memmove(m_image.scanLine(added), m_image.constScanLine(0),
                     std::size_t(keep) * std::size_t(m_image.bytesPerLine()));
    }
    for (std::size_t r = first; r < rows.size(); ++r) {
        const std::vector<float> &row = rows[r];
        if (!row.empty()) {
            // The noise floor: the lower quarter of the row's levels.
            std::vector<float> sorted(row);
            std::nth_element(sorted.begin(), sorted.begin() + qsizetype(sorted.size() / 4), sorted.end());
            const double low = sorted[sorted.size() / 4];
            const double peak = *std::max_element(row.begin(), row.end());
            m_floorDb = m_floorKnown ? m_floorDb + (low - m_floorDb) * kFloorFollow : low;
            m_peakDb = m_floorKnown ? std::max(peak, m_peakDb + (peak - m_peakDb) * kPeakFall) : peak;
            m_floorKnown = true;
        }
        auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(int(rows.size() - 1 - r)));
        for (int k = 0; k < m_bins; ++k)
            line[k] = k < int(row.size()) ? colourOf(row[std::size_t(k)]) : kDeep.rgb();
    }
    m_rows += added;
    update();
}

void WaterfallView::setLockedPitch(double hz)
{
    if (hz == m_lockedHz)
        return;
    m_lockedHz = hz;
    update();
}

QRect WaterfallView::picture() const
{
    // Below the picture: the ticks and the labels under them.
    const int axisHeight = std::max(18, 6 + fontMetrics().height());
    return rect().adjusted(0, 0, 0, -axisHeight);
}

double WaterfallView::pitchAt(int x) const
{
    const QRect p = picture();
    return std::clamp(double(x - p.left()) / std::max(1, p.width()), 0.0, 1.0) * topHz();
}

int WaterfallView::xOf(double hz) const
{
    const QRect p = picture();
    return p.left() + int(std::lround(hz / std::max(topHz(), 1.0) * p.width()));
}

QSize WaterfallView::sizeHint() const
{
    return {560, 220};
}

QSize WaterfallView::minimumSizeHint() const
{
    return {240, 110};
}

void WaterfallView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect p = picture();
    painter.fillRect(rect(), palette().window());
    // Bins to pixels: a bin's value over its width, so a 1 px line is the
    // bin it is drawn on.
    painter.drawImage(p, m_image, QRect(0, 0, std::max(m_bins, 1), kHistoryRows));

    if (m_lockedHz > 0) {
        QPen pen(QColor(255, 80, 80));
        pen.setWidth(1);
        painter.setPen(pen);
        const int x = xOf(m_lockedHz);
        painter.drawLine(x, p.top(), x, p.bottom());
    }

    painter.setPen(trainingColor(TrainingColor::Muted));
    const QFontMetrics metrics = fontMetrics();
    for (int hz = 0; hz <= 2000; hz += 250) {
        const int x = xOf(hz);
        if (x > p.right() + 1)
            break;
        painter.drawLine(x, p.bottom() + 1, x, p.bottom() + 4);
        if (hz % 500 != 0)
            continue;
        const QString label = hz == 2000 ? QStringLiteral("2000 Hz") : QString::number(hz);
        const int w = metrics.horizontalAdvance(label);
        const int left = std::clamp(x - w / 2, 0, width() - w);
        painter.drawText(left, p.bottom() + 4 + metrics.ascent(), label);
    }
}

void WaterfallView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !picture().contains(event->position().toPoint()) || m_bins == 0)
        return QWidget::mousePressEvent(event);
    emit pitchPicked(pitchAt(event->position().toPoint().x()));
}

} // namespace vantrel::ui
