// A window printed to a PDF file, one page per form, scaled to fit.
#include "files/form_printer.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

// The scale is the smaller of the width and height ratios, cut to the limit. A 1000x500 form on a
// 2000x2000 page has ratios 2 and 4 and gets 2; on a 500x1000 page it has 0.5 and 2 and gets 0.5.
TEST(FitScale, KeepsTheAspectAndNeverEnlargesBeyondTheLimit) {
    EXPECT_DOUBLE_EQ(fitScale(QSize(1000, 500), QSize(2000, 2000), 10.0), 2.0);
    EXPECT_DOUBLE_EQ(fitScale(QSize(1000, 500), QSize(500, 1000), 10.0), 0.5);
    EXPECT_DOUBLE_EQ(fitScale(QSize(100, 100), QSize(5000, 5000), 3.0), 3.0);
    // A form without width has no usable ratio, so the answer is 1.0, not the limit of 3.0.
    EXPECT_DOUBLE_EQ(fitScale(QSize(0, 100), QSize(5000, 5000), 3.0), 1.0);
}

TEST(FormPrinter, OnePagePerFormInOneDocument) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(new QLabel(QStringLiteral("Limiter [rpm]")));
    form.resize(900, 600);

    const QString pdf = dir.filePath(QStringLiteral("form.pdf"));
    {
        // The inner scope destroys the output and then the printer, which completes the PDF before
        // it is read back below.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        FormPrinter output(&printer);
        ASSERT_TRUE(output.printForm(&form));
        ASSERT_TRUE(output.printForm(&form));
    }
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The line end is part of the pattern, so the page tree's "/Type /Pages" is not counted as a
    // page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 2);
}

TEST(FormPrinter, AnUnwritableTargetFailsWithoutCrashing) {
    QWidget form;
    form.resize(200, 100);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/nonexistent-folder/x/form.pdf"));
    FormPrinter output(&printer);
    EXPECT_FALSE(output.printForm(&form));
    // The second call checks that a failed start stays a failure for later forms.
    EXPECT_FALSE(output.printForm(&form));
}
