/*
 * Maps a key name to the values a keyboard event needs. A name is looked up in a fixed table of
 * named keys first, then as a single letter or digit, then as a function key F1 to F12.
 * modifier_bit gives the modifier bit used to build and release combinations in key_press.
 */
#include "browser/query/keys.h"

#include <array>

namespace browser::query {

namespace {

struct NamedKey {
    const char* key;
    const char* code;
    int key_code;
    const char* text;
};

// An empty `text` means the key types nothing; both " " and "Space" are the space bar.
constexpr std::array named_keys{
    NamedKey{"Tab", "Tab", 9, ""},
    NamedKey{"Enter", "Enter", 13, "\r"},
    NamedKey{"Escape", "Escape", 27, ""},
    NamedKey{"Backspace", "Backspace", 8, ""},
    NamedKey{"Delete", "Delete", 46, ""},
    NamedKey{" ", "Space", 32, " "},
    NamedKey{"Space", "Space", 32, " "},
    NamedKey{"ArrowLeft", "ArrowLeft", 37, ""},
    NamedKey{"ArrowUp", "ArrowUp", 38, ""},
    NamedKey{"ArrowRight", "ArrowRight", 39, ""},
    NamedKey{"ArrowDown", "ArrowDown", 40, ""},
    NamedKey{"Home", "Home", 36, ""},
    NamedKey{"End", "End", 35, ""},
    NamedKey{"PageUp", "PageUp", 33, ""},
    NamedKey{"PageDown", "PageDown", 34, ""},
    NamedKey{"Insert", "Insert", 45, ""},
    NamedKey{"Shift", "ShiftLeft", 16, ""},
    NamedKey{"Control", "ControlLeft", 17, ""},
    NamedKey{"Alt", "AltLeft", 18, ""},
    NamedKey{"Meta", "MetaLeft", 91, ""},
};

}  // namespace

std::optional<KeyDefinition> find_key(const std::string& name) {
    for (const auto& k : named_keys) {
        // "Space" is given the DOM key " ", so both spellings send the same key value.
        if (name == k.key) return KeyDefinition{name == "Space" ? " " : k.key, k.code, k.key_code, k.text};
    }
    if (name.size() == 1) {
        const char c = name[0];
        // c - 32 is the uppercase ASCII letter: 'a' (97) gives key code 65 and code "KeyA", while
        // the key and text stay lowercase.
        if (c >= 'a' && c <= 'z') return KeyDefinition{name, std::string("Key") + char(c - 32), c - 32, name};
        if (c >= 'A' && c <= 'Z') return KeyDefinition{name, std::string("Key") + c, c, name};
        // Digits use their own ASCII value as key code: '0' is 48, code "Digit0".
        if (c >= '0' && c <= '9') return KeyDefinition{name, std::string("Digit") + c, c, name};
    }
    if (name.size() >= 2 && name[0] == 'F') {
        // The number after 'F' becomes key code 111 + n, so "F5" gives 116; "Fx" reads as 0 and is
        // rejected.
        const int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12) return KeyDefinition{name, name, 111 + n, ""};
    }
    return std::nullopt;
}

// The values are the protocol's modifier bits, which key_press ORs into one mask.
int modifier_bit(const std::string& name) {
    if (name == "Alt") return 1;
    if (name == "Control") return 2;
    if (name == "Meta") return 4;
    if (name == "Shift") return 8;
    return 0;
}

}  // namespace browser::query
