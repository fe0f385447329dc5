#pragma once
// The image backup file (_Korvalent_v80ini): the 200 bytes of the parameter image as
// unsigned decimal numbers, "%5u " each, ten to a line, an empty line after every
// hundred. Written at close, read at start.

#include "params/param_image.h"

#include <QByteArray>
#include <QString>

QByteArray formatImageBackup(const ParamImage &image);

// Takes up to 200 numbers in order into image bytes 0, 1, 2 ... (each truncated to
// 8 bits); stops at the end of the text, after 200 values or at the first word that is
// not a number or a number beyond 32 bits. Returns how many bytes were set; the other bytes keep
// their values.
int parseImageBackup(const QByteArray &text, ParamImage &image);

// Reads the file into `image`; a missing file changes nothing and gives -1.
int readImageBackupFile(const QString &path, ParamImage &image);
// Replaces the file atomically; false and a reason when that fails.
bool writeImageBackupFile(const QString &path, const ParamImage &image, QString *error = nullptr);
