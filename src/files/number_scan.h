#pragma once
// Splitting a text file into blank-separated words and reading decimal numbers from them,
// the way the parameter and backup files are read: a number is an optional sign and
// decimal digits forming a whole word, taken modulo 2^32 (a leading minus negates it).

#include <QByteArray>

#include <optional>

class TokenScanner {
public:
    explicit TokenScanner(const QByteArray &text) : m_text(text) {}

    // The next word, or an empty array at the end of the text.
    QByteArray next();
    // The next word without consuming it.
    QByteArray peek();
    // Consumes the next word when it is a number and returns its value; otherwise leaves
    // the word in place and returns nothing.
    std::optional<quint32> nextNumber();

    bool atEnd();

    static std::optional<quint32> parseNumber(const QByteArray &word);

private:
    void skipBlanks();
    QByteArray m_text;
    int m_pos = 0;
};
