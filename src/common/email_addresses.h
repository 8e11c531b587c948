#pragma once

// E-mail addresses in text that came from outside (a printer's page, its source, a URL, a script),
// found by one definition that the page's own copy (email_addresses_js()) shares:
// - a local part of address characters: ASCII letters and digits, "._+-", a percent escape
//   ("%EA%B9%80", never "%40"), and every character beyond ASCII but spaces, punctuation, symbols
//   and the Hangul fillers (the ranges in email_addresses.cpp), leading dots left out;
// - an at-sign as typed or escaped: "@", "%40", "\u0040", "\x40", "&#64;", "&#x40;" (zeros
//   before the digits allowed), "&commat;";
// - a domain of at least two labels of ASCII letters, digits, "-" and the same characters beyond
//   ASCII, whose last label has two characters or more and is not all digits; trailing dots and
//   hyphens are the sentence's. Or an IPv4 address ("10.0.0.5"), or an IP literal ("[10.0.0.5]",
//   "[IPv6:2001:db8::1]");
// - between any two of its characters, empty markup ("<wbr>", "</span><b>", "<!-- -->": the tags
//   of inline elements that hold no text between them) and invisible format characters (U+200B,
//   U+2060, U+FEFF, a soft hyphen, …), which change nothing a reader sees.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// One address in a text, as byte offsets into it.
struct FoundAddress {
    std::size_t start = 0;      // its first character
    std::size_t first_end = 0;  // the end of that character (of all the escapes that spell it)
    std::size_t local_end = 0;  // the end of the local part's last character
    std::size_t end = 0;        // the end of the domain
    // As it would be typed: the at-sign as "@", escapes decoded, markup and invisible characters
    // left out, ASCII letters in lower case.
    std::string address;
};

// An address as FoundAddress::address compares it: trimmed, ASCII letters in lower case.
std::string normalised_address(std::string_view typed);

// Every address in `text`, in order, none overlapping another: one that another hides (written
// right after it, "a@b.cokim@d.kr", or in markup inside it) is not among them.
std::vector<FoundAddress> find_email_addresses(std::string_view text);

// `text` with every address but those in `keep` (each normalised_address) masked: the local part's first
// character, "***", then the rest from the local part's end on as it was ("kim%40corp.kr" →
// "k***%40corp.kr"). Those that others hid are masked too, as they come out.
std::string mask_email_addresses(std::string_view text, const std::vector<std::string>& keep);

// The same definition in JavaScript, for the page itself, with the same tables: an expression
// whose value is an object with find(text) (as find_email_addresses, offsets in UTF-16 units,
// {start, firstEnd, localEnd, end, address}), mask(text, keep) (as mask_email_addresses, `keep` a
// Set of normalised_address values), maskRuns(texts, keep) (the pieces of one run of
// text, masked as one string and given back as the same pieces) and inlineTags (a Set).
const std::string& email_addresses_js();

}  // namespace common
