#pragma once
// Folder permissions as a technician meets them. Tests often run as root, for whom a
// read-only folder is writable; within an OrdinaryUser scope the process acts as the
// unprivileged user "nobody" (real and effective ids, so access() agrees), and goes back
// at the end of the scope. Outside root the scope changes nothing.

#include <QFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

class OrdinaryUser {
public:
    OrdinaryUser() {
#ifdef Q_OS_UNIX
        if (::geteuid() == 0) {
            // The saved ids stay root's, so the scope's end may switch back.
            m_switched =
                ::setresgid(kNobody, kNobody, 0) == 0 && ::setresuid(kNobody, kNobody, 0) == 0;
        }
#endif
    }
    ~OrdinaryUser() {
#ifdef Q_OS_UNIX
        if (m_switched) {
            [[maybe_unused]] const int u = ::setresuid(0, 0, 0);
            [[maybe_unused]] const int g = ::setresgid(0, 0, 0);
        }
#endif
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    // Lets the ordinary user reach `folder` (a test's temporary folder is private to
    // root); `writable` decides whether it may also create files there.
    static bool open(const QString &folder, bool writable) {
#ifdef Q_OS_UNIX
        return ::chmod(QFile::encodeName(folder).constData(), writable ? 0777 : 0555) == 0;
#else
        (void)folder;
        (void)writable;
        return true;
#endif
    }

private:
    static constexpr unsigned kNobody = 65534;
    bool m_switched = false;
};
