/*
 * Derives a print job name and a PDF path from one parameter file path, with a fixed name and a
 * fallback folder when that path is unusable.
 */
#include "files/print_file_name.h"

#include <QFileInfo>

namespace {
const char kUntitledName[] = "Korvalent";
} // namespace

PrintFileProposal printFileProposal(const QString &parameterFile, const QString &fallbackFolder) {
    PrintFileProposal p;
    const QFileInfo file(parameterFile);
    // A path such as "/a/.qtr" has an empty base name and counts as unnamed.
    const bool named = !parameterFile.isEmpty() && !file.completeBaseName().isEmpty();
    p.docName = named ? file.fileName() : QString::fromLatin1(kUntitledName);
    const QString base = named ? file.completeBaseName() : QString::fromLatin1(kUntitledName);
    const QFileInfo folder(named ? file.absolutePath() : QString());
    const QString target =
        named && folder.isDir() && folder.isWritable() ? folder.absoluteFilePath() : fallbackFolder;
    p.pdfPath = QDir(target).absoluteFilePath(base + QStringLiteral(".pdf"));
    return p;
}
