// SPDX-License-Identifier: MIT
#pragma once

// Sound and help services that only record what the program asked of them.

#include <string>
#include <vector>

#include "framework/services.h"

namespace testsupport {

// The sound files played, in order; install it with fw::setSoundEngine.
class RecordingSoundEngine : public fw::SoundEngine {
public:
    void play(const std::string& fileName) override { played.push_back(fileName); }
    std::vector<std::string> played;
};

// Sound and help requests in the order they were made, e.g. "sound last.wav", "help quit";
// installs itself as both services while it lives.
class ServiceLog : public fw::SoundEngine, public fw::HelpEngine {
public:
    std::vector<std::string> events;
    std::vector<QWidget*> helpRequesters;

    ServiceLog()
    {
        fw::setSoundEngine(this);
        fw::setHelpEngine(this);
    }
    ~ServiceLog() override
    {
        fw::setSoundEngine(nullptr);
        fw::setHelpEngine(nullptr);
    }
    // Help commands by what they do, so a failing test says "help index", not a number.
    static std::string helpCommandName(int command)
    {
        switch (command) {
        case fw::HELP_INDEX: return "index";
        case fw::HELP_QUIT: return "quit";
        default: return std::to_string(command);
        }
    }

    ServiceLog(const ServiceLog&) = delete;
    ServiceLog& operator=(const ServiceLog&) = delete;

    void play(const std::string& fileName) override { events.push_back("sound " + fileName); }
    bool request(QWidget* requester, int command, unsigned long) override
    {
        events.push_back("help " + helpCommandName(command));
        helpRequesters.push_back(requester);
        return true;
    }
};

} // namespace testsupport
