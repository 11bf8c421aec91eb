// The first problem the game logs while one is watched: the line that names the file and the
// reason when a mod, a scenario or a saved game does not load, for a one-line message to the user.
#pragma once

#include <string>

#include "utils/Log.h"

class FirstProblem {
public:
    FirstProblem() { m_previous = logger_setWatcher(LoggerWatcher{&FirstProblem::hear, this}); }
    ~FirstProblem() { logger_setWatcher(m_previous); }
    FirstProblem(const FirstProblem&) = delete;
    FirstProblem& operator=(const FirstProblem&) = delete;

    // The first line logged at warning or above (its first line only), empty when none was.
    const std::string& text() const { return m_text; }

private:
    static void hear(void* context, unsigned level, const char* message, size_t length)
    {
        auto* self = static_cast<FirstProblem*>(context);
        if (self->m_previous.hear != nullptr)
            self->m_previous.hear(self->m_previous.context, level, message, length);
        if (level < LOGGER_WARNING || !self->m_text.empty())
            return;
        const std::string line(message, length);
        self->m_text = line.substr(0, line.find('\n'));
    }

    LoggerWatcher m_previous;
    std::string m_text;
};
