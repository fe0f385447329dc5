/*
 * Holds a profile file as a list of classified lines, so that lookups and edits touch single
 * entries while the rest is written back as read. parse fills the list, load and save wrap parse
 * and serialize with file access, and the read and write methods find their line through
 * findEntry. A line's raw text takes precedence when saving; clearing it is what makes a changed
 * value reach the file. Values stay unprocessed in the list and are trimmed, unquoted and cut only
 * when read.
 */
#include "files/ini_file.h"

#include "files/atomic_file.h"

#include <QFile>

namespace {

bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString unquoted(QString value) {
    value = value.trimmed();
    // The profile functions drop one pair of matching quotes around a value.
    if (value.size() >= 2 &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    // The cut comes after unquoting, so the quotes do not count towards the limit.
    return value.left(IniFile::kMaxValueLength);
}

} // namespace

IniFile IniFile::parse(const QByteArray &text) {
    IniFile ini;
    // The limit counts bytes and is applied before decoding, so it holds for callers of parse as
    // well as for load.
    const QString all = QString::fromUtf8(text.left(kMaxFileSize));
    const QStringList lines = all.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString &original = lines[i];
        // A final line feed ends the last line; it does not start another one.
        if (i == lines.size() - 1 && original.isEmpty())
            break;
        // Classification works on a copy without the carriage return; otherwise an entry's value
        // would end in one.
        QString raw = original;
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        Line line;
        line.raw = original; // written back exactly, line end included
        const QString trimmed = raw.trimmed();
        const int eq = raw.indexOf(QLatin1Char('='));
        // A section header needs its closing bracket, and what follows the bracket is ignored for
        // the name: "[ Main ] x" gives "Main". Without the bracket the line is tested as an entry
        // next.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            line.kind = Line::Section;
            line.text = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
        } else if (eq > 0 && !trimmed.startsWith(QLatin1Char(';')) &&
                   !raw.left(eq).trimmed().isEmpty()) {
            // The first equals sign splits the line, so "a=b=c" is key "a" with value "b=c". A
            // line with nothing but blanks before the sign has no key and stays Other, as does a
            // comment starting with a semicolon.
            line.kind = Line::Entry;
            line.text = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1);
        } else {
            line.text = raw;
        }
        ini.m_lines.push_back(line);
    }
    return ini;
}

QByteArray IniFile::serialize() const {
    QString out;
    for (const Line &line : m_lines) {
        // Raw is empty for lines made or changed by writeString, which are rebuilt below from
        // their parts. An empty line of the file gets there too and comes out empty again, because
        // its text is empty as well.
        if (!line.raw.isEmpty()) {
            out += line.raw + QLatin1Char('\n');
            continue;
        }
        switch (line.kind) {
        case Line::Section:
            out += QLatin1Char('[') + line.text + QLatin1Char(']');
            break;
        case Line::Entry:
            out += line.text + QLatin1Char('=') + line.value;
            break;
        case Line::Other:
            out += line.text;
            break;
        }
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

bool IniFile::load(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *this = IniFile();
        return false;
    }
    *this = parse(file.read(kMaxFileSize));
    return true;
}

bool IniFile::save(const QString &path, QString *error) const {
    return writeFileAtomically(path, serialize(), error);
}

int IniFile::findSection(const QString &section) const {
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].text, section))
            return int(i);
    return -1;
}

int IniFile::findEntry(const QString &section, const QString &key) const {
    // The flag is set anew at each header, so a section that occurs several times is searched in
    // all its parts; the first matching key in file order wins.
    bool inSection = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        if (line.kind == Line::Section)
            inSection = sameName(line.text, section);
        else if (inSection && line.kind == Line::Entry && sameName(line.text, key))
            return int(i);
    }
    return -1;
}

bool IniFile::contains(const QString &section, const QString &key) const {
    return findEntry(section, key) >= 0;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const {
    const int i = findEntry(section, key);
    return i < 0 ? defaultValue : unquoted(m_lines[size_t(i)].value);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const {
    const int i = findEntry(section, key);
    if (i < 0)
        return defaultValue;
    const QString text = unquoted(m_lines[size_t(i)].value);
    bool ok = false;
    int value = 0;
    // "0x1F" gives 31 and "-12" gives -12. Text after the digits or a number too large for an int
    // clears ok, and the caller gets the default.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value) {
    // Line breaks would split the entry; a profile value is one line.
    QString oneLine = value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));

    const int existing = findEntry(section, key);
    if (existing >= 0) {
        Line &line = m_lines[size_t(existing)];
        // The key takes the caller's spelling, which may differ in case from the one in the file.
        line.text = key;
        line.value = oneLine;
        // Without this, serialize would write the old line again.
        line.raw.clear();
        return;
    }
    Line entry;
    entry.kind = Line::Entry;
    entry.text = key;
    entry.value = oneLine;

    const int start = findSection(section);
    if (start < 0) {
        Line header;
        header.kind = Line::Section;
        header.text = section;
        m_lines.push_back(header);
        m_lines.push_back(entry);
        return;
    }
    // After the last entry of the section, so blank lines before the next section stay.
    size_t insertAt = size_t(start) + 1;
    // With the header at index 3, entries at 4 and 5 and an empty line at 6, insertAt moves from 4
    // to 5 to 6, and the new entry lands before the empty line. A section without entries gets it
    // right below its header.
    for (size_t i = insertAt; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i)
        if (m_lines[i].kind == Line::Entry)
            insertAt = i + 1;
    m_lines.insert(m_lines.begin() + long(insertAt), entry);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value) {
    writeString(section, key, QString::number(value));
}

QStringList IniFile::keys(const QString &section) const {
    QStringList result;
    bool inSection = false;
    for (const Line &line : m_lines) {
        if (line.kind == Line::Section)
            inSection = sameName(line.text, section);
        else if (inSection && line.kind == Line::Entry)
            result << line.text;
    }
    return result;
}
