#pragma once
// The texts of the device link: what the command timer reports (LinkMessage, a version
// mismatch, a failed port open) in the words of the chosen language.
//
// The command timer decides what happened; LinkTexts says it. The window's text slots and
// the dialog table lookup supply the words, English where neither has them.

#include "link/frame.h"
#include "link/serial_port.h"

#include <QString>
#include <functional>

struct TextSlots;

// What the message label reports.
enum class LinkEvent : std::uint8_t {
    Text,             // a text posted by the window, shown as it is
    Started,          // `command` (Program, Verify or Read) started
    Verifying,        // the read-back after writing or reading started
    Done,             // `command` ended as it should (Program, Verify, Read, Lock, Unlock)
    Failed,           // `command` failed: no answer, or the unit refused
    ReadingForbidden, // the unit refuses to be read
    WrongPassword,    // the unit stays locked: wrong unlock password
    Saving,           // the unit is saving its memory
};

struct LinkMessage {
    LinkEvent event = LinkEvent::Text;
    RunningCommand command = RunningCommand::Idle;
    QString text; // LinkEvent::Text only
    bool operator==(const LinkMessage &o) const {
        return event == o.event && command == o.command && text == o.text;
    }
    bool operator!=(const LinkMessage &o) const { return !(*this == o); }
};

class LinkTexts {
public:
    // English text -> current language (the dialog table lookup).
    using Lookup = std::function<QString(const char *english)>;

    LinkTexts(const TextSlots *textSlots, Lookup lookup)
        : m_slots(textSlots), m_lookup(std::move(lookup)) {}

    QString message(const LinkMessage &message) const;
    // The unit runs another program version: the (sub)version mismatch text and both
    // versions, for the version label and the message box.
    QString versionMismatch(int unitMajor, int unitMinor) const;
    // The reason line of a failed port open, naming the device (and its group when
    // permission was denied); the port's own explanation where no text fits the kind.
    QString portFailure(SerialOpenError kind, const QString &reason,
                        const QString &devicePath) const;

private:
    QString slot(QString TextSlots::*member, const char *english) const;
    QString lookup(const char *english) const;
    QString started(RunningCommand command) const;
    QString done(RunningCommand command) const;
    QString failed(RunningCommand command) const;

    const TextSlots *m_slots;
    Lookup m_lookup;
};
