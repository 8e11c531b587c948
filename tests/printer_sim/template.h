// Page templates: {{name}} inserts a value HTML-escaped, {{{name}}} inserts it as it is, and
// {{#name}}...{{/name}} / {{^name}}...{{/name}} keep their body when the value is non-empty / empty,
// and {{>file.html}} renders another template in place with the same values.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace printer_sim {

using TemplateValues = std::map<std::string, std::string, std::less<>>;

// Throws std::runtime_error for a name that values lacks or a section left open, so a typo in a
// template shows at its first use.
std::string render(std::string_view text, const TemplateValues& values);

// An embedded file by its name relative to tests/printer_sim; throws std::out_of_range if missing.
std::string_view embedded(std::string_view name);

// Renders templates/<name>.
std::string render_page(std::string_view name, const TemplateValues& values);

std::string html_escape(std::string_view text);

}  // namespace printer_sim
