/*
 * Opens a log file the user picks, searches it for a text and hands the image found to the
 * loadImage callback. m_file drives the state: the find controls are shown while a file is open.
 * Log_Edit holds both the search text and the result message, so a result replaces the text that
 * was searched for.
 */
#include "app/event_log_viewer.h"

#include "files/event_log.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

EventLogViewer::EventLogViewer(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelLog"));
    LogOpen = new QPushButton(QStringLiteral("Log Open"), this);
    LogOpen->setObjectName(QStringLiteral("LogOpen"));
    Log_Edit = new QLineEdit(this);
    Log_Edit->setObjectName(QStringLiteral("Log_Edit"));
    Log_Edit->setMaxLength(255);
    LogFind = new QPushButton(QStringLiteral("Log find and load"), this);
    LogFind->setObjectName(QStringLiteral("LogFind"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(LogOpen);
    Log_Edit->setMinimumWidth(260);
    row->addWidget(Log_Edit);
    row->addWidget(LogFind);
    row->addStretch(1);

    chooseFile = [this] { return QFileDialog::getOpenFileName(this); };
    connect(LogOpen, &QPushButton::clicked, this, &EventLogViewer::LogOpenClick);
    connect(LogFind, &QPushButton::clicked, this, &EventLogViewer::LogFindClick);
    // No file is open yet, so this hides the find controls.
    updateVisibility();
}

void EventLogViewer::setTexts(const QString &open, const QString &findAndLoad,
                              const QString &notFound, const QString &loaded) {
    LogOpen->setText(open);
    LogFind->setText(findAndLoad);
    // The field is compared with the old messages before they are replaced below; otherwise a
    // result on display would not be recognised and would stay in the previous language.
    if (Log_Edit->text() == m_notFound)
        Log_Edit->setText(notFound);
    else if (Log_Edit->text() == m_loaded)
        Log_Edit->setText(loaded);
    m_notFound = notFound;
    m_loaded = loaded;
}

void EventLogViewer::updateVisibility() {
    LogFind->setVisible(isFileOpen());
    Log_Edit->setVisible(isFileOpen());
}

void EventLogViewer::LogOpenClick() {
    // The previous file is closed before the dialog appears, so Cancel or a failed open leaves no
    // file and hides the find controls.
    m_file.reset();
    const QString name = chooseFile ? chooseFile() : QString();
    if (!name.isEmpty()) {
        auto file = std::make_unique<QFile>(name);
        if (file->open(QIODevice::ReadOnly))
            m_file = std::move(file);
    }
    updateVisibility();
}

void EventLogViewer::LogFindClick() {
    if (!m_file || Log_Edit->text().isEmpty())
        return;
    // The log holds single-byte text; search for the same bytes the user sees.
    const QByteArray needle = Log_Edit->text().toLatin1();
    // The file stays open afterwards, so further searches can use it without choosing it again.
    const LogFindResult result = findLogRecord(*m_file, needle);
    if (!result.found) {
        Log_Edit->setText(m_notFound);
        return;
    }
    // The message is shown before the callback runs, and also when no callback is set.
    Log_Edit->setText(m_loaded);
    if (loadImage)
        loadImage(result.image);
}
