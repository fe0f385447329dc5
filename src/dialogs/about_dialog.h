#pragma once
// The About box: banner, seller's address, build date and time, program version.

#include <QDialog>

class QLabel;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);

    // Lays the box out for the current language; MenuAboutClick then runs exec().
    void layOut();

    QLabel *LabelAbout;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label9;
    QLabel *Label10;
    QLabel *LabelDate;
    QLabel *LabelTime;
    QLabel *Image1;
    QLabel *LabelExit;
    QLabel *LabelRsKey;
    QLabel *Image2;
    QLabel *Image3;

public slots:
    void Button1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// "About KORVALENT" in the given language.
QString aboutCaption(int language);
// "Version - 80.2": the minor version without its leading zero.
QString aboutVersionText(int major, int minor);
