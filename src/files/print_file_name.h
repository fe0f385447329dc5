#pragma once
// The file proposed when the user prints to a file: named after the parameter file in
// use, in a folder the user may write to.

#include <QDir>
#include <QString>

struct PrintFileProposal {
    // The print job's name: the parameter file's name without its folder ("race.qtr"), or
    // the product name without a file. Print dialogs build their file proposal from it.
    QString docName;
    // The whole proposal: "<folder>/race.pdf" in the parameter file's folder when that
    // may be written, else in `fallbackFolder`.
    QString pdfPath;
};

PrintFileProposal printFileProposal(const QString &parameterFile,
                                    const QString &fallbackFolder = QDir::homePath());
