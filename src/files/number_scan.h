#pragma once
// Splitting a text file into blank-separated words and reading decimal numbers from them,
// the way the parameter and backup files are read: a number is an optional sign and
// decimal digits forming a whole word, taken modulo 2^32 (a leading minus negates it).

#include <QByteArray>

#include <optional>

// A number word as written and as the readers take it.
struct ScannedNumber {
    quint32 value = 0; // modulo 2^32, a leading minus negating it: what the readers store
    qint64 exact = 0;  // the written value; saturated beyond kExactLimit in either direction
    // The digits fit 32 bits: a longer number is no value the files hold.
    bool fits() const { return exact >= -qint64(0xFFFFFFFF) && exact <= qint64(0xFFFFFFFF); }
};

class TokenScanner {
public:
    // Beyond this magnitude a number only counts as "too large"; reading stops growing it.
    static constexpr qint64 kExactLimit = qint64(1) << 40;

    explicit TokenScanner(const QByteArray &text) : m_text(text) {}

    // The next word, or an empty array at the end of the text.
    QByteArray next();
    // The next word without consuming it.
    QByteArray peek();
    // Consumes the next word when it is a number and returns its value; otherwise leaves
    // the word in place and returns nothing.
    std::optional<quint32> nextNumber();
    // The same with the value as written.
    std::optional<ScannedNumber> nextScanned();

    bool atEnd();
    // The line (from 1) of the next word, or of the end of the text.
    int line();
    // The last word consumed reached the end of the text: no blank or newline followed it.
    bool lastWordEndsText() const { return m_lastEnd == m_text.size() && m_lastEnd > 0; }

    static std::optional<quint32> parseNumber(const QByteArray &word);
    static std::optional<ScannedNumber> scanNumber(const QByteArray &word);

private:
    void skipBlanks();
    QByteArray m_text;
    int m_pos = 0;
    int m_line = 1;
    int m_lastEnd = -1;
};
