/*
 * Turns mouse and keyboard actions into the protocol's Input events and sends them through the
 * page session, and finds which frame keyboard focus sits in. key_press splits a combination such
 * as "Control+a" into key definitions from find_key, then sends every event in one batch: each
 * modifier down, the main key down and up, then the modifiers up in reverse order. focused_frame
 * reads the main frame id from the frame tree under the connection mutex, then releases it for the
 * in-page query.
 */
#include "browser/query/input.h"

#include <vector>

#include "browser/protocol/world.h"
#include "browser/query/keys.h"

namespace browser::query {

namespace {

// `buttons` is the bitmask of buttons held during the event, so the press passes 1 and the move
// and release pass 0; every non-move event names the left button with a click count of 1.
nlohmann::json mouse_event(const char* type, double x, double y, int buttons) {
    nlohmann::json e{{"type", type}, {"x", x}, {"y", y}, {"buttons", buttons}};
    if (std::string(type) != "mouseMoved") {
        e["button"] = "left";
        e["clickCount"] = 1;
    }
    return e;
}

nlohmann::json key_event(const char* type, const KeyDefinition& key, int modifiers) {
    nlohmann::json e{{"type", type},
                     {"key", key.key},
                     {"code", key.code},
                     {"windowsVirtualKeyCode", key.key_code},
                     {"nativeVirtualKeyCode", key.key_code},
                     {"modifiers", modifiers},
                     {"location", key.location}};
    // A key that types sends its text with the key-down, as a real key does.
    if (std::string(type) == "keyDown" && (modifiers & ~8) == 0) {
        // Only Shift (bit 8) may be held for text to be sent: with Alt, Control or Meta in
        // `modifiers`, the key-down carries no text.
        e["text"] = key.text;
        e["unmodifiedText"] = key.text;
    }
    return e;
}

}  // namespace

void mouse_move(protocol::PageSession& page, double x, double y, const protocol::Deadline& deadline) {
    page.call("Input.dispatchMouseEvent", mouse_event("mouseMoved", x, y, 0), deadline);
}

void mouse_click(protocol::PageSession& page, double x, double y, const protocol::Deadline& deadline) {
    // Sent together: each would otherwise wait for the renderer's frame-aligned acknowledgement.
    page.call_all({{"Input.dispatchMouseEvent", mouse_event("mouseMoved", x, y, 0)},
                   {"Input.dispatchMouseEvent", mouse_event("mousePressed", x, y, 1)},
                   {"Input.dispatchMouseEvent", mouse_event("mouseReleased", x, y, 0)}},
                  deadline);
}

std::string focused_frame(protocol::PageSession& page, const protocol::Deadline& deadline) {
    std::string main;
    {
        std::lock_guard lock(page.connection().mutex());
        main = page.frames().main_frame();
    }
    auto found = protocol::run_in_world(page, main, {{"kind", "focus"}}, deadline);
    // A Retry, or a focused object that is not a DOM node, leaves the key with the main frame.
    if (!found.done() || found->value("subtype", std::string()) != "node") return main;
    auto frame = protocol::content_frame(page, found->value("objectId", std::string()), deadline);
    // An empty content frame means the focused element is not a frame host, so the focus is in the
    // main document itself.
    if (!frame.done() || frame->empty()) return main;
    std::lock_guard lock(page.connection().mutex());
    // Only a frame the frame tree already knows is returned; an id not yet announced falls back to
    // the main frame.
    return page.frames().find(*frame) ? *frame : main;
}

void key_press(protocol::PageSession& page, const std::string& combo, const protocol::Deadline& deadline) {
    std::vector<std::string> parts;
    // The search for '+' starts one past `begin`, so a '+' in the first position of a part is the
    // key itself. "Shift++" gives "Shift" and "+"; "Control+a" gives "Control" and "a"; "+" alone
    // gives "+". `parts` always ends with at least one entry.
    for (std::size_t begin = 0;;) {
        // "+" alone, or as the last key of a combination, is the plus key.
        const std::size_t plus = combo.find('+', begin + 1);
        if (plus == std::string::npos || plus + 1 >= combo.size()) {
            parts.push_back(combo.substr(begin));
            break;
        }
        parts.push_back(combo.substr(begin, plus - begin));
        begin = plus + 1;
    }
    std::vector<KeyDefinition> keys;
    for (const auto& part : parts) {
        auto key = find_key(part);
        // Any other single character is sent as itself, with no code and key code 0.
        if (!key && part.size() == 1) key = KeyDefinition{part, "", 0, part};
        if (!key) throw Error("알 수 없는 키: " + part);
        keys.push_back(*key);
    }
    // Sent together, as the mouse's events are: the renderer handles them in order.
    std::vector<std::pair<std::string, nlohmann::json>> events;
    int modifiers = 0;
    // Each modifier's bit is added after its own down event, so "Control+Shift+Tab" sends Control
    // with 0, Shift with 2, and Tab down and up with 10.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        events.emplace_back("Input.dispatchKeyEvent", key_event("rawKeyDown", keys[i], modifiers));
        modifiers |= modifier_bit(keys[i].key);
    }
    const auto& main = keys.back();
    events.emplace_back("Input.dispatchKeyEvent",
                        key_event(main.text.empty() ? "rawKeyDown" : "keyDown", main, modifiers));
    events.emplace_back("Input.dispatchKeyEvent", key_event("keyUp", main, modifiers));
    // Walks from the second-to-last key back to the first, clearing each bit before its key-up, so
    // the ups send 2 then 0 in that example. With a single key the loop does not run.
    for (std::size_t i = keys.size() - 1; i-- > 0;) {
        modifiers &= ~modifier_bit(keys[i].key);
        events.emplace_back("Input.dispatchKeyEvent", key_event("keyUp", keys[i], modifiers));
    }
    page.call_all(events, deadline);
}

void insert_text(protocol::PageSession& page, const std::string& text, const protocol::Deadline& deadline) {
    page.call("Input.insertText", {{"text", text}}, deadline);
}

}  // namespace browser::query
