#include "link/link_texts.h"

#include "i18n/text_slots.h"
#include "link/monitor.h"

#include <QFileInfo>

QString LinkTexts::slot(QString TextSlots::*member, const char *english) const {
    if (m_slots && !(m_slots->*member).isEmpty())
        return m_slots->*member;
    return QString::fromLatin1(english);
}

QString LinkTexts::lookup(const char *english) const {
    return m_lookup ? m_lookup(english) : QString::fromLatin1(english);
}

QString LinkTexts::started(RunningCommand command) const {
    switch (command) {
    case RunningCommand::Program:
        return slot(&TextSlots::programming, "Program device:");
    case RunningCommand::Verify:
        return slot(&TextSlots::verifying, "Verify:");
    case RunningCommand::Read:
        return slot(&TextSlots::reading, "Read:");
    default:
        return {};
    }
}

QString LinkTexts::done(RunningCommand command) const {
    switch (command) {
    case RunningCommand::Program:
    case RunningCommand::Verify:
    case RunningCommand::Read:
        return started(command) + QStringLiteral(": OK");
    case RunningCommand::Lock:
        return slot(&TextSlots::lockDone, "Ignition locked");
    case RunningCommand::Unlock:
        return slot(&TextSlots::unlockDone, "Ignition unlocked");
    default:
        return {};
    }
}

QString LinkTexts::failed(RunningCommand command) const {
    switch (command) {
    case RunningCommand::Program:
        return slot(&TextSlots::programError, "Program error!");
    case RunningCommand::Verify:
        return slot(&TextSlots::verifyError, "Verify error!");
    case RunningCommand::Read:
        return slot(&TextSlots::readError, "Read error!");
    case RunningCommand::Lock:
        return lookup("Lock error");
    case RunningCommand::Unlock:
    case RunningCommand::UnlockQuery:
        return lookup("Unlock error");
    case RunningCommand::Reset:
        return lookup("Reset error");
    default:
        return {};
    }
}

QString LinkTexts::message(const LinkMessage &m) const {
    switch (m.event) {
    case LinkEvent::Text:
        return m.text;
    case LinkEvent::Started:
        return started(m.command);
    case LinkEvent::Verifying:
        return slot(&TextSlots::verifying, "Verify:") + QLatin1Char(':');
    case LinkEvent::Done:
        return done(m.command);
    case LinkEvent::Failed:
        return failed(m.command);
    case LinkEvent::ReadingForbidden:
        return slot(&TextSlots::readingForbidden, "No reading!");
    case LinkEvent::WrongPassword:
        return lookup("Unlock error - wrong password");
    case LinkEvent::Saving:
        return slot(&TextSlots::saving, "Saving:");
    }
    return {};
}

QString LinkTexts::versionMismatch(int unitMajor, int unitMinor) const {
    return (unitMajor == kProgramVersionMajor
                ? slot(&TextSlots::subversionMismatch,
                       "Unmatched subversion of PC and Ignition programs!")
                : slot(&TextSlots::versionMismatch,
                       "Unmatched version of PC and Ignition programs!")) +
           versionText(unitMajor, unitMinor);
}

QString LinkTexts::portFailure(SerialOpenError kind, const QString &reason,
                               const QString &devicePath) const {
    QString TextSlots::*member = nullptr;
    switch (kind) {
    case SerialOpenError::Permission:
        member = &TextSlots::portPermission;
        break;
    case SerialOpenError::Missing:
        member = &TextSlots::portMissing;
        break;
    case SerialOpenError::Busy:
        member = &TextSlots::portBusy;
        break;
    default:
        break;
    }
    // Without a known kind or a text for it, the port's own (English) explanation stands.
    if (!member || !m_slots || (m_slots->*member).isEmpty())
        return reason;
    QString detail = devicePath;
    if (member == &TextSlots::portPermission) {
        const QString group = QFileInfo(devicePath).group();
        if (!group.isEmpty())
            detail += QStringLiteral(", ") + group;
    }
    return m_slots->*member + QStringLiteral(" (") + detail + QLatin1Char(')');
}
