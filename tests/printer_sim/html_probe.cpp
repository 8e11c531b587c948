/*
 * Scans HTML with plain string searches to list elements with their attributes and inner markup,
 * to get the text a reader would see, and to answer the queries the tests ask of a page. elements
 * does one pass over the tags and keeps a stack of open elements; each one's inner markup is
 * filled in when its end tag, or an enclosing end tag, is reached. text_of drops tags for visible
 * text. contains compares two texts after lowering case and collapsing white space, so the name
 * matches in link, has_button, has_checkbox, row_with and has_text ignore case and spacing. Each
 * query parses the markup it is given again; nothing is kept between calls.
 */
#include "printer_sim/html_probe.h"

#include <algorithm>
#include <cctype>

namespace html_probe {
namespace {

// Void tags get no end tag, so elements never pushes them on the open stack; a tag missing from
// this list is treated as having one.
bool is_void(std::string_view tag) {
    static const std::vector<std::string_view> void_tags = {"input", "img",   "br", "meta",
                                                            "link",  "frame", "hr"};
    return std::find(void_tags.begin(), void_tags.end(), tag) != void_tags.end();
}

// Goes through unsigned char, since a negative char such as a UTF-8 byte of Korean text must not
// reach std::tolower; only letter case changes.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Parses the attributes of a start tag's inside, after its name.
std::map<std::string, std::string> attributes(std::string_view text) {
    std::map<std::string, std::string> attrs;
    size_t i = 0;
    auto skip_space = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    // Each pass reads one attribute. For ` type="checkbox" checked/` the first pass gives type →
    // checkbox, the second gives checked → "" (a name without '=' keeps an empty value), and the
    // '/' ends the loop.
    while (true) {
        skip_space();
        if (i >= text.size() || text[i] == '/') return attrs;
        size_t start = i;
        while (i < text.size() && text[i] != '=' && text[i] != '/' &&
               !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        // Names are lowered so attr("type") also finds TYPE=; values keep their case.
        std::string name = lower(text.substr(start, i - start));
        skip_space();
        std::string value;
        if (i < text.size() && text[i] == '=') {
            ++i;
            skip_space();
            // A quoted value may hold spaces and '/'; it ends only at the same quote character
            // that opened it.
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                char quote = text[i++];
                size_t end = text.find(quote, i);
                value = std::string(text.substr(i, end - i));
                i = end + 1;
            } else {
                // An unquoted value runs to the next white space.
                start = i;
                while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
                value = std::string(text.substr(start, i - start));
            }
        }
        // A repeated attribute keeps its last value, because the map entry is overwritten.
        attrs[name] = value;
    }
}

// Turns each run of white space into one space and drops leading and trailing space: "  a\n\t b "
// becomes "a b".
std::string collapse(std::string_view text) {
    std::string out;
    for (char c : text) {
        bool space = std::isspace(static_cast<unsigned char>(c));
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// An empty needle is found in any text, because find of "" returns 0.
bool contains(std::string_view haystack, std::string_view needle) {
    return lower(collapse(haystack)).find(lower(collapse(needle))) != std::string::npos;
}

}  // namespace

// Gives an empty string for an absent attribute; only has() tells absent from empty.
std::string Element::attr(const std::string& name) const {
    auto it = attrs.find(name);
    return it == attrs.end() ? std::string() : it->second;
}

std::vector<Element> elements(std::string_view html) {
    std::vector<Element> found;
    std::vector<std::pair<size_t, size_t>> open;  // element index, where its inside starts
    size_t pos = 0;
    // pos always moves past what it has handled, so each '<' is examined once. A comment is
    // skipped whole, so tags inside it are not reported.
    while ((pos = html.find('<', pos)) != std::string_view::npos) {
        if (html.substr(pos, 4) == "<!--") {
            pos = html.find("-->", pos);
            continue;
        }
        size_t end = html.find('>', pos);
        if (end == std::string_view::npos) break;
        std::string_view tag_text = html.substr(pos + 1, end - pos - 1);
        // An end tag pops open elements until it finds one with its name, and gives each popped
        // element its markup up to here. For <p><b>x</p>, b gets inner "x" and p gets "<b>x". If
        // no open element has that name, the whole stack is emptied.
        if (!tag_text.empty() && tag_text[0] == '/') {
            std::string name = lower(tag_text.substr(1));
            while (!open.empty()) {
                auto [index, inner_start] = open.back();
                open.pop_back();
                found[index].inner = std::string(html.substr(inner_start, pos - inner_start));
                if (found[index].tag == name) break;
            }
        } else if (!tag_text.empty() && std::isalpha(static_cast<unsigned char>(tag_text[0]))) {
            // The name ends at white space or '/', so <br/> gives tag br. A tag with neither
            // character has no attributes.
            size_t name_end = tag_text.find_first_of(" \t\r\n/");
            Element element{lower(tag_text.substr(0, name_end)), {}, {}};
            if (name_end != std::string_view::npos) element.attrs = attributes(tag_text.substr(name_end));
            found.push_back(element);
            // Script and style bodies are taken raw up to their end tag, so a '<' in script text
            // is never read as a tag. pos then jumps to that end tag.
            if (element.tag == "script" || element.tag == "style") {
                size_t close = html.find("</" + element.tag, end);
                found.back().inner = std::string(html.substr(end + 1, close - end - 1));
                pos = close;
                continue;
            }
            // The inner markup starts just after '>'. An element that is never closed keeps an
            // empty inner.
            if (!is_void(element.tag)) open.emplace_back(found.size() - 1, end + 1);
        }
        pos = end + 1;
    }
    return found;
}

std::string text_of(std::string_view html) {
    std::string text;
    size_t pos = 0;
    while (pos < html.size()) {
        size_t open = html.find('<', pos);
        // Text before the next tag is copied first. When no tag is left, open is npos and substr
        // takes the rest.
        text.append(html.substr(pos, open - pos));
        if (open == std::string_view::npos) break;
        size_t end = html.find('>', open);
        // The name ends at white space or '>', whichever comes first. An end tag's name keeps its
        // '/', so only start tags reach the script, style and img cases.
        std::string name =
            lower(html.substr(open + 1, std::min(end, html.find_first_of(" \t\r\n>", open)) - open - 1));
        if (name == "script" || name == "style") {
            // Skips to the '>' of the matching end tag, so the body of a script or style never
            // reaches the text.
            end = html.find('>', html.find("</" + name, end));
        } else if (name == "img") {
            // An image stands for its alt text with a space on each side, so a link holding only
            // <img alt="X"> still reads as X. The +4 skips "<img".
            text += " " + attributes(html.substr(open + 4, end - open - 4))["alt"] + " ";
        } else {
            // Any other tag becomes a space, so <td>a</td><td>b</td> reads "a b" and not "ab".
            text += ' ';
        }
        pos = end + 1;
    }
    size_t amp;
    while ((amp = text.find("&nbsp;")) != std::string::npos) text.replace(amp, 6, 1, ' ');
    return collapse(text);
}

std::vector<Element> with_tag(std::string_view html, std::string_view tag) {
    std::vector<Element> out;
    for (Element& e : elements(html))
        if (e.tag == tag) out.push_back(std::move(e));
    return out;
}

// Matches the name attribute exactly, with case, unlike the text queries; the first input in
// document order wins.
std::optional<Element> input_named(std::string_view html, std::string_view name) {
    for (Element& e : with_tag(html, "input"))
        if (e.attr("name") == name) return e;
    return std::nullopt;
}

// attr must be lower case, since attribute names are stored lowered; the value must match exactly.
std::optional<Element> frame(std::string_view html, std::string_view attr, std::string_view value) {
    for (Element& e : with_tag(html, "frame"))
        if (e.attr(std::string(attr)) == value) return e;
    return std::nullopt;
}

std::optional<Element> link(std::string_view html, std::string_view name) {
    // Only anchors that carry an href count. The name is the anchor's text plus any image alt
    // texts.
    for (Element& e : with_tag(html, "a"))
        if (e.has("href") && contains(text_of(e.inner), name)) return e;
    return std::nullopt;
}

bool has_button(std::string_view html, std::string_view name) {
    for (const Element& e : elements(html)) {
        std::string type = lower(e.attr("type"));
        if (e.tag == "input" && (type == "button" || type == "submit") && contains(e.attr("value"), name))
            return true;
        // A button element matches on its text whatever its type attribute is.
        if (e.tag == "button" && contains(text_of(e.inner), name)) return true;
    }
    return false;
}

bool has_checkbox(std::string_view html, std::string_view name) {
    std::vector<Element> all = elements(html);
    for (const Element& box : all) {
        if (box.tag != "input" || lower(box.attr("type")) != "checkbox") continue;
        if (contains(box.attr("aria-label"), name) || contains(box.attr("title"), name)) return true;
        for (const Element& label : all) {
            if (label.tag != "label" || !contains(text_of(label.inner), name)) continue;
            // wraps only checks that some input lies inside the label, not that it is this box.
            bool wraps = !with_tag(label.inner, "input").empty();
            // A for attribute pairs only with a box that has an id.
            if ((box.has("id") && label.attr("for") == box.attr("id")) || wraps) return true;
        }
    }
    return false;
}

bool row_with(std::string_view html, std::string_view text, std::string_view tag, std::string_view type) {
    for (const Element& row : with_tag(html, "tr")) {
        // With nested tables an outer row's inner holds the inner rows too, so the outer row also
        // matches their text.
        if (!contains(text_of(row.inner), text)) continue;
        for (const Element& e : with_tag(row.inner, tag))
            if (type.empty() || lower(e.attr("type")) == type) return true;
    }
    return false;
}

bool has_text(std::string_view html, std::string_view text) {
    // Only text from the first "<body" onward counts, so title text cannot satisfy the search. The
    // search is case-sensitive, and a page without it is searched whole.
    std::string body = html.find("<body") != std::string_view::npos
                           ? std::string(html.substr(html.find("<body")))
                           : std::string(html);
    return contains(text_of(body), text);
}

}  // namespace html_probe
