#pragma once
// A small INI file in the form of a Windows profile file: "[Section]" lines and
// "Key=Value" lines. Keys and values are kept literally (no escaping, backslashes as
// they stand), section and key lookup ignores case like the Windows profile functions,
// and saving keeps every other line of the file (other sections, unknown keys, comments)
// in place. QSettings is not used because it escapes keys and doubles backslashes.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class IniFile {
public:
    // Bounds on outside input: a longer file is read only up to this size, a longer
    // value is cut.
    static constexpr qint64 kMaxFileSize = 1024 * 1024;
    static constexpr int kMaxValueLength = 4096;

    IniFile() = default;

    // Parses the text of a profile file (UTF-8). Never fails; lines it does not
    // understand are kept and written back unchanged.
    static IniFile parse(const QByteArray &text);
    QByteArray serialize() const;

    // Reads `path`; a missing or unreadable file gives an empty profile and false.
    bool load(const QString &path);
    // Replaces `path` atomically with the profile; false and a reason on failure.
    bool save(const QString &path, QString *error = nullptr) const;

    bool contains(const QString &section, const QString &key) const;
    // The value with surrounding blanks removed, or `defaultValue` when the key is missing.
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const;
    // Decimal (optionally signed) or 0x hexadecimal; `defaultValue` when the key is
    // missing or its value is not such a number.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;

    // Replaces the value of an existing key in place, or appends the key at the end of
    // its section (creating the section at the end of the file when needed).
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

    // The keys of a section in file order, spelled as in the file.
    QStringList keys(const QString &section) const;

private:
    struct Line {
        enum Kind { Other, Section, Entry } kind = Other;
        QString text;  // Other: the whole line; Section: the name; Entry: the key
        QString value; // Entry only
        QString raw;   // the line as read; empty once the entry is rewritten
    };
    int findSection(const QString &section) const;
    int findEntry(const QString &section, const QString &key) const;

    std::vector<Line> m_lines;
};
