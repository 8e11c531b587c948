// The diagnostic file: what redaction leaves of the credentials and of others' addresses, the page
// showing a printer's hostile HTML as text, the file's name.
#include "automation/diagnostic_file.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "redaction_cases.h"
#include "support/named_case.h"

namespace {

using automation::Diagnostic;
using automation::DiagnosticSecrets;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

using redaction_cases::TextCase;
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

class Redacted : public testing::TestWithParam<TextCase> {};

TEST_P(Redacted, LeavesNoCredentialAndNoOtherPersonsAddress) {
    EXPECT_EQ(automation::redacted(GetParam().in, redaction_cases::secrets), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Credentials, Redacted, testing::ValuesIn(redaction_cases::credential_cases),
                         test_support::case_name);
INSTANTIATE_TEST_SUITE_P(Addresses, Redacted, testing::ValuesIn(redaction_cases::address_cases_with_secrets),
                         test_support::case_name);

class RedactedCommonWordId : public testing::TestWithParam<TextCase> {};

TEST_P(RedactedCommonWordId, HidesItWhereItStandsAlone) {
    EXPECT_EQ(automation::redacted(GetParam().in, redaction_cases::common_word_id), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, RedactedCommonWordId,
                         testing::ValuesIn(redaction_cases::common_word_id_cases), test_support::case_name);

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
    const DiagnosticSecrets percent{.admin_id = "", .admin_pw = "50%41x", .own_emails = {}};
    EXPECT_EQ(automation::redacted("a=50%41x&b=50%2541x&c=50%41", percent), "a=[숨김]&b=[숨김]&c=50%41");
}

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
    for (const char* markup :
         {"<script", "<iframe", "<img", "<object", "<frame", "<embed", "<b>", "<u>", "onclick='", "<link"})
        EXPECT_FALSE(contains(html, markup)) << markup;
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
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_TRUE(contains(html, "<meta charset=\"utf-8\">"));
    EXPECT_TRUE(contains(html,
                         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                         "img-src data:; style-src 'unsafe-inline'\">"));
    EXPECT_TRUE(contains(html, "화면 사진을 찍지 못했습니다."));
}

TEST(DiagnosticHtml, NamesTheSchemeAndTheCertificateAsText) {
    Diagnostic d = hostile_diagnostic();
    d.printer = "https://192.168.0.10";
    d.scheme = "https";
    d.certificate = platform::CertificateFacts{
        .fingerprint =
            "40:C5:78:D1:64:66:3E:70:B4:80:5E:60:DE:F9:2F:BC:5A:07:7C:BB:1E:94:B8:44:1E:F2:79:8A:40:B1:DC:14",
        .public_key_pin = "yn2odD1Z+v+Usyax8r+26Q2WJVBWwpw4w4Pk6bCEiUw=",
        .subject_name = "<b>RICOH</b>",
        .issuer_name = "",
        .self_signed = true};
    const std::string html = automation::diagnostic_html(d);
    for (const char* text :
         {"<th>연결 방식</th><td>https</td>", "SHA-256 지문: 40:C5:78:D1:64:66:3E:70:B4:80:5E:60:DE:F9:2F:BC",
          "발급 대상: &lt;b&gt;RICOH&lt;/b&gt;", "발급자: (없음)", "자체 서명: 예"})
        EXPECT_TRUE(contains(html, text)) << text;
    EXPECT_FALSE(contains(html, "<b>RICOH"));
    // An HTTP printer's file has no certificate to name.
    EXPECT_FALSE(contains(automation::diagnostic_html(hostile_diagnostic()), "SHA-256"));
}

TEST(DiagnosticHtml, TakesTheScreenshotOnlyWhenItIsBase64) {
    Diagnostic d = hostile_diagnostic();
    d.screenshot_png = "iVBORw0KGgo+/A==";
    EXPECT_TRUE(contains(automation::diagnostic_html(d), "src=\"data:image/png;base64,iVBORw0KGgo+/A==\">"));
    for (const char* broken :
         {"iVBORw0KGgo\" onerror=\"x", "iVBORw0KGgo", "iVBO=w0K", "iVBORw0KGgo=AA==", "iVBORw0K Ggo"}) {
        d.screenshot_png = broken;
        const std::string html = automation::diagnostic_html(d);
        EXPECT_FALSE(contains(html, "data:image")) << broken;
        EXPECT_TRUE(contains(html, "화면 사진이 온전하지 않아 넣지 않았습니다.")) << broken;
    }
}

TEST(DiagnosticHtml, SaysWhatTheCaptureCouldNotTake) {
    Diagnostic d = hostile_diagnostic();
    d.screenshot_note = "화면이 바뀌어 사진을 넣지 않았습니다";
    d.not_taken = {"화면 사진: 화면이 바뀌어 사진을 넣지 않았습니다",
                   "프레임 3 (http://192.168.0.10/<b>)의 HTML: 시간 안에 읽지 못했습니다"};
    const std::string html = automation::diagnostic_html(d);
    EXPECT_TRUE(contains(html, "<h2>화면 사진</h2>\n<p>화면이 바뀌어 사진을 넣지 않았습니다.</p>"));
    EXPECT_FALSE(contains(html, "화면 사진을 찍지 못했습니다."));
    EXPECT_TRUE(contains(
        html,
        "<h2>담지 못한 것</h2>\n<ul>\n<li>화면 사진: 화면이 바뀌어 사진을 넣지 않았습니다</li>\n"
        "<li>프레임 3 (http://192.168.0.10/&lt;b&gt;)의 HTML: 시간 안에 읽지 못했습니다</li>\n</ul>"));
    EXPECT_FALSE(contains(automation::diagnostic_html(hostile_diagnostic()), "담지 못한 것"));
}

struct NameCase : test_support::NamedCase {
    std::string printer, file;
};

class DiagnosticFileName : public testing::TestWithParam<NameCase> {};

TEST_P(DiagnosticFileName, HoldsThePrinterAndTheLocalTime) {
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

INSTANTIATE_TEST_SUITE_P(Cases, DiagnosticFileName,
                         testing::Values(NameCase{"address", "192.168.0.10",
                                                  "진단-192.168.0.10-20261217-090503.html"},
                                         NameCase{"address_and_port", "127.0.0.1:8080",
                                                  "진단-127.0.0.1_8080-20261217-090503.html"},
                                         NameCase{"what_no_file_name_may_hold", "../a\\b*?\"<>|\n\x7f",
                                                  "진단-.._a_b________-20261217-090503.html"}),
                         test_support::case_name);

}  // namespace
