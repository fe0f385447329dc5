#include "files/form_printer.h"

#include <QPrinter>
#include <QWidget>
#include <algorithm>

double fitScale(const QSize &source, const QSize &target, double maxScale) {
    if (source.isEmpty() || target.isEmpty())
        return 1.0;
    const double sx = double(target.width()) / source.width();
    const double sy = double(target.height()) / source.height();
    return std::min({sx, sy, maxScale});
}

FormPrinter::FormPrinter(QPrinter *printer) : m_printer(printer) {}

FormPrinter::~FormPrinter() {
    finish();
}

bool FormPrinter::printForm(QWidget *form) {
    if (m_failed)
        return false;
    if (!m_started) {
        if (!m_painter.begin(m_printer)) {
            m_failed = true;
            return false;
        }
        m_started = true;
    } else if (!m_printer->newPage()) {
        return false;
    }
    // Render the window at screen resolution into an image first: widgets paint
    // exactly as on screen, and the image then scales smoothly to printer pixels.
    const QSize size = form->size();
    QImage shot(size, QImage::Format_RGB32);
    shot.fill(Qt::white);
    form->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);

    const QRect page = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
    const QSize area(page.width(), page.height());
    // No enlargement beyond what the printer's resolution makes of a screen pixel.
    const double maxScale = double(m_printer->resolution()) / 96.0 * 2.0;
    const double scale = fitScale(size, area, maxScale);
    const QSize drawn(int(size.width() * scale), int(size.height() * scale));
    const QRect target((area.width() - drawn.width()) / 2, 0, drawn.width(), drawn.height());
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.drawImage(target, shot);
    return true;
}

void FormPrinter::finish() {
    if (m_started && m_painter.isActive())
        m_painter.end();
    m_started = false;
}
