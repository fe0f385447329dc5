#pragma once
// The texts of replaying a recorded log in the window, in the four languages. They follow
// the language like every caption: read them again after a language switch.

#include "i18n/language.h"

struct ReplayTexts {
    TextSet barTitle;     // the replay bar's title (its tool bar's name)
    TextSet play;         // the play button while paused
    TextSet pause;        // the play button while playing
    TextSet playHint;     // its tool tip
    TextSet speedHint;    // the speed buttons' tool tip, %1 the factor
    TextSet stop;         // back to the live values
    TextSet stopHint;     // its tool tip
    TextSet positionHint; // the position's tool tip
    // The status bar while a replay runs: %1 position, %2 length, %3 speed factor.
    TextSet status;
    TextSet paused; // after the status while paused
    // Above the read-outs while a replay runs: %1 the log's file name.
    TextSet banner;
    // Before the window's title while a replay runs: %1 the log's file name.
    TextSet titleMark;
};

const ReplayTexts &replayTexts();
