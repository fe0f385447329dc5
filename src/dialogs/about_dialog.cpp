/*
 * Builds the box in two stages. The constructor creates the labels, fills in the build stamp, the
 * version, the seller's lines and the painted banner, and centres the window once. layOut() then
 * sets the caption for the current language and gives the labels their places and fonts, so it has
 * to run before the box is shown. Widening labels to their text comes last there, because it
 * depends on the text, font and geometry already set. The OK text is a plain label that an event
 * filter turns into a button.
 */
#include "dialogs/about_dialog.h"

#include "i18n/language.h"

#include <QEvent>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int kVersionMajor = 80;
constexpr int kVersionMinor = 2;
constexpr QSize kClientSize(551, 351);
// Placed at (7, 4) by layOut(), the banner ends 2 pixels short of the 551-pixel box width and at y
// = 245, above the first text row at 260.
constexpr QSize kBannerSize(542, 241);
// Texts keep this distance from the box's right edge.
constexpr int kTextMargin = 4;

// The parent owns the label and deletes it, so the raw pointers kept in the dialog need no
// cleanup.
QLabel *makeLabel(QWidget *parent, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

void place(QLabel *label, int left, int top, int width, int height) {
    label->setGeometry(left, top, width, height);
    label->setVisible(true);
}

// The box's layout was measured for one font; the fonts found here are often wider. A
// label therefore grows to its text (never below its laid-out size) and, when it would
// then leave the box, moves left to end at the margin.
// Labels given together form a column: they keep one left edge.
void fitToText(std::initializer_list<QLabel *> column, int margin) {
    // The column takes the widest of all laid-out widths and text widths. With the box 551 wide
    // and margin 4, right is 547: a width of 70 gives 547 - 70 + 1 = 478, the stamps' laid-out
    // left edge, while a width of 90 moves the whole column to 458.
    int width = 0;
    int left = 0;
    for (QLabel *label : column) {
        const QFontMetrics fm(label->font());
        width = std::max({width, label->width(), fm.horizontalAdvance(label->text()) + 2});
        left = label->x();
    }
    // The first label stands for the column, so the list must not be empty and its labels must
    // share one parent.
    const int right = (*column.begin())->parentWidget()->width() - margin;
    left = std::min(left, right - width + 1);
    for (QLabel *label : column) {
        const QFontMetrics fm(label->font());
        // The top edge stays put; a taller font makes the label grow downwards only.
        label->setGeometry(left, label->y(), width, std::max(label->height(), fm.height()));
    }
}

// Sizes are in pixels because the layout is too; a point size would change with the screen's DPI.
// The colour is set explicitly since layOut() paints the window white, where a dark theme's light
// text would vanish.
void setBlackFont(QLabel *label, int pixelHeight) {
    QFont f = label->font();
    f.setPixelSize(pixelHeight);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
}

// The banner is drawn rather than shipped, so it scales with nothing and needs no file.
QPixmap drawBanner() {
    // A new pixmap holds undefined pixels; the gradient fill below covers its whole area before
    // anything else is drawn.
    QPixmap pm(kBannerSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kBannerSize.height());
    sky.setColorAt(0, QColor(20, 32, 58));
    sky.setColorAt(1, QColor(52, 78, 120));
    p.fillRect(pm.rect(), sky);
    // A spark: a zig-zag bolt on the left.
    QPainterPath bolt;
    bolt.moveTo(70, 30);
    bolt.lineTo(40, 125);
    bolt.lineTo(70, 120);
    bolt.lineTo(50, 210);
    bolt.lineTo(110, 100);
    bolt.lineTo(80, 105);
    bolt.lineTo(105, 30);
    // Joins (105, 30) back to (70, 30), so the bolt's top edge is outlined as well.
    bolt.closeSubpath();
    p.setPen(QPen(QColor(255, 240, 180), 2));
    p.setBrush(QColor(255, 196, 40));
    p.drawPath(bolt);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(54);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // Both texts start right of the bolt, whose rightmost point is x = 110, and their rectangles
    // end at 530 and 534, inside the 542-pixel banner.
    p.drawText(QRect(130, 60, 400, 70), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("KORVALENT"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(17);
    p.setFont(sub);
    p.setPen(QColor(200, 215, 240));
    p.drawText(QRect(134, 130, 400, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ZTQ71 programmable ignition"));
    return pm;
}

// Four lines a distributor replaces in resources/about_seller.txt: three address lines
// and the web address.
QStringList sellerLines() {
    // The result has at least four entries, which lets the constructor use at(0) to at(3)
    // unchecked. A file that cannot be opened gives four empty lines, and one with three lines
    // gets one empty line added. Text mode drops carriage returns, so none ends up in a label.
    // Lines after the fourth stay in the list but are not shown.
    QStringList lines;
    QFile f(QStringLiteral(":/about_seller.txt"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text))
        lines = QString::fromUtf8(f.read(4096)).split(QLatin1Char('\n'));
    while (lines.size() < 4)
        lines << QString();
    return lines;
}

} // namespace

// A language without its own case gets the English caption.
QString aboutCaption(int language) {
    switch (language) {
    case LangGerman:
        return QStringLiteral("Über Programm KORVALENT");
    case LangFrench:
        return QStringLiteral("Information KORVALENT");
    case LangCzech:
        return QStringLiteral("O programu KORVALENT");
    default:
        return QStringLiteral("About KORVALENT");
    }
}

QString aboutVersionText(int major, int minor) {
    return QStringLiteral("Version - %1.%2").arg(major).arg(minor);
}

TFormAbout::TFormAbout(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormAbout"));
    // Only the close button in the title bar.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    LabelAbout = makeLabel(this, "LabelAbout");
    Label2 = makeLabel(this, "Label2");
    Label3 = makeLabel(this, "Label3");
    Label4 = makeLabel(this, "Label4");
    Label5 = makeLabel(this, "Label5");
    Label9 = makeLabel(this, "Label9");
    Label10 = makeLabel(this, "Label10");
    LabelDate = makeLabel(this, "LabelDate");
    LabelTime = makeLabel(this, "LabelTime");
    Image1 = makeLabel(this, "Image1");
    LabelExit = makeLabel(this, "LabelExit");
    LabelRsKey = makeLabel(this, "LabelRsKey");
    Image2 = makeLabel(this, "Image2");
    Image3 = makeLabel(this, "Image3");

    // The compiler's own build stamp: "May  4 2010" and "hh:mm:ss".
    LabelDate->setText(QStringLiteral(__DATE__));
    // Both macros hold the moment this source file was compiled; a build that does not recompile
    // it keeps the old stamp.
    LabelTime->setText(QStringLiteral(__TIME__));
    LabelRsKey->setText(aboutVersionText(kVersionMajor, kVersionMinor));

    const QStringList seller = sellerLines();
    Label2->setText(seller.at(0));
    Label3->setText(seller.at(1));
    Label4->setText(seller.at(2));
    Label10->setText(seller.at(3));
    Image2->setPixmap(drawBanner());
    LabelExit->setText(QStringLiteral("OK"));
    LabelExit->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the dialog watches the label's mouse events itself in
    // eventFilter().
    LabelExit->installEventFilter(this);

    // Centred on the screen for its design size once; later layouts do not move it.
    resize(kClientSize);
    // On a 1920 x 1080 screen this gives x = 960 - 275 = 685 and y = 540 - 175 = 365. The resize
    // above must come first, as width() and height() are read here. Without a screen the position
    // is left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.width() / 2 - width() / 2, s.height() / 2 - height() / 2);
    }
}

void TFormAbout::layOut() {
    setFixedSize(kClientSize);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setWindowTitle(aboutCaption(currentLanguage()));

    // These five are created like the others but take no part in the layout.
    for (QLabel *hidden : {LabelAbout, Label5, Label9, Image1, Image3})
        hidden->setVisible(false);
    place(Label2, 23, 260, 138, 20);
    place(Label3, 23, 285, 128, 20);
    place(Label4, 23, 310, 122, 20);
    place(Label10, 330, 260, 197, 20);
    for (QLabel *l : {Label2, Label3, Label4, Label10})
        setBlackFont(l, 13);
    place(LabelDate, 478, 292, 49, 13);
    place(LabelTime, 478, 311, 49, 13);
    place(LabelRsKey, 478, 330, 70, 13);
    for (QLabel *l : {LabelDate, LabelTime, LabelRsKey})
        setBlackFont(l, 11);
    place(LabelExit, 284, 303, 35, 29);
    setBlackFont(LabelExit, 23);
    place(Image2, 7, 4, kBannerSize.width(), kBannerSize.height());
    // Each of these is fitted alone, so a long address line does not shift its neighbours. The
    // three stamps go in together below to stay left-aligned.
    for (QLabel *l : {Label2, Label3, Label4, Label10, LabelExit})
        fitToText({l}, kTextMargin);
    fitToText({LabelDate, LabelTime, LabelRsKey}, kTextMargin);
}

void TFormAbout::Button1Click() {
    accept();
}

bool TFormAbout::eventFilter(QObject *watched, QEvent *event) {
    // Acting on the release of the left button gives the label a button's feel. Returning true
    // consumes the event; everything else goes on to QDialog.
    if (watched == LabelExit && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Button1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
