#include "i18n/language.h"
#include "i18n/text_slots.h"
#include "link/link_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkTexts, MessagesInEveryLanguage) {
    for (int language = 0; language < kLanguageCount; ++language) {
        TextSlots t;
        t.refill(language);
        const LinkTexts texts(&t, [language](const char *english) {
            return lookupText(kTableDialogs, QString::fromLatin1(english), language);
        });
        const auto dialog = [language](const char *english) {
            return lookupText(kTableDialogs, QString::fromLatin1(english), language);
        };
        const std::pair<LinkMessage, QString> cases[] = {
            {{LinkEvent::Text, RunningCommand::Idle, QStringLiteral("as posted")}, "as posted"},
            {{LinkEvent::Started, RunningCommand::Program, {}}, t.programming},
            {{LinkEvent::Started, RunningCommand::Read, {}}, t.reading},
            {{LinkEvent::Verifying, RunningCommand::Verify, {}}, t.verifying + ":"},
            {{LinkEvent::Done, RunningCommand::Program, {}}, t.programming + ": OK"},
            {{LinkEvent::Done, RunningCommand::Verify, {}}, t.verifying + ": OK"},
            {{LinkEvent::Done, RunningCommand::Read, {}}, t.reading + ": OK"},
            {{LinkEvent::Done, RunningCommand::Lock, {}}, t.lockDone},
            {{LinkEvent::Done, RunningCommand::Unlock, {}}, t.unlockDone},
            {{LinkEvent::Failed, RunningCommand::Verify, {}}, t.verifyError},
            {{LinkEvent::Failed, RunningCommand::UnlockQuery, {}}, dialog("Unlock error")},
            {{LinkEvent::Failed, RunningCommand::Reset, {}}, dialog("Reset error")},
            {{LinkEvent::ReadingForbidden, RunningCommand::Read, {}}, t.readingForbidden},
            {{LinkEvent::WrongPassword, RunningCommand::Unlock, {}},
             dialog("Unlock error - wrong password")},
            {{LinkEvent::Saving, RunningCommand::Idle, {}}, t.saving},
        };
        for (const auto &[message, want] : cases) {
            EXPECT_FALSE(want.isEmpty()) << language << " " << int(message.event);
            EXPECT_EQ(texts.message(message), want) << language << " " << int(message.event);
        }
        EXPECT_EQ(texts.versionMismatch(81, 2), t.versionMismatch + "  PC-80.02, QTR-81.02");
        EXPECT_EQ(texts.versionMismatch(80, 7), t.subversionMismatch + "  PC-80.02, QTR-80.07");
    }
}

TEST(LinkTexts, EnglishWithoutTextSlots) {
    const LinkTexts texts(nullptr, nullptr);
    EXPECT_EQ(texts.message({LinkEvent::Done, RunningCommand::Program, {}}), "Program device:: OK");
    EXPECT_EQ(texts.message({LinkEvent::Failed, RunningCommand::Lock, {}}), "Lock error");
    EXPECT_EQ(texts.versionMismatch(80, 1),
              "Unmatched subversion of PC and Ignition programs!  PC-80.02, QTR-80.01");
    // Without a text for the kind, the port's own explanation stands.
    EXPECT_EQ(texts.portFailure(SerialOpenError::Missing, "No such device", "/dev/ttyZ9"),
              "No such device");
}

} // namespace
