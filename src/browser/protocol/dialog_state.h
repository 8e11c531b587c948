#pragma once

#include <string>

namespace browser::protocol {

// One open dialog and the answer the handler chose; sent when the handler returns.
struct DialogState {
    std::string type;
    std::string message;
    std::string default_prompt;
    bool answered = false;
    bool accept = false;
    std::string prompt_text;
};

}  // namespace browser::protocol
