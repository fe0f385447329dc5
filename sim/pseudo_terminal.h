#pragma once
// The simulated unit's end of a pseudo-terminal: the master side, raw and non-blocking.
// A program that wants to talk to the unit opens the slave path like a serial port.

#include <QByteArray>
#include <QString>

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // Opens a new pseudo-terminal. With a non-empty `linkPath` a symbolic link to the slave
    // device is created there (an existing symbolic link is replaced; any other file is left
    // alone and the open fails). On failure returns false and errorString() says why.
    bool open(const QString &linkPath = QString());
    // Closes both ends and removes the link if it still points at our slave device; a
    // program holding the slave then sees a hang-up, like a pulled cable.
    void close();
    bool isOpen() const { return m_master >= 0; }

    int masterFd() const { return m_master; }
    QString slavePath() const { return m_slavePath; }
    QString linkPath() const { return m_linkPath; }
    QString errorString() const { return m_error; }

    // Lifts the exclusive-open mode a program set on the slave. A program that dies without
    // closing its port leaves that mode behind on a terminal whose master lives on, and
    // nobody but root could open the port again.
    void releaseExclusive();

    // Reads what is waiting (at most `maxBytes`); never blocks.
    QByteArray readAvailable(int maxBytes = 4096);
    // Writes as much as the terminal takes without blocking; returns the bytes written
    // (-1 on a hard error).
    qint64 write(const QByteArray &bytes);

private:
    bool fail(const QString &what);
    bool createLink(const QString &path);

    int m_master = -1;
    // Kept open by us so that the master never reports a hang-up while no program has
    // the port open; otherwise an idle simulator would spin on end-of-file.
    int m_slaveKeepAlive = -1;
    QString m_slavePath;
    QString m_linkPath;
    QString m_error;
};
