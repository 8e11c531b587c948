#pragma once

#include <optional>
#include <string>

namespace browser::query {

// What the protocol needs to send one key as a keyboard would.
struct KeyDefinition {
    std::string key;   // the DOM key value: "Tab", "a"
    std::string code;  // the physical key: "Tab", "KeyA"
    int key_code = 0;  // windowsVirtualKeyCode
    std::string text;  // what the key types, if anything
    int location = 0;
};

std::optional<KeyDefinition> find_key(const std::string& name);
// The modifier bit of Alt, Control, Meta or Shift (1, 2, 4, 8), or 0.
int modifier_bit(const std::string& name);

}  // namespace browser::query
