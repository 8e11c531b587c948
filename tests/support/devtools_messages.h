#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/pipe.h"

namespace test_support {

// One NUL-terminated DevTools message after another from a pipe, as the browser writes them.
class MessageReader {
public:
    explicit MessageReader(platform::PipeEnd& from) : from_(from) {}
    // The next message; nullopt at the end of the stream.
    std::optional<nlohmann::json> next();

private:
    platform::PipeEnd& from_;
    std::string pending_;
};

void send(platform::PipeEnd& to, const nlohmann::json& message);

}  // namespace test_support
