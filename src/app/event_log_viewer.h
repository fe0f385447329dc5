#pragma once
// The event log viewer of the main window: "Log Open" picks a log file, the find box
// takes a text, and "Log find and load" loads the image stored after the first record
// that contains the text.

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
    // The two button captions in the current language (the language refresh).
    void setCaptions(const QString &open, const QString &findAndLoad);

    QPushButton *LogOpen;
    QPushButton *LogFind;
    QLineEdit *Log_Edit;

public slots:
    void LogOpenClick();
    void LogFindClick();

private:
    void updateVisibility();
    std::unique_ptr<QFile> m_file;
};
