// Reads a page the way the program's queries see it: links, buttons and check boxes by accessible name,
// inputs by name attribute, frames by title and name. Good enough for the simulator's own markup.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace html_probe {

struct Element {
    std::string tag;  // lower case
    std::map<std::string, std::string> attrs;
    std::string inner;  // the markup between its start and end tag; empty for void elements

    std::string attr(const std::string& name) const;
    bool has(const std::string& name) const { return attrs.count(name) > 0; }
};

// Every element in document order.
std::vector<Element> elements(std::string_view html);
// Text as a reader sees it: tags dropped, scripts and styles left out, image alt texts kept, white
// space collapsed.
std::string text_of(std::string_view html);

std::vector<Element> with_tag(std::string_view html, std::string_view tag);
std::optional<Element> input_named(std::string_view html, std::string_view name);
std::optional<Element> frame(std::string_view html, std::string_view attr, std::string_view value);
// An a[href] whose name (text and image alt) contains name.
std::optional<Element> link(std::string_view html, std::string_view name);
// An input button/submit whose value, or a button whose text, contains name.
bool has_button(std::string_view html, std::string_view name);
// A check box named by <label for>, a wrapping label, aria-label or title.
bool has_checkbox(std::string_view html, std::string_view name);
// A table row whose text contains text and that holds an element matching tag and type.
bool row_with(std::string_view html, std::string_view text, std::string_view tag, std::string_view type);
bool has_text(std::string_view html, std::string_view text);

}  // namespace html_probe
