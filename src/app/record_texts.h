#pragma once
// The texts of recording a datalog in the window, in the four languages. They follow the
// language like every caption: read them again after a language switch.

#include "i18n/language.h"

struct RecordTexts {
    TextSet menuRecord; // the Ignition menu entry
    TextSet hint;       // its tool tip and status tip, also the toolbar button's
    // The status bar while recording: %1 duration "00:42", %2 the samples written.
    TextSet status;
};

const RecordTexts &recordTexts();
