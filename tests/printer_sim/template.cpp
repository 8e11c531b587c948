/*
 * Renders the embedded page templates. render copies text up to each tag, looks the tag's name up
 * in values, and recurses for section bodies and for partials, which render_page loads through
 * embedded. A missing name or an unclosed tag or section throws runtime_error rather than
 * rendering blank.
 */
#include "printer_sim/template.h"

#include <stdexcept>

#include "printer_sim/embedded_files.h"

namespace printer_sim {
namespace {

const std::string& value_of(std::string_view name, const TemplateValues& values) {
    // std::less<> lets a string_view name be looked up without building a string.
    auto it = values.find(name);
    if (it == values.end()) throw std::runtime_error("template value missing: " + std::string(name));
    return it->second;
}

// Reads the tag starting at text[pos] ("{{"); returns the position after its closing braces.
size_t tag_end(std::string_view text, size_t pos, std::string_view close) {
    // Finds the first close after pos; for "{{a}}" at 0 with "}}" it returns 5.
    size_t end = text.find(close, pos);
    if (end == std::string_view::npos) throw std::runtime_error("template tag not closed");
    return end + close.size();
}

}  // namespace

std::string html_escape(std::string_view text) {
    std::string out;
    // Escapes the five characters that can end text or a quoted attribute; every other byte, UTF-8
    // included, passes through.
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string render(std::string_view text, const TemplateValues& values) {
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t open = text.find("{{", pos);
        // Copies the text up to the next tag, or all the rest when none is left.
        out.append(text.substr(pos, open == std::string_view::npos ? std::string_view::npos : open - pos));
        if (open == std::string_view::npos) return out;
        // Checked before the two-brace case, since "{{{" also begins with "{{"; for "{{{x}}}" at
        // 0, pos is 7 and the name is the 1 character at 3.
        if (text.substr(open, 3) == "{{{") {
            pos = tag_end(text, open, "}}}");
            out += value_of(text.substr(open + 3, pos - open - 6), values);
            continue;
        }
        pos = tag_end(text, open, "}}");
        std::string_view tag = text.substr(open + 2, pos - open - 4);
        if (!tag.empty() && tag[0] == '>') {
            // The partial sees the same values as the page that includes it.
            out += render_page(tag.substr(1), values);
            continue;
        }
        if (tag.empty() || (tag[0] != '#' && tag[0] != '^')) {
            // A plain tag inserts its value escaped; an empty tag looks up the empty name.
            out += html_escape(value_of(tag, values));
            continue;
        }
        std::string_view name = tag.substr(1);
        std::string closing = "{{/" + std::string(name) + "}}";
        size_t body_end = text.find(closing, pos);
        if (body_end == std::string_view::npos)
            throw std::runtime_error("template section not closed: " + std::string(name));
        // A "#" section keeps its body for a non-empty value and a "^" section for an empty one.
        bool keep = value_of(name, values).empty() == (tag[0] == '^');
        // The body is rendered by the same rules, so it may hold tags and sections of its own.
        if (keep) out += render(text.substr(pos, body_end - pos), values);
        pos = body_end + closing.size();
    }
}

std::string_view embedded(std::string_view name) {
    // A linear search of the embedded files by exact name.
    for (const auto& file : embedded_files())
        if (file.name == name) return file.data;
    throw std::out_of_range("no embedded file " + std::string(name));
}

std::string render_page(std::string_view name, const TemplateValues& values) {
    return render(embedded("templates/" + std::string(name)), values);
}

}  // namespace printer_sim
