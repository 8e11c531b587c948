// E-mail addresses found in outside text; email_addresses_js.cpp is the same, for the page.
#include "common/email_addresses.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "common/text.h"

namespace common {

namespace {

// An inclusive range of code points, from first to last; within() tests membership.
struct Range {
    char32_t first, last;
};

// Beyond ASCII, no part of an address: spaces, punctuation, symbols, the Hangul fillers, what is
// private or no character.
constexpr Range not_in_addresses[] = {
    {0x80, 0xBF},       {0xD7, 0xD7},     {0xF7, 0xF7},     {0x115F, 0x1160},   {0x1680, 0x1680},
    {0x2000, 0x2BFF},   {0x2E00, 0x2E7F}, {0x3000, 0x303F}, {0x3164, 0x3164},   {0xD800, 0xF8FF},
    {0xFE10, 0xFE1F},   {0xFE30, 0xFE6F}, {0xFF00, 0xFF0F}, {0xFF1A, 0xFF20},   {0xFF3B, 0xFF40},
    {0xFF5B, 0xFF65},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFF}, {0x1F000, 0x1FAFF}, {0xE0000, 0xE007F},
    {0xF0000, 0x10FFFF}};

// Invisible: a reader sees the characters on either side as neighbours.
constexpr Range invisible[] = {{0xAD, 0xAD},     {0x180E, 0x180E}, {0x200B, 0x200F}, {0x202A, 0x202E},
                               {0x2060, 0x2064}, {0x2066, 0x2069}, {0xFEFF, 0xFEFF}};

// Inline elements: their tags between two characters change nothing a reader sees.
constexpr std::string_view inline_tags[] = {
    "a",    "abbr",   "b",      "bdi", "bdo", "big",  "cite", "code", "data", "del",  "dfn",
    "em",   "font",   "i",      "ins", "kbd", "mark", "nobr", "q",    "s",    "samp", "small",
    "span", "strike", "strong", "sub", "sup", "time", "tt",   "u",    "var",  "wbr",  "label"};

// How far one address reaches: longer runs are someone's text, not an address.
constexpr std::size_t max_local_units = 64;
// Domain units count the pieces kept, not bytes, so a multi-byte letter counts once.
constexpr std::size_t max_domain_units = 255;
// Caps the pieces looked at, invisible ones included, so a long run of markup or invisible
// characters cannot keep one scan going.
constexpr std::size_t max_pieces = 256;

// A linear search, tried against each range in turn.
template <std::size_t N>
bool within(const Range (&ranges)[N], char32_t code) {
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [&](Range r) { return code >= r.first && code <= r.last; });
}

// ASCII letters and digits only; other letters are found through decode_utf8 in piece_at.
bool is_alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Gives -1 for a character that is not a hex digit, which is_escape tests for.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Lowers ASCII only, so the bytes of multi-byte UTF-8 pass through unchanged; the JavaScript copy
// lowers only A-Z to match.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// A percent escape at `at` of a byte other than the at-sign's.
bool is_escape(std::string_view text, std::size_t at) {
    // Needs two characters after the '%' inside the text. "%40" is excluded so that at_sign_length
    // reads it as an at-sign rather than as a byte of the local part. For example, "a%2Bb" has an
    // escape at 1 whose byte is 0x2B.
    return at + 2 < text.size() && text[at] == '%' && hex_value(text[at + 1]) >= 0 &&
           hex_value(text[at + 2]) >= 0 && text.substr(at + 1, 2) != "40";
}

// The length of the tag of an inline element or the comment at `at`, or 0.
std::size_t markup_length(std::string_view text, std::size_t at) {
    // A comment counts as invisible markup whatever it holds, up to its first "-->"; a comment
    // that is never closed is not markup.
    if (text.substr(at, 4) == "<!--") {
        const std::size_t close = text.find("-->", at + 4);
        return close == std::string_view::npos ? 0 : close + 3 - at;
    }
    if (at >= text.size() || text[at] != '<') return 0;
    std::size_t j = at + 1;
    // A closing tag is taken the same way as an opening one.
    if (j < text.size() && text[j] == '/') ++j;
    const std::size_t name_start = j;
    while (j < text.size() && is_alnum(text[j])) ++j;
    // Tag names match without regard to case: "<SPAN>" is "span".
    const std::string name = lowered(text.substr(name_start, j - name_start));
    if (std::find(std::begin(inline_tags), std::end(inline_tags), name) == std::end(inline_tags)) return 0;
    // The name must be followed by white space, '/' or '>': "<b-x>" reads the name "b", then stops
    // at '-' and is not markup.
    if (j >= text.size() || std::string_view(" \t\n\r\f/>").find(text[j]) == std::string_view::npos) return 0;
    const std::size_t close = text.find('>', j);
    const std::size_t open = text.find('<', j);
    // A '<' before the closing '>' means this is not one tag, so "<b <i>" is not skipped as a
    // whole.
    if (close == std::string_view::npos || (open != std::string_view::npos && open < close)) return 0;
    return close + 1 - at;
}

// The length of such markup ending at `end`, or 0.
std::size_t markup_before(std::string_view text, std::size_t end) {
    // Markup can only end in '>'.
    if (end == 0 || text[end - 1] != '>') return 0;
    if (end >= 3 && text.substr(end - 3, 3) == "-->") {
        // The nearest "<!--" before counts only if the comment starting there ends exactly at
        // `end`, that is, if its first "-->" is this one.
        const std::size_t open = text.rfind("<!--", end - 3);
        if (open != std::string_view::npos && markup_length(text, open) == end - open) return end - open;
    }
    // Otherwise the nearest '<' before must begin an inline tag that ends exactly at `end`; no
    // earlier '<' is tried.
    const std::size_t open = text.rfind('<', end - 1);
    if (open == std::string_view::npos) return 0;
    return markup_length(text, open) == end - open ? end - open : 0;
}

// How a piece takes part in an address. Letters, dots and hyphens may sit in either part, while
// local_only pieces (underscore, plus, percent escapes) may sit only before the at-sign. Invisible
// pieces are passed over, and an other piece ends the address.
enum class Kind { other, invisible, dot, hyphen, local_only, letter };

// A span of text taken as one unit, with begin and length as byte offsets. byte is set only for a
// percent escape, and spelt() then writes that byte instead of the three characters.
struct Piece {
    Kind kind = Kind::other;
    std::size_t begin = 0, length = 1;
    int byte = -1;  // a percent escape's byte
};

Piece piece_at(std::string_view text, std::size_t at) {
    const char c = text[at];
    // Markup is tried first, so a '<' that begins an inline tag or a comment is passed over as a
    // whole.
    if (const std::size_t markup = markup_length(text, at)) return {Kind::invisible, at, markup};
    if (is_alnum(c)) return {Kind::letter, at, 1};
    if (c == '.') return {Kind::dot, at, 1};
    if (c == '-') return {Kind::hyphen, at, 1};
    if (c == '_' || c == '+') return {Kind::local_only, at, 1};
    if (is_escape(text, at))
        return {Kind::local_only, at, 3, hex_value(text[at + 1]) * 16 + hex_value(text[at + 2])};
    // Any remaining ASCII, such as spaces, punctuation and '@' itself, ends an address.
    if (static_cast<unsigned char>(c) < 0x80) return {Kind::other, at, 1};
    const Utf8Sequence sequence = decode_utf8(text.substr(at));
    // A byte that does not begin valid UTF-8 becomes a one-byte other piece.
    if (sequence.length == 0) return {Kind::other, at, 1};
    if (within(invisible, sequence.code)) return {Kind::invisible, at, sequence.length};
    if (within(not_in_addresses, sequence.code)) return {Kind::other, at, sequence.length};
    // Any other non-ASCII character, Hangul syllables among them, counts as a letter.
    return {Kind::letter, at, sequence.length};
}

// The piece that ends at `end`.
Piece piece_before(std::string_view text, std::size_t end) {
    // Reading backwards, markup ending here is tried first, then a three-character percent escape,
    // then one UTF-8 character.
    if (const std::size_t markup = markup_before(text, end)) return {Kind::invisible, end - markup, markup};
    // In "a%2Bb", the piece ending at 4 is the escape that starts at 1.
    if (end >= 3 && is_escape(text, end - 3)) return piece_at(text, end - 3);
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const Piece piece = piece_at(text, start);
    // When the sequence found does not end exactly at `end`, the last byte alone becomes an other
    // piece, which stops the local part there.
    return piece.length == end - start ? piece : Piece{Kind::other, end - 1, 1};
}

// The length of an at-sign at `at`, as typed or escaped, or 0.
std::size_t at_sign_length(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with('@')) return 1;
    for (std::string_view form : {"%40", "\\u0040", "\\x40", "&commat;"})
        if (rest.starts_with(form)) return form.size();
    if (!rest.starts_with("&#")) return 0;
    std::size_t j = 2;
    const bool hex = j < rest.size() && (rest[j] == 'x' || rest[j] == 'X');
    if (hex) ++j;
    while (j < rest.size() && rest[j] == '0') ++j;
    const std::string_view digits = hex ? "40;" : "64;";
    // The whole reference must fit in 16 characters, as in the JavaScript's 16-character slice, so
    // j + 3 <= 16 bounds the run of leading zeros.
    if (rest.substr(j, 3) != digits || j + 3 > 16) return 0;
    return j + 3;
}

// A local part takes every kind but other and invisible: letters, dots, hyphens and local_only
// pieces.
bool in_local_part(Kind kind) { return kind != Kind::other && kind != Kind::invisible; }
// A domain takes only letters, dots and hyphens, so an underscore or an escape ends it.
bool in_domain(Kind kind) { return kind == Kind::letter || kind == Kind::dot || kind == Kind::hyphen; }

std::string spelt(std::string_view text, const Piece& piece) {
    return piece.byte >= 0 ? std::string(1, static_cast<char>(piece.byte))
                           : std::string(text.substr(piece.begin, piece.length));
}

// The local part that ends where the at-sign at `at` begins, no further back than `limit`.
std::vector<Piece> local_part_before(std::string_view text, std::size_t at, std::size_t limit) {
    std::vector<Piece> units;
    for (std::size_t end = at, pieces = 0;
         end > limit && pieces < max_pieces && units.size() < max_local_units; ++pieces) {
        const Piece piece = piece_before(text, end);
        // A piece that reaches back past limit belongs to the previous address, and it is not used
        // again.
        if (piece.begin < limit) break;
        if (piece.kind == Kind::invisible) {
            end = piece.begin;
            continue;
        }
        if (!in_local_part(piece.kind)) break;
        units.push_back(piece);
        end = piece.begin;
    }
    // The pieces were gathered last to first; the reversal puts them in text order.
    std::reverse(units.begin(), units.end());
    const auto first =
        std::find_if(units.begin(), units.end(), [](const Piece& p) { return p.kind != Kind::dot; });
    units.erase(units.begin(), first);
    return units;
}

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_ipv4(const std::vector<std::string>& labels) {
    return labels.size() == 4 && std::all_of(labels.begin(), labels.end(), [](const std::string& label) {
               return all_digits(label) && label.size() <= 3 && std::stoi(label) <= 255;
           });
}

// Needs at least two labels with none empty, and a last label of two or more characters that is
// not all digits, unless the whole is an IPv4 address. "b.kr" passes, while "b.c" and "1.2.3"
// fail.
bool is_host(const std::vector<std::string>& labels) {
    if (labels.size() < 2) return false;
    if (std::any_of(labels.begin(), labels.end(), [](const std::string& l) { return l.empty(); }))
        return false;
    const std::string& last = labels.back();
    // code_points counts characters rather than bytes, so a top label of two Hangul syllables
    // passes.
    return (code_points(last) >= 2 && !all_digits(last)) || is_ipv4(labels);
}

// end is the byte offset just past the domain, and spelt is its text without the invisible pieces.
struct Domain {
    std::size_t end = 0;
    std::string spelt;
};

// "[10.0.0.5]" or "[IPv6:2001:db8::1]" at `at`.
std::optional<Domain> ip_literal_at(std::string_view text, std::size_t at) {
    // The literal must close within 64 characters of its '['.
    const std::size_t close = text.find(']', at);
    if (close == std::string_view::npos || close - at > 64) return std::nullopt;
    const std::string inside = lowered(text.substr(at + 1, close - at - 1));
    if (inside.starts_with("ipv6:")) {
        const std::string_view address = std::string_view(inside).substr(5);
        const bool hex = !address.empty() && std::all_of(address.begin(), address.end(), [](char c) {
            return hex_value(c) >= 0 || c == ':' || c == '.';
        });
        // After "ipv6:" only hex digits, colons and dots may follow, with at least two colons; the
        // form is checked no further.
        if (!hex || std::count(address.begin(), address.end(), ':') < 2) return std::nullopt;
    } else {
        // Splits on dots by hand: "10..0.5" gives an empty label, which is_ipv4 rejects.
        std::vector<std::string> labels{""};
        for (char c : inside) {
            if (c == '.')
                labels.emplace_back();
            else
                labels.back().push_back(c);
        }
        if (!is_ipv4(labels)) return std::nullopt;
    }
    // The literal is spelt in lower case, so "[IPv6:" comes out as "[ipv6:".
    return Domain{close + 1, "[" + inside + "]"};
}

std::optional<Domain> domain_at(std::string_view text, std::size_t at) {
    // A bracket right after the at-sign always means an address literal, never a name.
    if (at < text.size() && text[at] == '[') return ip_literal_at(text, at);
    std::vector<Piece> units;
    for (std::size_t p = at, pieces = 0;
         p < text.size() && pieces < max_pieces && units.size() < max_domain_units; ++pieces) {
        const Piece piece = piece_at(text, p);
        p += piece.length;
        // Invisible pieces inside a domain are passed over and left out of its spelling.
        if (piece.kind == Kind::invisible) continue;
        if (!in_domain(piece.kind)) break;
        units.push_back(piece);
    }
    while (!units.empty() && (units.back().kind == Kind::dot || units.back().kind == Kind::hyphen))
        units.pop_back();
    if (units.empty()) return std::nullopt;
    // Labels split at dots and are lowered for is_host, while domain keeps the text as written;
    // the caller lowers it later.
    std::vector<std::string> labels{""};
    std::string domain;
    for (const Piece& unit : units) {
        const std::string part = spelt(text, unit);
        domain += part;
        if (unit.kind == Kind::dot)
            labels.emplace_back();
        else
            labels.back() += lowered(part);
    }
    if (!is_host(labels)) return std::nullopt;
    // The end is taken from the last kept piece, so trailing dots, hyphens or markup stay outside
    // the address.
    return Domain{units.back().begin + units.back().length, domain};
}

// The end of the first character of a local part: all the escapes of a UTF-8 sequence.
std::size_t first_character_end(const std::vector<Piece>& local) {
    // This is where masking begins, and the first character is kept. A lead byte written as an
    // escape (0xC0 and up) brings the continuation escapes after it (0x80 to 0xBF) along, so
    // masking never splits an escaped character.
    std::size_t last = 0;
    if (local[0].byte >= 0xC0)
        while (last + 1 < local.size() && local[last + 1].byte >= 0x80 && local[last + 1].byte < 0xC0) ++last;
    return local[last].begin + local[last].length;
}

// The same as the C++ above, step for step, over UTF-16 text; the tables are filled in from the
// C++ ones.
constexpr std::string_view addresses_js_template = R"JS((() => {
    const notInAddresses = @NOT_IN@;
    const invisible = @INVISIBLE@;
    const inlineTags = new Set(@INLINE@);
    const [maxLocalUnits, maxDomainUnits, maxPieces] = @LIMITS@;
    const within = (ranges, code) => ranges.some(([first, last]) => code >= first && code <= last);
    const isAlnum = (c) => c !== undefined && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    const hexValue = (c) => (c !== undefined && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
                                 ? parseInt(c, 16)
                                 : -1);
    const lowered = (text) => text.replace(/[A-Z]/g, (c) => c.toLowerCase());
    const isEscape = (text, at) => at + 2 < text.length && text[at] === '%' && hexValue(text[at + 1]) >= 0 &&
        hexValue(text[at + 2]) >= 0 && text.substr(at + 1, 2) !== '40';

    const markupLength = (text, at) => {
        if (text.startsWith('<!--', at)) {
            const close = text.indexOf('-->', at + 4);
            return close < 0 ? 0 : close + 3 - at;
        }
        if (text[at] !== '<') return 0;
        let j = at + 1;
        if (text[j] === '/') ++j;
        const nameStart = j;
        while (j < text.length && isAlnum(text[j])) ++j;
        if (!inlineTags.has(lowered(text.slice(nameStart, j)))) return 0;
        if (j >= text.length || !' \t\n\r\f/>'.includes(text[j])) return 0;
        const close = text.indexOf('>', j);
        const open = text.indexOf('<', j);
        if (close < 0 || (open >= 0 && open < close)) return 0;
        return close + 1 - at;
    };
    const markupBefore = (text, end) => {
        if (end === 0 || text[end - 1] !== '>') return 0;
        if (end >= 3 && text.slice(end - 3, end) === '-->') {
            const open = text.lastIndexOf('<!--', end - 3);
            if (open >= 0 && markupLength(text, open) === end - open) return end - open;
        }
        const open = text.lastIndexOf('<', end - 1);
        if (open < 0) return 0;
        return markupLength(text, open) === end - open ? end - open : 0;
    };

    const pieceAt = (text, at) => {
        const piece = (kind, length = 1, byte = -1) => ({kind, begin: at, length, byte});
        const markup = markupLength(text, at);
        if (markup) return piece('invisible', markup);
        const c = text[at];
        if (isAlnum(c)) return piece('letter');
        if (c === '.') return piece('dot');
        if (c === '-') return piece('hyphen');
        if (c === '_' || c === '+') return piece('local');
        if (isEscape(text, at)) return piece('local', 3, hexValue(text[at + 1]) * 16 + hexValue(text[at + 2]));
        const code = text.codePointAt(at);
        if (code < 0x80) return piece('other');
        const length = code > 0xffff ? 2 : 1;
        if (within(invisible, code)) return piece('invisible', length);
        if (within(notInAddresses, code)) return piece('other', length);
        return piece('letter', length);
    };
    const pieceBefore = (text, end) => {
        const markup = markupBefore(text, end);
        if (markup) return {kind: 'invisible', begin: end - markup, length: markup, byte: -1};
        if (end >= 3 && isEscape(text, end - 3)) return pieceAt(text, end - 3);
        let start = end - 1;
        const unit = text.charCodeAt(start);
        if (start > 0 && unit >= 0xdc00 && unit <= 0xdfff) {
            const high = text.charCodeAt(start - 1);
            if (high >= 0xd800 && high <= 0xdbff) --start;
        }
        const piece = pieceAt(text, start);
        return piece.length === end - start ? piece : {kind: 'other', begin: end - 1, length: 1, byte: -1};
    };

    const atSignLength = (text, at) => {
        if (text[at] === '@') return 1;
        for (const form of ['%40', '\\u0040', '\\x40', '&commat;']) if (text.startsWith(form, at)) return form.length;
        const reference = /^&#(?:0*64|[xX]0*40);/.exec(text.slice(at, at + 16));
        return reference ? reference[0].length : 0;
    };

    const localPartBefore = (text, at, limit) => {
        const units = [];
        for (let end = at, pieces = 0; end > limit && pieces < maxPieces && units.length < maxLocalUnits; ++pieces) {
            const piece = pieceBefore(text, end);
            if (piece.begin < limit) break;
            if (piece.kind === 'invisible') {
                end = piece.begin;
                continue;
            }
            if (piece.kind === 'other') break;
            units.push(piece);
            end = piece.begin;
        }
        units.reverse();
        while (units.length && units[0].kind === 'dot') units.shift();
        return units;
    };

    const allDigits = (text) => /^[0-9]+$/.test(text);
    const isIpv4 = (labels) =>
        labels.length === 4 && labels.every((l) => allDigits(l) && l.length <= 3 && Number(l) <= 255);
    const isHost = (labels) => {
        if (labels.length < 2 || labels.some((l) => l.length === 0)) return false;
        const last = labels[labels.length - 1];
        return (Array.from(last).length >= 2 && !allDigits(last)) || isIpv4(labels);
    };
    const ipLiteralAt = (text, at) => {
        const close = text.indexOf(']', at);
        if (close < 0 || close - at > 64) return null;
        const inside = lowered(text.slice(at + 1, close));
        if (inside.startsWith('ipv6:')) {
            const address = inside.slice(5);
            if (!/^[0-9a-f:.]+$/.test(address) || address.split(':').length - 1 < 2) return null;
        } else if (!isIpv4(inside.split('.'))) {
            return null;
        }
        return {end: close + 1, spelt: '[' + inside + ']'};
    };
    const domainAt = (text, at) => {
        if (text[at] === '[') return ipLiteralAt(text, at);
        const units = [];
        for (let p = at, pieces = 0; p < text.length && pieces < maxPieces && units.length < maxDomainUnits; ++pieces) {
            const piece = pieceAt(text, p);
            p += piece.length;
            if (piece.kind === 'invisible') continue;
            if (!['letter', 'dot', 'hyphen'].includes(piece.kind)) break;
            units.push(piece);
        }
        while (units.length && ['dot', 'hyphen'].includes(units[units.length - 1].kind)) units.pop();
        if (!units.length) return null;
        const labels = [''];
        let spelt = '';
        for (const unit of units) {
            const part = text.substr(unit.begin, unit.length);
            spelt += part;
            if (unit.kind === 'dot') labels.push('');
            else labels[labels.length - 1] += lowered(part);
        }
        if (!isHost(labels)) return null;
        const last = units[units.length - 1];
        return {end: last.begin + last.length, spelt};
    };

    const firstCharacterEnd = (local) => {
        let last = 0;
        if (local[0].byte >= 0xc0)
            while (last + 1 < local.length && local[last + 1].byte >= 0x80 && local[last + 1].byte < 0xc0) ++last;
        return local[last].begin + local[last].length;
    };
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();
    const speltLocal = (text, units) => {
        if (units.every((unit) => unit.byte < 0)) return units.map((unit) => text.substr(unit.begin, unit.length)).join('');
        const bytes = [];
        for (const unit of units) {
            if (unit.byte >= 0) bytes.push(unit.byte);
            else bytes.push(...encoder.encode(text.substr(unit.begin, unit.length)));
        }
        return decoder.decode(new Uint8Array(bytes));
    };

    // Where an at-sign may begin: the page's own regular expressions skip the rest at once.
    const candidates = /[@%\\&]/g;
    const find = (input) => {
        const text = String(input);
        const found = [];
        let limit = 0;
        for (let at = 0; at < text.length;) {
            candidates.lastIndex = at;
            const candidate = candidates.exec(text);
            if (!candidate) break;
            at = candidate.index;
            const atLength = atSignLength(text, at);
            if (!atLength) {
                ++at;
                continue;
            }
            const local = localPartBefore(text, at, limit);
            const domain = local.length ? domainAt(text, at + atLength) : null;
            if (!domain) {
                at += atLength;
                continue;
            }
            const last = local[local.length - 1];
            found.push({start: local[0].begin, firstEnd: firstCharacterEnd(local), localEnd: last.begin + last.length,
                        end: domain.end, address: lowered(speltLocal(text, local) + '@' + domain.spelt)});
            limit = at = domain.end;
        }
        return found;
    };
    const maskedOnce = (texts, edits) => {
        let offset = 0;
        return texts.map((text) => {
            const start = offset;
            const end = offset + text.length;
            offset = end;
            let out = text;
            for (let k = edits.length - 1; k >= 0; --k) {
                const from = edits[k].firstEnd;
                const to = edits[k].localEnd;
                if (from > start && from <= end) {
                    const at = from - start;
                    out = out.slice(0, at) + '***' + out.slice(at + Math.min(to, end) - from);
                } else if (from <= start && to > start) {
                    out = out.slice(Math.min(to, end) - start);
                }
            }
            return out;
        });
    };
    const maskRuns = (texts, keep) => {
        for (;;) {
            const edits = find(texts.join('')).filter((f) => !keep.has(f.address));
            if (!edits.length) return texts;
            texts = maskedOnce(texts, edits);
        }
    };
    const mask = (input, keep) => {
        const text = String(input);
        candidates.lastIndex = 0;
        return candidates.test(text) ? maskRuns([text], keep)[0] : text;
    };
    return {find, mask, maskRuns, inlineTags};
})())JS";

// Writes the ranges as a JavaScript array of [first,last] pairs in decimal: a table holding only
// {1,2} gives [[1,2]].
template <std::size_t N>
std::string ranges_json(const Range (&ranges)[N]) {
    std::string out = "[";
    for (const Range& r : ranges)
        out += (out.size() > 1 ? ",[" : "[") + std::to_string(r.first) + "," + std::to_string(r.last) + "]";
    return out + "]";
}

// Replaces the first occurrence of name only, and each placeholder appears once in the template. A
// name that is not found gives npos, and replace then throws out_of_range.
std::string filled_in(std::string text, std::string_view name, const std::string& value) {
    text.replace(text.find(name), name.size(), value);
    return text;
}

}  // namespace

// Scans left to right for an at-sign in any of its forms, then reads the local part backwards and
// the domain forwards from it. Addresses come out in text order, lowered, with escapes written as
// their bytes.
std::vector<FoundAddress> find_email_addresses(std::string_view text) {
    std::vector<FoundAddress> found;
    // limit is the end of the last address found, so that address's domain can never serve as the
    // next one's local part.
    std::size_t limit = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Only '@', '%', '\' and '&' can begin an at-sign form, so any other character skips the
        // longer checks.
        const std::size_t at_length =
            std::string_view("@%\\&").find(text[at]) == std::string_view::npos ? 0 : at_sign_length(text, at);
        if (at_length == 0) {
            ++at;
            continue;
        }
        const std::vector<Piece> local = local_part_before(text, at, limit);
        // With no local part, as in " @b.kr", the domain is not read at all.
        const std::optional<Domain> domain = local.empty() ? std::nullopt : domain_at(text, at + at_length);
        if (!domain) {
            // A failed candidate skips only its own at-sign form, so a later one can still use the
            // text before it as a local part.
            at += at_length;
            continue;
        }
        FoundAddress address{.start = local.front().begin,
                             .first_end = first_character_end(local),
                             .local_end = local.back().begin + local.back().length,
                             .end = domain->end,
                             .address = {}};
        for (const Piece& unit : local) address.address += spelt(text, unit);
        address.address = lowered(address.address + "@" + domain->spelt);
        found.push_back(std::move(address));
        // The scan resumes at the domain's end, and everything before it is closed to the next
        // local part.
        limit = at = domain->end;
    }
    return found;
}

// Trimmed and lowered in ASCII, which is the form find_email_addresses gives, so keep entries
// compare equal to what is found.
std::string normalised_address(std::string_view typed) { return lowered(trim(typed)); }

// Keeps each address's first character and its whole domain and replaces the rest of the local
// part with "***"; the addresses in keep, normalised, are left as they are.
std::string mask_email_addresses(std::string_view text, const std::vector<std::string>& keep) {
    std::vector<std::string> own;
    for (const std::string& address : keep) own.push_back(normalised_address(address));
    // An address that one found hides (written right after it, "a@b.cokim@d.kr", or inside markup
    // next to it) comes out once that one is masked, which it never is again: mask until a pass
    // finds nothing more.
    std::string masked(text);
    for (bool changed = true; changed;) {
        changed = false;
        std::string out;
        std::size_t copied = 0;
        for (const FoundAddress& found : find_email_addresses(masked)) {
            if (std::find(own.begin(), own.end(), found.address) != own.end()) continue;
            out.append(masked, copied, found.first_end - copied);
            out += "***";
            // '*' is an other piece, so the masked local part ends at the letter kept, and the
            // next pass does not find this address again.
            copied = found.local_end;
            changed = true;
        }
        out.append(masked, copied);
        masked = std::move(out);
    }
    return masked;
}

// Builds the JavaScript on the first call by filling the template's placeholders from the C++
// tables and limits, so both scanners use the same values. Later calls return the same string, and
// the language initialises the static only once, even when the first calls come at the same time.
const std::string& email_addresses_js() {
    static const std::string js = [] {
        std::string tags = "[";
        // Tag names are written as a quoted, comma-separated JavaScript array; none of them holds
        // a quote that would need escaping.
        for (std::string_view tag : inline_tags)
            tags += (tags.size() > 1 ? ",\"" : "\"") + std::string(tag) + "\"";
        std::string text(addresses_js_template);
        text = filled_in(text, "@NOT_IN@", ranges_json(not_in_addresses));
        text = filled_in(text, "@INVISIBLE@", ranges_json(invisible));
        text = filled_in(text, "@INLINE@", tags + "]");
        return filled_in(text, "@LIMITS@",
                         "[" + std::to_string(max_local_units) + "," + std::to_string(max_domain_units) +
                             "," + std::to_string(max_pieces) + "]");
    }();
    return js;
}

}  // namespace common
