// Recording the live values into a datalog: the toolbar button, the Ignition menu entry,
// the status bar's read-out and the set's changes noted in the log.

#include "app/glyphs.h"
#include "app/record_texts.h"
#include "app/tformhlav.h"
#include "datalog/log_duration.h"
#include "datalog/log_map_axes.h"
#include "i18n/caption_apply.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

void TFormHlav::buildRecordControls() {
    // The menu entry carries the shortcut; the button beside the lock buttons shows the
    // same checked state.
    MenuDevice->addSeparator();
    MenuRecord = addMenuAction(MenuDevice, "MenuRecord", QKeySequence(Qt::CTRL | Qt::Key_R),
                               &TFormHlav::MenuRecordClick);
    MenuRecord->setCheckable(true);

    // Beside the lock buttons, before Read, Verify and Program.
    auto *row = static_cast<QBoxLayout *>(PanelTools->layout());
    const int readAt = row->indexOf(ButtonRead);
    SpeedButtonRecord = addToolButton("SpeedButtonRecord", QStringLiteral("record"));
    SpeedButtonRecord->setCheckable(true);
    row->removeWidget(SpeedButtonRecord);
    // readAt - 1 is the spacing in front of Read.
    row->insertSpacing(readAt - 1, 8);
    row->insertWidget(readAt, SpeedButtonRecord);
    connect(SpeedButtonRecord, &QToolButton::clicked, this, &TFormHlav::MenuRecordClick);

    LabelRecord = new QLabel(StatusBar1);
    LabelRecord->setObjectName(QStringLiteral("LabelRecord"));
    LabelRecord->setContentsMargins(6, 0, 6, 0);
    QPalette red = LabelRecord->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    LabelRecord->setPalette(red);
    QFont bold = LabelRecord->font();
    bold.setBold(true);
    LabelRecord->setFont(bold);
    LabelRecord->hide();
    StatusBar1->addPermanentWidget(LabelRecord);

    m_recorder.onFailed = [this](const QString &path, const QString &reason) {
        recordFailed(path, reason);
    };
    connect(&m_liveFeed, &LiveLogFeed::sampled, this, [this](const LogSample &sample) {
        if (m_recordOnFirstSample) {
            m_recordOnFirstSample = false;
            startRecording();
        }
        if (!m_recorder.recording())
            return;
        // The status field follows at the tick that starts the next second.
        m_recorder.append(sample);
    });
}

QString TFormHlav::logFolder() const {
    return m_logFolder.isEmpty() ? LogRecorder::defaultFolder() : m_logFolder;
}

void TFormHlav::MenuRecordClick() {
    m_recordOnFirstSample = false;
    if (m_recorder.recording())
        stopRecording();
    else
        startRecording();
}

void TFormHlav::startRecording() {
    LogInfo info;
    info.program = QStringLiteral("Korvalent " KV_VERSION);
    info.unitVersion = m_unitVersion;
    info.unitId = m_unitId;
    info.setFile = m_slots.fileName;
    m_recordedCrc = imageCrc32(m_doc.image());
    m_recordShownSecond = -1;
    info.setCrc = m_recordedCrc;
    // The map's axes, so the log can be counted per cell without its set.
    info.mapAxes = logMapAxesFromImage(m_doc.image());
    info.startWallMs = QDateTime::currentMSecsSinceEpoch();
    if (!m_recorder.start(logFolder(), info)) {
        const QString where = QDir::toNativeSeparators(m_recorder.path());
        m_link->postMessage(m_slots.recordNotStarted.arg(where, m_recorder.errorString()), true,
                            false);
    }
    updateRecordControls();
}

void TFormHlav::stopRecording() {
    m_recorder.stop();
    updateRecordControls();
}

void TFormHlav::recordFailed(const QString &, const QString &reason) {
    // The window goes on working; the file keeps its whole lines.
    m_link->postMessage(m_slots.datalogWriteError.arg(reason), true, false);
    m_log.logNotice(m_doc.image(), QStringLiteral("DatalogWriteFailed"), reason);
    updateRecordControls();
}

void TFormHlav::recordSetChanged() {
    if (!m_recorder.recording())
        return;
    const quint32 crc = imageCrc32(m_doc.image());
    if (crc == m_recordedCrc)
        return;
    m_recordedCrc = crc;
    m_recorder.setChanged(crc);
}

void TFormHlav::updateRecordControls() {
    if (!MenuRecord)
        return;
    const bool on = m_recorder.recording();
    MenuRecord->setChecked(on);
    SpeedButtonRecord->setChecked(on);
    LabelRecord->setVisible(on);
    if (!on)
        return;
    // Once a second: the duration moves on and the sample count with it. Redrawn at every
    // sample, the field cost more than the whole recording.
    const qint64 second = m_recorder.elapsedMs() / 1000;
    if (second == m_recordShownSecond && !LabelRecord->text().isEmpty())
        return;
    m_recordShownSecond = second;
    const QString text = recordTexts().status.text().arg(logDurationText(m_recorder.elapsedMs()),
                                                         QString::number(m_recorder.samples()));
    if (text == LabelRecord->text())
        return;
    LabelRecord->setText(text);
    // The field changes a few times a second. At a fixed size a change repaints this field
    // alone instead of laying out the whole status bar again; it grows only when a longer
    // text needs it (another digit).
    const QSize hint = LabelRecord->sizeHint();
    const bool fixed = LabelRecord->minimumSize() == LabelRecord->maximumSize();
    if (!fixed || hint.width() > LabelRecord->maximumWidth() ||
        hint.height() != LabelRecord->maximumHeight())
        LabelRecord->setFixedSize(std::max(hint.width(), fixed ? LabelRecord->maximumWidth() : 0),
                                  hint.height());
}

void TFormHlav::retranslateRecord() {
    const RecordTexts &t = recordTexts();
    // The status field takes the size of its text in the new language.
    LabelRecord->setMinimumSize(0, 0);
    LabelRecord->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    LabelRecord->clear();
    MenuRecord->setText(t.menuRecord.text());
    applyHint(MenuRecord, t.hint.text());
    applyHint(SpeedButtonRecord, t.hint.text());
    updateRecordControls();
}
