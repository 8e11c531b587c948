/*
 * Holds fixed input and expected-output rows for redaction, grouped by the secrets each group is
 * run with. credential_cases and address_cases_with_secrets hold the values in `secrets`,
 * common_word_id_cases hold `common_word_id`, and address_cases hold `own_addresses` and also list
 * the addresses a search must find. A hidden credential becomes "[숨김]". A masked address keeps the
 * first character of its local part, then "***", then the whole domain. All of it is const data,
 * so tests may read it in any order.
 */
#pragma once

// The tables that redaction in C++ (redacted(), common::mask_email_addresses) and the same in the
// page (the capture's own redaction, common::email_addresses_js()) must both pass, row for row.

#include <string>
#include <vector>

#include "automation/diagnostic.h"
#include "support/named_case.h"

namespace redaction_cases {

// The name comes first in each brace row and fills NamedCase. `in` is the text given to redaction
// and `out` is the exact text that must come back, so a row whose two strings are equal requires
// that nothing changes.
struct TextCase : test_support::NamedCase {
    std::string in, out;
};

// An ID the password contains, and a password with Korean, a space and what HTML and URLs escape.
inline const automation::DiagnosticSecrets secrets{
    .admin_id = "ops-admin",
    .admin_pw = "ops-admin 비번?>&",
    .own_emails = {" Kim.Minsu@Corp.co.kr ", "park@example.com"}};

// The password holds the ID, and it is replaced whole. "pw=ops-admin 비번?>&;" gives "pw=[숨김];",
// with one marker and not the ID's marker followed by the rest. The password is hidden even inside
// a longer word ("x[숨김]y"), in either letter case and hex case, and in HTML-escaped, form-encoded
// and percent-encoded spellings. In the browser-address row, the literal "?" and the final "&"
// belong to the password, so both go too. In "form_post" the following "&x=1" stays.
inline const std::vector<TextCase> credential_cases = {
    {"id_as_typed", "로그인: ops-admin (관리자)", "로그인: [숨김] (관리자)"},
    {"password_containing_the_id", "pw=ops-admin 비번?>&;", "pw=[숨김];"},
    {"password_as_html_serialises_it", R"(<input value="ops-admin 비번?&gt;&amp;">)",
     R"(<input value="[숨김]">)"},
    {"base64_in_a_hidden_field",
     R"(<input type="hidden" name="password" value="b3BzLWFkbWluIOu5hOuyiD8+Jg==">)",
     R"(<input type="hidden" name="password" value="[숨김]">)"},
    {"base64_without_padding", "pw:b3RfWWSdvLeySEw5mBpyxB8+Jg.", "pw:[숨김]."},
    {"base64_url_safe", "?t=b3RfWWSdvLeySEw5mBpyxB8-Jg==&x", "?t=[숨김]&x"},
    {"base64_of_the_id", "<input name=\"userid\" value=\"b3BzLWFkbWlu\">",
     "<input name=\"userid\" value=\"[숨김]\">"},
    {"base64_percent_encoded_in_a_query", "?password=b3RfWWSdvLeySEw5mBpyxB8%2BJg%3D%3D", "?password=[숨김]"},
    {"form_post", "userid=ops-admin&password=ops-admin+%EB%B9%84%EB%B2%88%3F%3E%26&x=1",
     "userid=[숨김]&password=[숨김]&x=1"},
    {"url_query", "/login.cgi?userid=ops-admin&password=ops-admin%20%EB%B9%84%EB%B2%88%3F%3E%26",
     "/login.cgi?userid=[숨김]&password=[숨김]"},
    {"lower_case_hex", "password=ops-admin+%eb%b9%84%eb%b2%88%3f%3e%26", "password=[숨김]"},
    {"as_a_browser_shows_the_address", "?password=ops-admin%20%EB%B9%84%EB%B2%88?%3E&", "?password=[숨김]"},
    {"either_case", "OPS-ADMIN, Ops-Admin 비번?>&", "[숨김], [숨김]"},
    {"password_inside_a_longer_word", "xops-admin 비번?>&y", "x[숨김]y"},
};

inline const std::vector<TextCase> address_cases_with_secrets = {
    {"others_masked", "lee@corp.co.kr, choi_j@mail.example.com", "l***@corp.co.kr, c***@mail.example.com"},
    {"own_kept_whatever_their_case", "KIM.MINSU@corp.co.kr park@Example.COM",
     "KIM.MINSU@corp.co.kr park@Example.COM"},
    {"upper_case_masked", "LEE@CORP.CO.KR", "L***@CORP.CO.KR"},
    {"inside_markup", R"(<a href="mailto:scan+lee@corp.co.kr">lee@corp.co.kr</a>)",
     R"(<a href="mailto:s***@corp.co.kr">l***@corp.co.kr</a>)"},
    {"end_of_a_sentence", "메일: lee@corp.co.kr.", "메일: l***@corp.co.kr."},
    {"an_own_address_with_more_around_it_is_another", "xpark@example.com", "x***@example.com"},
    {"not_addresses", "user@localhost, @corp.co.kr, a@.b, a@b..c, @",
     "user@localhost, @corp.co.kr, a@.b, a@b..c, @"},
    {"already_masked", "k***@example.com", "k***@example.com"},
};

// An ID that is a common word: hidden where it stands as a token of its own, and only there.
inline const automation::DiagnosticSecrets common_word_id{
    .admin_id = "admin", .admin_pw = "", .own_emails = {}};

// "admin" stays when a letter, digit, dot, hyphen or underscore joins it, as in adminTop,
// admin.js, ops-admin, admin_menu and xadmin. A final dot with nothing after it still ends the
// token, so "admin." becomes "[숨김].". Brackets, quotes, a following Korean syllable and escaped
// blanks such as "%2D" count as edges, even though a literal hyphen does not. The rows named
// percent_encoded and base64 expect those spellings hidden too.
inline const std::vector<TextCase> common_word_id_cases = {
    {"inside_a_longer_name", "/web/guest/ko/websys/webArch/adminTop.cgi",
     "/web/guest/ko/websys/webArch/adminTop.cgi"},
    {"joined_by_a_dot_or_a_hyphen", "admin.js ops-admin admin_menu xadmin",
     "admin.js ops-admin admin_menu xadmin"},
    {"shown_as_the_user", "로그인 사용자: admin", "로그인 사용자: [숨김]"},
    {"in_any_case", "ADMIN Admin aDmIn", "[숨김] [숨김] [숨김]"},
    {"in_brackets_and_before_korean", "(admin) [admin] admin님 'admin'",
     "([숨김]) [[숨김]] [숨김]님 '[숨김]'"},
    {"at_the_end_of_a_sentence", "admin.", "[숨김]."},
    {"in_a_query", "?userid=admin&next=adminTop.cgi", "?userid=[숨김]&next=adminTop.cgi"},
    {"between_escaped_blanks", "%20admin%20 %2Dadmin", "%20[숨김]%20 %2D[숨김]"},
    {"percent_encoded", "user=%61%64min", "user=[숨김]"},
    {"base64", "id=YWRtaW4=", "id=[숨김]"},
};

struct AddressCase : test_support::NamedCase {
    // The raw text, which may hold escapes, character references, markup and invisible characters.
    std::string text;
    std::string masked;              // with own_addresses kept
    std::vector<std::string> found;  // as FoundAddress::address
};

inline const std::vector<std::string> own_addresses = {" Hong@Example.com"};

inline const std::vector<AddressCase> address_cases = {
    {{"plain"}, "lee@corp.co.kr", "l***@corp.co.kr", {"lee@corp.co.kr"}},
    {{"several_in_a_row"},
     "a@b.co,c@d.co;e@f.co",
     "a***@b.co,c***@d.co;e***@f.co",
     {"a@b.co", "c@d.co", "e@f.co"}},
    {{"korean_local_part_and_domain"},
     "담당: 김철수@회사.한국, 끝",
     "담당: 김***@회사.한국, 끝",
     {"김철수@회사.한국"}},
    {{"other_scripts"},
     "Jürgen@müller.de Владимир@почта.рф",
     "J***@müller.de В***@почта.рф",
     {"jürgen@müller.de", "Владимир@почта.рф"}},
    {{"ipv4_domain"}, "kim@10.0.0.5", "k***@10.0.0.5", {"kim@10.0.0.5"}},
    {{"ip_literals"},
     "kim@[10.0.0.5] root@[IPv6:2001:db8::1]",
     "k***@[10.0.0.5] r***@[IPv6:2001:db8::1]",
     {"kim@[10.0.0.5]", "root@[ipv6:2001:db8::1]"}},
    {{"subaddress_in_a_mailto_link"},
     "mailto:scan+lee@corp.co.kr",
     "mailto:s***@corp.co.kr",
     {"scan+lee@corp.co.kr"}},
    {{"percent_encoded_at_sign"},
     "mailto:kim%40corp.co.kr?cc=lee%40corp.co.kr",
     "mailto:k***%40corp.co.kr?cc=l***%40corp.co.kr",
     {"kim@corp.co.kr", "lee@corp.co.kr"}},
    {{"percent_encoded_local_part"},
     "?to=%EA%B9%80%EC%B2%A0%40corp.kr&x=1",
     "?to=%EA%B9%80***%40corp.kr&x=1",
     {"김철@corp.kr"}},
    {{"script_escaped"},
     R"(var to = "kim\u0040corp.co.kr", cc = 'lee\x40corp.co.kr';)",
     R"(var to = "k***\u0040corp.co.kr", cc = 'l***\x40corp.co.kr';)",
     {"kim@corp.co.kr", "lee@corp.co.kr"}},
    {{"character_references"},
     "kim&#64;corp.co.kr lee&#x40;corp.co.kr choi&#0064;corp.co.kr park&commat;corp.co.kr",
     "k***&#64;corp.co.kr l***&#x40;corp.co.kr c***&#0064;corp.co.kr p***&commat;corp.co.kr",
     {"kim@corp.co.kr", "lee@corp.co.kr", "choi@corp.co.kr", "park@corp.co.kr"}},
    {{"broken_by_empty_markup"},
     "kim<wbr>@corp.co.kr k<span>im</span>@corp<b></b>.co.kr lee<!-- -->@corp.kr",
     "k***<wbr>@corp.co.kr k***</span>@corp<b></b>.co.kr l***<!-- -->@corp.kr",
     {"kim@corp.co.kr", "kim@corp.co.kr", "lee@corp.kr"}},
    {{"invisible_characters_inside"},
     "kim\u200B@corp.co.kr l\u00ADee@corp\u2060.kr",
     "k***\u200B@corp.co.kr l***@corp\u2060.kr",
     {"kim@corp.co.kr", "lee@corp.kr"}},
    {{"cells_of_a_table_are_two_texts"},
     "kim</td><td>@corp.co.kr<br>lee<br>@corp.kr",
     "kim</td><td>@corp.co.kr<br>lee<br>@corp.kr",
     {}},
    {{"own_kept_however_spelt"},
     "hong@example.com HONG%40Example.com h<wbr>ong@example.com",
     "hong@example.com HONG%40Example.com h<wbr>ong@example.com",
     {"hong@example.com", "hong@example.com", "hong@example.com"}},
    {{"own_with_more_around_it_is_another"},
     "xhong@example.com hong@example.com.kr",
     "x***@example.com h***@example.com.kr",
     {"xhong@example.com", "hong@example.com.kr"}},
    {{"punctuation_around"},
     "（lee@corp.co.kr）「홍길동」hong2@corp.kr, 이메일\u00A0choi@corp.kr…",
     "（l***@corp.co.kr）「홍길동」h***@corp.kr, 이메일\u00A0c***@corp.kr…",
     {"lee@corp.co.kr", "hong2@corp.kr", "choi@corp.kr"}},
    {{"leading_dots_and_trailing_hyphens"},
     "...lee@corp.co.kr- ",
     "...l***@corp.co.kr- ",
     {"lee@corp.co.kr"}},
    // The second address's local part also reads as the end of the first's domain.
    {{"one_right_after_another"},
     "hong@example.comkim@corp.kr v.b@x-.lee@example.com",
     "h***@e***@corp.kr v***@x***@example.com",
     {"hong@example.comkim", "v.b@x-.lee"}},
    {{"in_a_tag_inside_a_domain"},
     R"(kim@corp<span title="lee@x.kr">.kr)",
     R"(k***@corp<span title="l***@x.kr">.kr)",
     {"kim@corp.kr"}},
    {{"in_a_comment_inside_a_local_part"},
     "h0040p<!-- --@ev17.an -->@ev1-.4com",
     "h***<!-- -***@ev17.an -->@ev1-.4com",
     {"--@ev17.an"}},
    {{"not_addresses"},
     "user@localhost, @corp.co.kr, a@.b, a@b..c, @, a@b.1, 1.2.3@4.5.6, k***@example.com, x@[1.2.3]",
     "user@localhost, @corp.co.kr, a@.b, a@b..c, @, a@b.1, 1.2.3@4.5.6, k***@example.com, x@[1.2.3]",
     {}},
};

}  // namespace redaction_cases
