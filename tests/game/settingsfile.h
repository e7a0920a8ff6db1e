// SPDX-License-Identifier: MIT
#pragma once

// Gives each test a fresh settings folder and writes its file directly, so the game reads
// exactly the settings a test chooses.

#include <string>

#include "tempconfig.h"

class SettingsFileTest : public TempConfigTest {
protected:
    void WriteSettings(int guesses, int duplicates, int timeLimit)
    {
        writeIni("[Codefuse]\nNumberOfGuesses=" + std::to_string(guesses)
                 + "\nDuplicates=" + std::to_string(duplicates)
                 + "\nSound Effects=0\nTimeLimit=" + std::to_string(timeLimit) + "\n");
    }
};
