#pragma once
// Prints a picture of a window fitted to the printer's page, one page per call, the
// way a technician keeps a paper copy of the parameters.

#include <QPainter>

class QPrinter;
class QWidget;

class FormPrinter {
public:
    explicit FormPrinter(QPrinter *printer);
    ~FormPrinter();
    FormPrinter(const FormPrinter &) = delete;
    FormPrinter &operator=(const FormPrinter &) = delete;

    // Adds one page holding the form as it shows now, scaled to fit and centred at the
    // top. Returns false when the printer could not be opened.
    bool printForm(QWidget *form);
    // Ends the document; also done by the destructor.
    void finish();

private:
    QPrinter *m_printer;
    QPainter m_painter;
    bool m_started = false;
    bool m_failed = false;
};

// The scale that fits `source` into `target` without distortion (never above `maxScale`).
double fitScale(const QSize &source, const QSize &target, double maxScale);
