#pragma once
// The event log viewer of the main window: "Log Open" picks a log file, the find box
// takes a text, and "Log find and load" loads the image stored after the first record
// that contains the text.

#include "files/event_log.h"

#include <QByteArray>
#include <QFile>
#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;

class EventLogViewer : public QWidget {
    Q_OBJECT
public:
    explicit EventLogViewer(QWidget *parent = nullptr);

    // Asks the user for a file; tests replace it. Returns "" on Cancel.
    std::function<QString()> chooseFile;
    // Receives the bytes found after the matching record (up to 200; fewer when the
    // file ends early). The window copies them into the image and refreshes.
    std::function<void(const QByteArray &image)> loadImage;

    bool isFileOpen() const { return m_file != nullptr; }
    // The two button captions and the two results in the current language (the language
    // refresh). A result already shown follows the language too.
    void setTexts(const QString &open, const QString &findAndLoad, const QString &notFound,
                  const QString &loaded);

    QPushButton *LogOpen;
    QPushButton *LogFind;
    QLineEdit *Log_Edit;

public slots:
    void LogOpenClick();
    void LogFindClick();

private:
    void updateVisibility();
    std::unique_ptr<QFile> m_file;
    QString m_notFound = QString::fromLatin1(kLogNotFoundText);
    QString m_loaded = QString::fromLatin1(kLogLoadedText);
};
