// The diagnostic file: what redaction leaves of the credentials and of others' addresses, the page
// showing a printer's hostile HTML as text, the file's name.
#include "automation/diagnostic_file.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "support/named_case.h"

namespace {

using automation::Diagnostic;
using automation::DiagnosticSecrets;

// Substring test used by the HTML checks.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// One input and the text expected back from the function under test.
struct TextCase : test_support::NamedCase {
    std::string in, out;
};

class MaskedEmail : public testing::TestWithParam<TextCase> {};

TEST_P(MaskedEmail, KeepsTheFirstCharacterAndTheDomain) {
    EXPECT_EQ(automation::masked_email(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaskedEmail,
    testing::Values(TextCase{"plain", "kim@example.com", "k***@example.com"},
                    TextCase{"one_letter_local_part", "a@b.co", "a***@b.co"},
                    TextCase{"korean_first_character_whole", "김철수@회사.kr", "김***@회사.kr"},
                    TextCase{"last_at_sign_splits", "x@y@example.com", "x***@example.com"},
                    TextCase{"empty_local_part", "@example.com", "***@example.com"},
                    TextCase{"no_at_sign", "kim.example.com", "***"}, TextCase{"empty", "", "***"}),
    test_support::case_name);

// An ID the password contains, and a password with Korean, a space and what HTML and URLs escape.
const DiagnosticSecrets secrets{.admin_id = "ops-admin",
                                .admin_pw = "ops-admin 비번?>&",
                                .own_emails = {" Kim.Minsu@Corp.co.kr ", "park@example.com"}};

class Redacted : public testing::TestWithParam<TextCase> {};

TEST_P(Redacted, LeavesNoCredentialAndNoOtherPersonsAddress) {
    EXPECT_EQ(automation::redacted(GetParam().in, secrets), GetParam().out);
}

// Each form of a secret is replaced whole by "[숨김]": as typed, HTML-escaped with "&gt;" and
// "&amp;", percent-encoded with "+" or "%20" for the space and hex in either case, and the base64
// values shown. The password contains the ID but is still replaced as one piece, leaving no tail
// behind. Matching is case-sensitive, so "OPS-ADMIN" stays.
INSTANTIATE_TEST_SUITE_P(
    Credentials, Redacted,
    testing::Values(
        TextCase{"id_as_typed", "로그인: ops-admin (관리자)", "로그인: [숨김] (관리자)"},
        TextCase{"password_containing_the_id", "pw=ops-admin 비번?>&;", "pw=[숨김];"},
        TextCase{"password_as_html_serialises_it", R"(<input value="ops-admin 비번?&gt;&amp;">)",
                 R"(<input value="[숨김]">)"},
        TextCase{"base64_in_a_hidden_field",
                 R"(<input type="hidden" name="password" value="b3BzLWFkbWluIOu5hOuyiD8+Jg==">)",
                 R"(<input type="hidden" name="password" value="[숨김]">)"},
        TextCase{"base64_without_padding", "pw:b3RfWWSdvLeySEw5mBpyxB8+Jg.", "pw:[숨김]."},
        TextCase{"base64_url_safe", "?t=b3RfWWSdvLeySEw5mBpyxB8-Jg==&x", "?t=[숨김]&x"},
        TextCase{"base64_of_the_id", "<input name=\"userid\" value=\"b3BzLWFkbWlu\">",
                 "<input name=\"userid\" value=\"[숨김]\">"},
        TextCase{"base64_percent_encoded_in_a_query", "?password=b3RfWWSdvLeySEw5mBpyxB8%2BJg%3D%3D",
                 "?password=[숨김]"},
        TextCase{"form_post", "userid=ops-admin&password=ops-admin+%EB%B9%84%EB%B2%88%3F%3E%26&x=1",
                 "userid=[숨김]&password=[숨김]&x=1"},
        TextCase{"url_query", "/login.cgi?userid=ops-admin&password=ops-admin%20%EB%B9%84%EB%B2%88%3F%3E%26",
                 "/login.cgi?userid=[숨김]&password=[숨김]"},
        TextCase{"lower_case_hex", "password=ops-admin+%eb%b9%84%eb%b2%88%3f%3e%26", "password=[숨김]"},
        TextCase{"as_a_browser_shows_the_address", "?password=ops-admin%20%EB%B9%84%EB%B2%88?%3E&",
                 "?password=[숨김]"},
        TextCase{"case_of_the_secret_counts", "OPS-ADMIN", "OPS-ADMIN"}),
    test_support::case_name);

INSTANTIATE_TEST_SUITE_P(
    Addresses, Redacted,
    testing::Values(TextCase{"others_masked", "lee@corp.co.kr, choi_j@mail.example.com",
                             "l***@corp.co.kr, c***@mail.example.com"},
                    TextCase{"own_kept_whatever_their_case", "KIM.MINSU@corp.co.kr park@Example.COM",
                             "KIM.MINSU@corp.co.kr park@Example.COM"},
                    TextCase{"upper_case_masked", "LEE@CORP.CO.KR", "L***@CORP.CO.KR"},
                    TextCase{"inside_markup", R"(<a href="mailto:scan+lee@corp.co.kr">lee@corp.co.kr</a>)",
                             R"(<a href="mailto:s***@corp.co.kr">l***@corp.co.kr</a>)"},
                    TextCase{"end_of_a_sentence", "메일: lee@corp.co.kr.", "메일: l***@corp.co.kr."},
                    TextCase{"an_own_address_with_more_around_it_is_another", "xpark@example.com",
                             "x***@example.com"},
                    TextCase{"not_addresses", "user@localhost, @corp.co.kr, a@.b, a@b..c, @",
                             "user@localhost, @corp.co.kr, a@.b, a@b..c, @"},
                    TextCase{"already_masked", "k***@example.com", "k***@example.com"},
                    // The second address's local part also reads as the end of the first's domain.
                    TextCase{"one_right_after_another", "hong@example.comkim@corp.kr", "h***@e***@corp.kr"},
                    TextCase{"chained_at_signs", "v.b@x-.lee@example.com", "v***@x***@example.com"}),
    test_support::case_name);

// A one-letter ID is not hidden: every "a" stays. A two-character Korean ID is hidden where it
// stands and in both encoded words that the expected text replaces.
TEST(RedactedWithout, ShortOrMissingCredentialsTheyStayAsTheyAre) {
    const DiagnosticSecrets one_letter_id{.admin_id = "a", .admin_pw = "", .own_emails = {}};
    EXPECT_EQ(automation::redacted("a banana at admin.html", one_letter_id), "a banana at admin.html");
    const DiagnosticSecrets korean_id{.admin_id = "관리", .admin_pw = "", .own_emails = {}};
    EXPECT_EQ(automation::redacted("관리자 %EA%B4%80%EB%A6%AC 6rSA66as", korean_id),
              "[숨김]자 [숨김] [숨김]");
}

// "%41" in a password is the three characters as typed, and "A" once percent-decoded: both stay
// the password's.
TEST(RedactedPassword, WithAPercentSignAsTypedAndEncoded) {
    // a= holds the password as typed, and b= holds it with its "%" written as "%25". c= holds only
    // "50%41", which lacks the final "x" and so is not the password.
    const DiagnosticSecrets percent{.admin_id = "", .admin_pw = "50%41x", .own_emails = {}};
    EXPECT_EQ(automation::redacted("a=50%41x&b=50%2541x&c=50%41", percent), "a=[숨김]&b=[숨김]&c=50%41");
}

// A diagnostic whose failure, frame URL and titles, pages and log lines carry markup, quotes or
// "&" that could close a <pre> or start a script; no screenshot is set.
Diagnostic hostile_diagnostic() {
    Diagnostic d;
    d.printer = "192.168.0.10";
    d.failure = "시간 초과(20000 ms): 링크 '장치 관리' 표시 대기\n둘째 줄 <u>";
    d.kind = "시간 초과 (timeout)";
    d.program_version = "1.4.0";
    d.browser_version = "Chrome/156.0.8078.73";
    d.frames = {{.url = "http://192.168.0.10/web/main.cgi?a=1&b=\"2\"",
                 .title = "</pre><script>alert(2)</script>",
                 .html = "<html><body><script>alert(1)</script><iframe src=\"http://x\"></iframe>"
                         "<img src=\"http://127.0.0.1:1/x\"><p onclick='go()'>주소록</p></body></html>"},
                {.url = "http://192.168.0.10/work.cgi", .title = "", .html = "</pre></body><object data=x>"}};
    d.log = {"[09:00:01] 로그인", "[09:00:02] <b>굵게</b> & 끝"};
    return d;
}

TEST(DiagnosticHtml, ShowsThePrintersMarkupAsText) {
    const std::string html = automation::diagnostic_html(hostile_diagnostic());
    // None of these tags or attributes may appear as live markup.
    for (const char* markup :
         {"<script", "<iframe", "<img", "<object", "<frame", "<embed", "<b>", "<u>", "onclick='", "<link"})
        EXPECT_FALSE(contains(html, markup)) << markup;
    // They appear escaped instead: "<" as "&lt;", quotes as "&quot;" and "&#39;", "&" as "&amp;",
    // with the failure's line break kept.
    for (const char* text :
         {"&lt;script&gt;alert(1)&lt;/script&gt;", "&lt;iframe src=&quot;http://x&quot;&gt;",
          "&lt;img src=&quot;http://127.0.0.1:1/x&quot;&gt;", "onclick=&#39;go()&#39;",
          "&lt;/pre&gt;&lt;script&gt;alert(2)", "&lt;b&gt;굵게&lt;/b&gt; &amp; 끝",
          "main.cgi?a=1&amp;b=&quot;2&quot;", "&lt;/pre&gt;&lt;/body&gt;&lt;object data=x&gt;",
          "표시 대기\n둘째 줄 &lt;u&gt;"})
        EXPECT_TRUE(contains(html, text)) << text;
}

TEST(DiagnosticHtml, AllowsNothingButInlineStyleAndDataImages) {
    const std::string html = automation::diagnostic_html(hostile_diagnostic());
    // rfind from position 0 matches only at the start, so the page must begin with the doctype.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_TRUE(contains(html, "<meta charset=\"utf-8\">"));
    // The policy blocks every load except data: images and inline style, so nothing in the page
    // can fetch or run anything.
    EXPECT_TRUE(contains(html,
                         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                         "img-src data:; style-src 'unsafe-inline'\">"));
    // hostile_diagnostic sets no screenshot, so this line stands in for one.
    EXPECT_TRUE(contains(html, "화면 사진을 찍지 못했습니다."));
}

TEST(DiagnosticHtml, TakesTheScreenshotOnlyWhenItIsBase64) {
    Diagnostic d = hostile_diagnostic();
    // Base64 that is well formed, padding included, goes into the img tag as it is.
    d.screenshot_png = "iVBORw0KGgo+/A==";
    EXPECT_TRUE(contains(automation::diagnostic_html(d), "src=\"data:image/png;base64,iVBORw0KGgo+/A==\">"));
    // Each is refused: a quote that would end the attribute, a length that is not a multiple of
    // four, an "=" inside the text or followed by more data, and a space.
    for (const char* broken :
         {"iVBORw0KGgo\" onerror=\"x", "iVBORw0KGgo", "iVBO=w0K", "iVBORw0KGgo=AA==", "iVBORw0K Ggo"}) {
        d.screenshot_png = broken;
        const std::string html = automation::diagnostic_html(d);
        EXPECT_FALSE(contains(html, "data:image")) << broken;
        EXPECT_TRUE(contains(html, "화면 사진이 온전하지 않아 넣지 않았습니다.")) << broken;
    }
}

struct NameCase : test_support::NamedCase {
    std::string printer, file;
};

class DiagnosticFileName : public testing::TestWithParam<NameCase> {};

TEST_P(DiagnosticFileName, HoldsThePrinterAndTheLocalTime) {
    // Local time is built field by field. tm_mon counts from 0, so 11 shows as "12" in the name.
    // tm_isdst of -1 lets mktime decide daylight saving, so the name reads 090503 in any time
    // zone.
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 17;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 3;
    local.tm_isdst = -1;
    Diagnostic d;
    d.printer = GetParam().printer;
    d.at = std::chrono::system_clock::from_time_t(std::mktime(&local));
    EXPECT_EQ(automation::diagnostic_file_name(d), GetParam().file);
}

// The printer text becomes part of a file name: ":" turns into "_", and so does each of "/", "\",
// "*", "?", quote, "<", ">", "|", line break and DEL, giving eight in a row after "b" in the last
// case, while dots stay.
INSTANTIATE_TEST_SUITE_P(Cases, DiagnosticFileName,
                         testing::Values(NameCase{"address", "192.168.0.10",
                                                  "진단-192.168.0.10-20261217-090503.html"},
                                         NameCase{"address_and_port", "127.0.0.1:8080",
                                                  "진단-127.0.0.1_8080-20261217-090503.html"},
                                         NameCase{"what_no_file_name_may_hold", "../a\\b*?\"<>|\n\x7f",
                                                  "진단-.._a_b________-20261217-090503.html"}),
                         test_support::case_name);

}  // namespace
