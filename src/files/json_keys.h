#pragma once
// The names of JSON objects as the text gives them. QJsonDocument keeps only the last of two
// equal names in one object, so a file that names a parameter twice would be read as if the
// first were not there; this scan finds such names, and where each name stands, for messages.
//
// It runs on text that QJsonDocument has already accepted. It walks the text once and keeps
// the names of the objects still open, so time and memory grow with the text's size only
// (names are compared in ordered maps, which no crafted set of names can slow down).

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

// A name given twice in one object: where each occurrence begins (byte offsets of the
// opening quote).
struct JsonDuplicateName {
    QString name;
    qsizetype first = 0;
    qsizetype second = 0;
};

struct JsonKeyScan {
    // The first name, in text order, that its object gives a second time.
    std::optional<JsonDuplicateName> duplicate;
    // Names of the top-level object and of the object that its member `section` holds,
    // each with the byte offset of its opening quote.
    std::map<QString, qsizetype> top;
    std::map<QString, qsizetype> section;
};

// Scans `json`, which must be text QJsonDocument parsed to an object. The scan stops at the
// first duplicate name; `top` and `section` are complete only when there is none.
JsonKeyScan scanJsonKeys(const QByteArray &json, const QString &section);

// "line 3, column 7" for a byte offset in `text` (columns count characters, from 1).
QString jsonPosition(const QByteArray &text, qsizetype offset);
