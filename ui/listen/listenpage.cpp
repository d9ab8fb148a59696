// SPDX-License-Identifier: GPL-3.0-or-later
#include "listen/listenpage.h"

#include "audiodecoder.h"
#include "kit/textbox.h"
#include "listen/waterfallview.h"
#include "listensession.h"
#include "playalong.h"
#include "soundengine.h"
#include "trainingcommon/comparisonhtml.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingstyle.h"
#include "wavreader.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace vantrel::ui {

namespace {

// Each character as it is shown, on the steady clock: how long live input
// takes from the sound to the screen is measured against these
// (QT_LOGGING_RULES="vantrel.listen.info=true").
Q_LOGGING_CATEGORY(listenLog, "vantrel.listen", QtWarningMsg)

const QString kSourceKey = QStringLiteral("listen/source");
// Holds the file mode combo's index, which the constructor compares with the enum's number, so the
// order of the combo's items and the values of FileMode must agree.
const QString kFileModeKey = QStringLiteral("listen/fileMode");
const QString kDeviceKey = QStringLiteral("listen/device");
// The folder of the last opened recording. Both the open and the save dialog start there, but
// saving elsewhere does not change it.
const QString kFolderKey = QStringLiteral("listen/folder");

// A file is read in slices of about this much work, so the window answers
// between them.
constexpr qint64 kSliceBudgetMs = 12;
// The time budget is checked between blocks, so a slice can overrun it by the work of one block.
// At 48,000 Hz a block is about 85 ms of sound.
constexpr qsizetype kFileBlockFrames = 4096;
// Live input is fetched this often: short against the wait for a character.
constexpr int kLiveTickMs = 10;

QPushButton *actionButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setFont(chineseFont(10.5));
    b->setMinimumHeight(30);
    return b;
}

// Starts as a dash, which stands for "no figure yet". The minimum width keeps the row from
// shifting when a short text replaces the dash.
QLabel *readout(const QString &objectName, QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("—"), parent);
    l->setObjectName(objectName);
    l->setFont(chineseFont(11, true));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Ink).name()));
    l->setMinimumWidth(150);
    return l;
}

// Looks at the name alone, to decide whether a drag is welcome. Whether the file can be read is
// settled by WavReader::open in start().
bool isWavPath(const QString &path)
{
    return path.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive);
}

} // namespace

// Takes over `capture`, or the system's source when none is given. `engine` is borrowed and may be
// null, in which case engine() looks up the shared one at the time of use.
ListenPage::ListenPage(TrainingContext &context, QWidget *parent,
                       std::unique_ptr<sound::CaptureSource> capture, sound::SoundEngine *engine)
    : QWidget(parent), m_context(context),
      m_capture(capture ? std::move(capture) : sound::systemCaptureSource()), m_engine(engine),
      m_tick(new QTimer(this))
{
    setObjectName(QStringLiteral("listenPage"));
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(8);

    auto *heading = new QLabel(tr("听码：从录音或实时声音里抄出电码"), this);
    heading->setFont(chineseFont(13, true));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Ink).name()));
    layout->addWidget(heading);

    auto *sourceZone = new QWidget(this);
    buildSourceZone(sourceZone);
    layout->addWidget(sourceZone);

    m_waterfall = new WaterfallView(this);
    layout->addWidget(m_waterfall, 3);

    auto *readouts = new QHBoxLayout;
    readouts->setSpacing(12);
    readouts->addWidget(caption(tr("音调"), this));
    m_pitch = readout(QStringLiteral("listenPitch"), this);
    readouts->addWidget(m_pitch);
    readouts->addWidget(caption(tr("速度"), this));
    m_speed = readout(QStringLiteral("listenSpeed"), this);
    readouts->addWidget(m_speed);
    readouts->addWidget(caption(tr("信噪比"), this));
    m_strength = readout(QStringLiteral("listenStrength"), this);
    readouts->addWidget(m_strength);
    readouts->addStretch(1);
    layout->addLayout(readouts);

    auto *resultZone = new QWidget(this);
    buildResultZone(resultZone);
    layout->addWidget(resultZone, 2);

    connect(m_waterfall, &WaterfallView::pitchPicked, this, &ListenPage::pickPitch);
    connect(m_tick, &QTimer::timeout, this, &ListenPage::readSlice);

    // The remembered choices are put into the combos before their change signals are connected, so
    // restoring them neither writes the settings back nor refreshes the page halfway through. An
    // unknown stored number falls back to a file.
    const int remembered = m_context.store().value(kSourceKey, int(Source::File)).toInt();
    m_source->setCurrentIndex(remembered == int(Source::Live) ? 1 : 0);
    connect(m_source, &QComboBox::currentIndexChanged, this, [this] {
        m_context.store().setValue(kSourceKey, m_source->currentIndex());
        updateForSource();
    });
    m_fileMode->setCurrentIndex(
        m_context.store().value(kFileModeKey, int(FileMode::Fast)).toInt() == int(FileMode::Played) ? 1 : 0);
    connect(m_fileMode, &QComboBox::currentIndexChanged, this,
            [this] { m_context.store().setValue(kFileModeKey, m_fileMode->currentIndex()); });
    // Setting the combos above triggered nothing, so the visible controls and the buttons are
    // brought into line here. The page is not shown yet, so a remembered live source leaves
    // listing the devices to showEvent.
    updateForSource();
    setFocusProxy(m_start);
}

// Stops the capture directly instead of through stop(), so no score is computed and no finished
// signal goes out from a page being destroyed.
ListenPage::~ListenPage()
{
    if (m_capture)
        m_capture->stop();
}

// Row 1 holds the controls for a file and row 2 those for live input; updateForSource shows one of
// the two rows. The buttons sit in row 0 and serve both.
void ListenPage::buildSourceZone(QWidget *zone)
{
    QGridLayout *grid = zoneGrid(zone);

    m_source = new QComboBox(zone);
    m_source->setObjectName(QStringLiteral("listenSource"));
    // The order matters: source() and setSource() take index 0 for a file and index 1 for live
    // sound.
    m_source->addItem(tr("WAV 录音文件"));
    m_source->addItem(tr("实时声音（话筒，或本机正在播放的声音）"));
    grid->addWidget(caption(tr("声音来源"), zone), 0, 0);
    grid->addWidget(m_source, 0, 1, 1, 2);
    m_fileMode = new QComboBox(zone);
    m_fileMode->setObjectName(QStringLiteral("listenFileMode"));
    // Here too the order matters: fileMode() reads index 1 as played and anything else as fast.
    m_fileMode->addItem(tr("快速解码"));
    m_fileMode->addItem(tr("边放边解"));
    m_fileMode->setToolTip(tr("快速解码：不出声，比实时快得多；边放边解：放出录音，文字跟着声音出来。"));
    grid->addWidget(m_fileMode, 0, 3);

    m_fileLabel = new QLabel(tr("还没有选文件，也可以把 WAV 文件拖到这一页上"), zone);
    m_fileLabel->setObjectName(QStringLiteral("listenFile"));
    m_fileLabel->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Muted).name()));
    m_fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_chooseFile = actionButton(QStringLiteral("listenChooseFile"), tr("打开文件…"), zone);
    connect(m_chooseFile, &QPushButton::clicked, this, &ListenPage::chooseFile);

    m_deviceCaption = caption(tr("设备"), zone);
    m_device = new QComboBox(zone);
    m_device->setObjectName(QStringLiteral("listenDevice"));
    // The width follows the minimum length set below, not the longest entry, so a long device name
    // cannot push the page wider.
    m_device->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_device->setMinimumContentsLength(24);
    // activated fires for a choice by the user, not for one made in code. With
    // currentIndexChanged, refilling the list in refreshDevices would overwrite the remembered
    // device with whichever entry came first.
    connect(m_device, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_devices.size())
            m_context.store().setValue(kDeviceKey, m_devices[index].id);
    });
    m_refresh = actionButton(QStringLiteral("listenRefresh"), tr("刷新"), zone);
    connect(m_refresh, &QPushButton::clicked, this, &ListenPage::refreshDevices);

    grid->addWidget(m_fileLabel, 1, 0, 1, 3);
    grid->addWidget(m_chooseFile, 1, 3);
    grid->addWidget(m_deviceCaption, 2, 0);
    grid->addWidget(m_device, 2, 1, 1, 2);
    grid->addWidget(m_refresh, 2, 3);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    m_start = actionButton(QStringLiteral("listenStart"), tr("开始"), zone);
    m_stop = actionButton(QStringLiteral("listenStop"), tr("停止"), zone);
    connect(m_start, &QPushButton::clicked, this, &ListenPage::start);
    connect(m_stop, &QPushButton::clicked, this, &ListenPage::stop);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 4);
}

void ListenPage::buildResultZone(QWidget *zone)
{
    auto *layout = new QVBoxLayout(zone);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_text = new QTextEdit(zone);
    m_text->setObjectName(QStringLiteral("listenText"));
    m_text->setReadOnly(true);
    m_text->setFont(copyFont(16));
    m_text->setMinimumHeight(70);
    m_text->setPlaceholderText(tr("抄出的电码会出现在这里；灰色的字符是没有把握的。"));
    layout->addWidget(m_text, 1);

    m_dictation = new QCheckBox(tr("听写对照：我边听边抄，停止后和解码的结果对照打分"), zone);
    m_dictation->setObjectName(QStringLiteral("listenDictation"));
    connect(m_dictation, &QCheckBox::toggled, this, &ListenPage::setDictation);
    layout->addWidget(m_dictation);
    // One box for the copy and its score, so that hidden it leaves no room
    // behind.
    m_dictationBox = new QWidget(zone);
    auto *dictationRow = new QHBoxLayout(m_dictationBox);
    dictationRow->setContentsMargins(0, 0, 0, 0);
    // From here `zone` means the inner box, so the copy field, the accuracy and the comparison
    // become its children and are hidden with it. It is pointed back at the outer zone before the
    // bottom row is built.
    zone = m_dictationBox;
    m_typed = new PasteSafeTextEdit(zone);
    m_typed->setObjectName(QStringLiteral("listenTyped"));
    m_typed->setFont(copyFont(16));
    m_typed->setPlaceholderText(tr("在这里抄你听到的"));
    m_typed->setMinimumHeight(50);
    m_dictationAccuracy = new QLabel(zone);
    m_dictationAccuracy->setObjectName(QStringLiteral("listenDictationAccuracy"));
    m_dictationAccuracy->setFont(chineseFont(22, true));
    m_dictationAccuracy->setStyleSheet(
        QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Ink).name()));
    m_dictationView = new QTextBrowser(zone);
    m_dictationView->setObjectName(QStringLiteral("listenDictationView"));
    m_dictationView->setFont(copyFont(16));
    // Tab and clicks pass the comparison by, so the keyboard focus is not drawn away from the copy
    // field.
    m_dictationView->setFocusPolicy(Qt::NoFocus);
    m_dictationView->setMinimumHeight(50);
    dictationRow->addWidget(m_typed, 1);
    dictationRow->addWidget(m_dictationAccuracy);
    dictationRow->addWidget(m_dictationView, 2);
    layout->addWidget(m_dictationBox, 1);
    zone = m_dictationBox->parentWidget();
    // The check box is already off, so it would send no toggled signal; the box has to be hidden
    // by an explicit call.
    setDictation(false);

    auto *row = new QHBoxLayout;
    m_progress = new QProgressBar(zone);
    m_progress->setObjectName(QStringLiteral("listenProgress"));
    // Progress is counted in thousandths of the file's bytes.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(160);
    m_status = new QLabel(zone);
    m_status->setObjectName(QStringLiteral("listenStatus"));
    m_status->setWordWrap(true);
    m_copy = actionButton(QStringLiteral("listenCopy"), tr("复制"), zone);
    m_clear = actionButton(QStringLiteral("listenClear"), tr("清除"), zone);
    m_save = actionButton(QStringLiteral("listenSave"), tr("保存"), zone);
    connect(m_copy, &QPushButton::clicked, this, &ListenPage::copyText);
    connect(m_clear, &QPushButton::clicked, this, &ListenPage::clearText);
    connect(m_save, &QPushButton::clicked, this, &ListenPage::saveText);
    row->addWidget(m_progress);
    row->addWidget(m_status, 1);
    row->addWidget(m_copy);
    row->addWidget(m_clear);
    row->addWidget(m_save);
    layout->addLayout(row);
}

ListenPage::Source ListenPage::source() const
{
    return m_source->currentIndex() == 1 ? Source::Live : Source::File;
}

// Goes through the combo, so a real change also stores the choice and refreshes the page by way of
// the connected handler. Setting the present source again does nothing.
void ListenPage::setSource(Source s)
{
    m_source->setCurrentIndex(s == Source::Live ? 1 : 0);
}

ListenPage::FileMode ListenPage::fileMode() const
{
    return m_fileMode->currentIndex() == 1 ? FileMode::Played : FileMode::Fast;
}

void ListenPage::setFileMode(FileMode mode)
{
    m_fileMode->setCurrentIndex(mode == FileMode::Played ? 1 : 0);
}

bool ListenPage::isRunning() const
{
    return m_running;
}

// The text of every run still on the page, not just the latest; scoreDictation cuts out the latest
// with m_runStart.
QString ListenPage::text() const
{
    return m_text->toPlainText();
}

void ListenPage::updateForSource()
{
    const bool live = source() == Source::Live;
    if (m_running && live != m_live)
        stop();
    m_fileLabel->setVisible(!live);
    m_fileMode->setVisible(!live);
    m_chooseFile->setVisible(!live);
    m_progress->setVisible(!live);
    m_deviceCaption->setVisible(live);
    m_device->setVisible(live);
    m_refresh->setVisible(live);
    // Asking the sound server for its devices may take a moment: only once
    // the learner wants live input, and the page is there to show them.
    if (live && !m_devicesListed && isVisible())
        refreshDevices();
    updateButtons();
}

// Covers the case where live input was chosen while the page was hidden, as when the constructor
// restores it: updateForSource skips the listing then, and it is made up for here.
void ListenPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (source() == Source::Live && !m_devicesListed)
        refreshDevices();
}

sound::SoundEngine &ListenPage::engine()
{
    return m_engine ? *m_engine : sound::SoundEngine::instance();
}

// Applies to a recording being played. A fast read or a live capture goes on while the page is
// hidden.
void ListenPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Another page taken: the recording falls silent with the page. (A
    // window minimised keeps playing.)
    if (m_play && !event->spontaneous())
        stop();
}

// Derives the buttons from m_running, the source, the device list and the file path, so it has to
// be called after any of these changes. The button for opening a file stays enabled during a run,
// because openFile stops that run itself.
void ListenPage::updateButtons()
{
    const bool live = source() == Source::Live;
    m_start->setEnabled(!m_running && (live ? !m_devices.isEmpty() : !m_filePath.isEmpty()));
    m_stop->setEnabled(m_running);
    m_source->setEnabled(!m_running);
    m_fileMode->setEnabled(!m_running);
    m_device->setEnabled(!m_running);
    m_refresh->setEnabled(!m_running);
}

// Fills m_devices and the combo in the same order, since start() and the handler for a chosen
// device use the combo's index to look into m_devices.
void ListenPage::refreshDevices()
{
    // Set before the result is known: a failed listing is not repeated at each showing of the
    // page, but waits for the refresh button.
    m_devicesListed = true;
    const Result<QList<sound::CaptureDevice>> listed = m_capture->devices();
    m_devices = listed.ok() ? sound::distinctDescriptions(listed.value()) : QList<sound::CaptureDevice>();
    const QString chosen = m_context.store().value(kDeviceKey).toString();
    m_device->clear();
    // Stays -1 when the remembered device is not in the list; the max below then turns it into 0,
    // the first entry.
    int current = -1;
    // Inputs first: a microphone is what most learners mean; the monitors,
    // what other programs play, after them.
    std::stable_partition(m_devices.begin(), m_devices.end(),
                          [](const sound::CaptureDevice &d) { return !d.monitor; });
    for (const sound::CaptureDevice &d : m_devices) {
        const QString label = d.monitor ? tr("%1（本机播放的声音）").arg(d.description) : d.description;
        m_device->addItem(label, d.id);
        if (d.id == chosen)
            current = m_device->count() - 1;
    }
    if (m_devices.isEmpty()) {
        setStatus(listed.ok() ? tr("没有找到录音设备。") : tr("没有找到录音设备：%1").arg(listed.message()),
                  true);
    } else {
        m_device->setCurrentIndex(std::max(current, 0));
        if (source() == Source::Live)
            setStatus(tr("选好设备后按“开始”。"));
    }
    updateButtons();
}

void ListenPage::chooseFile()
{
    const QString folder =
        m_context.store()
            .value(kFolderKey, QStandardPaths::writableLocation(QStandardPaths::MusicLocation))
            .toString();
    const QString path = QFileDialog::getOpenFileName(this, tr("打开录音"), folder,
                                                      tr("WAV 录音 (*.wav *.WAV);;所有文件 (*)"));
    if (!path.isEmpty())
        openFile(path);
}

// The order counts. The old run must end before the path changes, and the source must be set to a
// file before start(), which reads it to decide what to open.
void ListenPage::openFile(const QString &path)
{
    stop();
    m_filePath = path;
    m_context.store().setValue(kFolderKey, QFileInfo(path).absolutePath());
    m_fileLabel->setText(QDir::toNativeSeparators(path));
    m_fileLabel->setStyleSheet(QStringLiteral("color: %1;").arg(trainingColor(TrainingColor::Ink).name()));
    setSource(Source::File);
    start();
    // When the file cannot be opened, start() returns without touching the buttons. This call
    // still enables Start for the new path, so the user can try again.
    updateButtons();
}

// Everything that can fail comes before beginSession, so after a failure m_running is still false
// and the text and readouts of the last run are untouched. The timer starts last, when all that
// readSlice needs exists.
void ListenPage::start()
{
    if (m_running)
        return;
    if (source() == Source::File) {
        if (m_filePath.isEmpty())
            return;
        const QString name = QFileInfo(m_filePath).fileName();
        m_file = std::make_unique<QFile>(m_filePath);
        if (!m_file->open(QIODevice::ReadOnly)) {
            fail(tr("打不开录音"), tr("打不开 %1：%2").arg(name, m_file->errorString()));
            m_file.reset();
            return;
        }
        m_reader = std::make_unique<listening::WavReader>(m_file.get());
        if (!m_reader->open()) {
            fail(tr("读不了这个录音"), tr("%1 不是能读的 WAV 录音：%2").arg(name, m_reader->error()));
            // The reader was given a bare pointer to the file, so it is let go before the file.
            m_reader.reset();
            m_file.reset();
            return;
        }
        m_progress->setValue(0);
        if (fileMode() == FileMode::Played) {
            // Read as heard, as live input is: each character as soon as
            // the silence after it has been heard.
            beginSession(m_reader->sampleRate(), true);
            // The result is dropped on purpose: a problem left from earlier playback would
            // otherwise be reported by followPlayback as belonging to this run.
            engine().takeProblem();
            // Works on references to the reader and the session, so both must outlive it. endRun
            // keeps to this by resetting m_play first.
            m_play = std::make_unique<listening::PlayAlong>(*m_reader, *m_session, engine(),
                                                            m_context.settings().volume);
            setStatus(tr("正在放 %1，边放边解…").arg(name));
            m_tick->start(kPlayTickMs);
        } else {
            beginSession(m_reader->sampleRate(), false);
            setStatus(tr("正在读 %1 …").arg(name));
            // An interval of 0 fires whenever the event loop has nothing else waiting, so the file
            // is read as fast as possible while the window still answers between slices.
            m_tick->start(0);
        }
    } else {
        const int index = m_device->currentIndex();
        if (index < 0 || index >= m_devices.size())
            return;
        const sound::CaptureDevice device = m_devices[index];
        if (const Status started = m_capture->start(device.id, kLiveRate); !started) {
            fail(tr("打不开录音设备"), tr("打不开“%1”：%2").arg(device.description, started.message()));
            return;
        }
        m_context.store().setValue(kDeviceKey, device.id);
        beginSession(kLiveRate, true);
        setStatus(tr("正在听“%1”…").arg(device.description));
        m_tick->start(kLiveTickMs);
    }
    updateButtons();
}

// Sets up the state shared by all kinds of run and replaces the session of the last one, which is
// kept until now. `live` is also true for a recording that is played, so m_live alone does not
// tell a device from a file; m_play has to be looked at as well.
void ListenPage::beginSession(double sampleRate, bool live)
{
    m_session = std::make_unique<listening::ListenSession>(sampleRate, live);
    m_waterfall->reset(m_session->waterfallRows().binCount(), m_session->waterfallRows().binHz());
    m_waterfall->setLockedPitch(0);
    m_running = true;
    m_live = live;
    m_pitch->setText(tr("正在找信号…"));
    m_speed->setText(QStringLiteral("—"));
    m_strength->setText(QStringLiteral("—"));
    // A new run starts on a line of its own under what was read before.
    if (!m_text->document()->isEmpty()) {
        QTextCursor end(m_text->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("\n"), QTextCharFormat());
    }
    // Taken after the line break is added, so that scoring leaves out earlier runs. With "CQ DE"
    // on the page, the break makes six characters and the new run starts at 6.
    m_runStart = int(text().size());
    if (m_dictation->isChecked()) {
        m_typed->clear();
        m_dictationAccuracy->clear();
        m_dictationView->clear();
        m_typed->setFocus();
    }
}

// Called by the timer for all three kinds of run. Each path feeds the session or lets the playback
// advance, then drains the results to the page, and ends the run itself when its source is
// exhausted.
void ListenPage::readSlice()
{
    if (!m_session)
        return;
    // Must be tested before m_live, which is set for a played recording too; the other way round,
    // the page would read from the capture device.
    if (m_play) {
        followPlayback();
        return;
    }
    if (m_live) {
        // Room for one second of sound at the live rate.
        m_buffer.resize(std::size_t(kLiveRate));
        qsizetype got;
        // Reads until nothing is waiting, so that a late tick catches up instead of leaving a
        // backlog that would delay the characters from then on.
        while ((got = m_capture->read(m_buffer.data(), qsizetype(m_buffer.size()))) > 0)
            m_session->feed(m_buffer.data(), got);
        drain();
        if (m_capture->failed()) {
            // The run ends before the user is told: the message waits for
            // them, and no slice may run meanwhile.
            m_capture->stop();
            m_session->finish();
            drain();
            endRun(tr("录音中断。"), true);
            fail(tr("录音中断"), tr("录音设备不再送来声音（设备被拔掉，或者声音服务停了）。"));
        }
        return;
    }
    QElapsedTimer spent;
    spent.start();
    bool ended = false;
    while (spent.elapsed() < kSliceBudgetMs) {
        // An empty block means either the end of the sound or a read error; endFile tells them
        // apart by the reader's error text.
        const std::vector<float> block = m_reader->read(kFileBlockFrames);
        if (block.empty()) {
            ended = true;
            break;
        }
        m_session->feed(block.data(), qsizetype(block.size()));
    }
    // The position in bytes gives the progress: 3,000,000 of 12,000,000 bytes make 250 of 1000.
    // The check on the size guards the division.
    const qint64 size = m_file->size();
    if (size > 0)
        m_progress->setValue(int(std::min<qint64>(1000, m_file->pos() * 1000 / size)));
    // At the end of the file, draining is left to endFile, since finish() can still bring out the
    // last characters.
    if (!ended) {
        drain();
        return;
    }
    endFile();
}

void ListenPage::followPlayback()
{
    const bool going = m_play->pump();
    const qint64 size = m_file->size();
    if (size > 0)
        m_progress->setValue(int(std::min<qint64>(1000, m_file->pos() * 1000 / size)));
    // A problem with the sound is shown, but the run goes on until pump() reports its end.
    if (const QString problem = engine().takeProblem(); !problem.isEmpty())
        setStatus(problem, true);
    if (going) {
        drain();
        return;
    }
    endFile();
}

// finish() comes before the drain so that characters still held back reach the page, and both come
// before endRun, which may score the text.
void ListenPage::endFile()
{
    m_session->finish();
    drain();
    const QString name = QFileInfo(m_filePath).fileName();
    if (!m_reader->error().isEmpty()) {
        // What was read before the damage stays on the page.
        const QString why = m_reader->error();
        // The error text was copied above because endRun destroys the reader. The run is also over
        // before the message appears, so no slice can run while it waits for the user.
        endRun(tr("%1 没能读完。").arg(name), true);
        fail(tr("录音读到一半出错"), tr("%1 读到一半出错：%2").arg(name, why));
        return;
    }
    // Set to full by hand: reading may stop short of the file's last byte, since a WAV file can
    // hold further chunks after the sound.
    m_progress->setValue(1000);
    // The session outlives the run's reader and is still there to tell whether a signal was found
    // and how many seconds were read.
    endRun(m_session->locked() ? tr("%1 读完了（%2 秒）。").arg(name).arg(m_session->seconds(), 0, 'f', 1)
                               : tr("%1 里没有找到电码信号。").arg(name));
}

// Moves what the session has gathered to the page, and has to run once more after finish().
// Without a lock the readouts keep what they last showed.
void ListenPage::drain()
{
    m_waterfall->addRows(m_session->takeRows());
    showCharacters(m_session->takeCharacters());
    if (m_session->locked()) {
        m_waterfall->setLockedPitch(m_session->pitchHz());
        m_pitch->setText(QStringLiteral("%1 Hz").arg(std::lround(m_session->pitchHz())));
        // A speed of 0 counts as not known yet, and the readout keeps its text.
        if (m_session->wpm() > 0)
            m_speed->setText(speedText(std::round(m_session->wpm())));
        // At the decoder's upper limit the figure is shown as "at least"; a ratio of exactly 0 is
        // taken as no figure and leaves the readout alone.
        const double snr = m_session->snrDb();
        if (snr >= listening::AudioDecoder::kMostSnrDb)
            m_strength->setText(QStringLiteral("≥ %1 dB").arg(std::lround(snr)));
        else if (snr != 0)
            m_strength->setText(QStringLiteral("%1 dB").arg(std::lround(snr)));
    }
}

void ListenPage::showCharacters(const std::vector<listening::HeardCharacter> &characters)
{
    if (characters.empty())
        return;
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat sure;
    sure.setForeground(trainingColor(TrainingColor::Ink));
    QTextCharFormat unsure;
    unsure.setForeground(trainingColor(TrainingColor::Muted));
    for (const listening::HeardCharacter &c : characters) {
        // Read again for each character, because the insertions below change it. Only the last
        // line counts, so a run starting on its fresh line gets no leading space. After "CQ", a D
        // that begins a word gives "CQ D", and an E within the word gives "CQ DE".
        const QString last =
            m_text->document()->isEmpty() ? QString() : m_text->document()->lastBlock().text();
        if (c.wordBefore && !last.isEmpty() && !last.endsWith(u' '))
            cursor.insertText(QStringLiteral(" "), sure);
        cursor.insertText(c.text, c.confidence < kSureConfidence ? unsure : sure);
        qCInfo(listenLog).noquote() << "shown" << c.text << "confidence" << c.confidence << "steady_ms"
                                    << std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count();
    }
    // Scrolls along with the text unless the learner has scrolled back.
    QScrollBar *bar = m_text->verticalScrollBar();
    // Follows the text when the view is within half a page of the bottom. With a maximum of 400
    // and a page step of 100, a position of 350 scrolls along and 349 stays put.
    if (bar->value() >= bar->maximum() - bar->pageStep() / 2)
        bar->setValue(bar->maximum());
}

// Ignored once the run is over, although the session still exists then. The speed and strength
// belonged to the former pitch, so they go back to a dash until drain() has new figures.
void ListenPage::pickPitch(double hz)
{
    if (!m_session || !m_running)
        return;
    qCInfo(listenLog) << "picked" << hz << "Hz";
    m_session->pickPitch(hz);
    // Characters the session has ready after the switch are shown at once instead of at the next
    // slice.
    showCharacters(m_session->takeCharacters());
    m_waterfall->setLockedPitch(hz);
    m_pitch->setText(QStringLiteral("%1 Hz").arg(std::lround(hz)));
    m_speed->setText(QStringLiteral("—"));
    m_strength->setText(QStringLiteral("—"));
}

// Does nothing when no run is going, so openFile, hideEvent and the others may call it without
// asking first.
void ListenPage::stop()
{
    if (!m_running)
        return;
    if (m_play)
        m_play->stop();
    // A fast read skips this block: it is dropped where it stands, without finish(), and keeps the
    // text already shown.
    if (m_live || m_play) {
        if (m_live)
            m_capture->stop();
        // What was keyed last is read out as it stands.
        m_session->finish();
        drain();
    }
    endRun(tr("已停止。"));
}

// The one way out of a run, whether it was stopped, read to its end or broken off. The session is
// left alive; beginSession replaces it.
void ListenPage::endRun(const QString &status, bool problem)
{
    m_tick->stop();
    m_running = false;
    // Released in the reverse order of their making, since the playback uses the reader and the
    // reader uses the file.
    m_play.reset();
    m_reader.reset();
    m_file.reset();
    setStatus(status, problem);
    updateButtons();
    // Decided by the check box at this moment, so dictation switched on during a run is scored
    // too. The score is ready before finished() is sent, and its receivers can rely on it.
    if (m_dictation->isChecked())
        scoreDictation();
    emit finished();
}

// Leaves the message in the status line as well, where it remains after the notification is gone.
// It does not end a run; callers do that first.
void ListenPage::fail(const QString &title, const QString &text)
{
    setStatus(text, true);
    m_context.notifier().notify(MessageIcon::Warning, title, text);
}

void ListenPage::setStatus(const QString &text, bool problem)
{
    m_status->setText(text);
    m_status->setProperty("problem", problem);
    m_status->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(trainingColor(problem ? TrainingColor::Wrong : TrainingColor::Muted).name()));
}

// Serves both as the check box's slot and as a direct call. Changing the box makes it signal back
// into this method, where the comparison now finds the states equal and ends the recursion.
void ListenPage::setDictation(bool on)
{
    if (m_dictation->isChecked() != on)
        m_dictation->setChecked(on);
    m_dictationBox->setVisible(on);
}

// The decoded text from m_runStart on is the reference and the typed text is the copy measured
// against it.
void ListenPage::scoreDictation()
{
    m_dictationScore = training::scoreCopy(text().mid(m_runStart), m_typed->toPlainText());
    m_dictationAccuracy->setText(percentText(m_dictationScore.accuracy));
    m_dictationView->setHtml(alignedComparisonHtml(m_dictationScore, 40, tr("码"), tr("抄")));
}

// Takes the whole text, whatever is selected.
void ListenPage::copyText()
{
    QApplication::clipboard()->setText(text());
}

void ListenPage::clearText()
{
    m_text->clear();
}

void ListenPage::saveText()
{
    const QString folder =
        m_context.store()
            .value(kFolderKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .toString();
    const QString path = QFileDialog::getSaveFileName(
        this, tr("保存抄收的文字"), QDir(folder).filePath(tr("听码.txt")), tr("文本文件 (*.txt)"));
    if (!path.isEmpty())
        saveTo(path);
}

// QSaveFile writes to a temporary file and replaces the target in commit(), so a failure at any
// step leaves an existing file as it was. A short write counts as a failure. Text that is not
// empty gets a final line break if it lacks one: "CQ" is saved as three bytes.
bool ListenPage::saveTo(const QString &path)
{
    QSaveFile file(path);
    QByteArray bytes = text().toUtf8();
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        fail(tr("没能保存"), tr("没能保存到 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    setStatus(tr("已保存到 %1。").arg(QDir::toNativeSeparators(path)));
    return true;
}

// Qt passes a key on to the page when the focused child has ignored it, so Enter and Escape act
// here only if no field has used them.
void ListenPage::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_running) {
        start();
        return;
    }
    if (event->key() == Qt::Key_Escape && m_running) {
        stop();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Accepts a single local file with a WAV name. Anything else is left unaccepted, and Qt then does
// not offer the drop to the page.
void ListenPage::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile() && isWavPath(urls.first().toLocalFile()))
        event->acceptProposedAction();
}

void ListenPage::dropEvent(QDropEvent *event)
{
    // The name is not checked again, since dragEnterEvent has done so. The count and the local
    // path are, because first() needs an entry and openFile needs a path on disk.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    openFile(urls.first().toLocalFile());
}

} // namespace vantrel::ui
