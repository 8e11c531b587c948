// A diagnostic as one self-contained, inert HTML page; its file name.
#include "automation/diagnostic_file.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "automation/certificate_trust.h"
#include "common/local_time.h"

namespace automation {

namespace {

// Text from the printer's pages, shown as characters, in an element or an attribute.
std::string escaped(std::string_view text) {
    // Each of the five characters HTML treats as markup becomes its reference, and every other
    // byte, UTF-8 included, is copied. One pass therefore serves both element text and quoted
    // attributes: `a<"b"` becomes `a&lt;&quot;b&quot;`.
    std::string out;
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

// Standard base64 with its padding, nothing else, so that it cannot end the attribute it is put in.
bool is_base64(std::string_view text) {
    // Empty text is rejected here, so the caller handles a missing screenshot before this check.
    if (text.empty() || text.size() % 4 != 0) return false;
    // The data length excludes the trailing '=' run. Text of only '=' gives npos + 1, which wraps
    // to 0, so "====" fails the next check with 4 padding characters.
    const std::size_t data = text.find_last_not_of('=') + 1;
    // At most two padding characters are allowed; an '=' inside the data fails the loop below.
    if (text.size() - data > 2) return false;
    for (std::size_t i = 0; i < data; ++i) {
        const char c = text[i];
        // The cast keeps bytes above 0x7F from reaching isalnum as negative values.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/') return false;
    }
    return true;
}

// Nothing but inline style and data: images; no script at all.
constexpr const char* head_start = R"(<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; img-src data:; style-src 'unsafe-inline'">
<meta name="referrer" content="no-referrer">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
body { font-family: "Malgun Gothic", "맑은 고딕", "Apple SD Gothic Neo", "Noto Sans CJK KR", system-ui, sans-serif;
       max-width: 64rem; margin: 1.5rem auto; padding: 0 1rem; line-height: 1.55; color: #222; }
h1 { font-size: 1.5rem; margin-bottom: .5rem; }
h2 { font-size: 1.2rem; margin-top: 2rem; border-bottom: 1px solid #ccc; padding-bottom: .2rem; }
h3 { font-size: 1rem; margin: 1.5rem 0 .3rem; }
.about { background: #eef4fb; border: 1px solid #c8d8ec; border-radius: 4px; padding: .6rem 1rem; }
.about p { margin: .4rem 0; }
table { border-collapse: collapse; }
th, td { border: 1px solid #ccc; padding: .35rem .7rem; text-align: left; vertical-align: top; }
th { background: #f3f3f3; white-space: nowrap; }
td { white-space: pre-wrap; overflow-wrap: anywhere; }
.address { font-family: Consolas, "D2Coding", monospace; overflow-wrap: anywhere; }
pre { font-family: Consolas, "D2Coding", monospace; font-size: .85rem; white-space: pre-wrap;
      overflow-wrap: anywhere; background: #f7f7f7; border: 1px solid #ddd; padding: .6rem; }
img { max-width: 100%; border: 1px solid #999; }
</style>
)";

// For the administrator, before anything is sent.
constexpr const char* about = R"(<div class="about">
<p>이 파일은 프린터 주소록 등록 작업이 실패한 순간 프로그램이 본 화면을 담은 진단 자료입니다.</p>
<p><strong>담긴 것:</strong> 프린터 웹 페이지의 화면 사진, 각 프레임의 주소와 HTML 소스(입력란의 값은 지움),
이 프린터에 대한 프로그램의 기록(로그), 프로그램과 브라우저의 버전.</p>
<p><strong>담기지 않은 것:</strong> 관리자 ID와 비밀번호(어떤 형태로도), 입력란에 입력된 값, 쿠키.
다른 사람의 이메일 주소는 k***@example.com처럼 가려져 있고, 이번 작업에서 등록하려던 주소는 로그에 나온 그대로 보입니다.</p>
<p>이 파일은 아무것도 실행하지 않고 아무것도 불러오지 않습니다. 프로그램 지원 담당자에게 보내기 전에 내용을 살펴보셔도 됩니다.</p>
</div>
)";

// The name is written unescaped, since callers pass literals. The address class lets long URLs
// break anywhere.
void add_fact(std::string& html, const char* name, const std::string& value, bool address = false) {
    html += "<tr><th>";
    html += name;
    html += address ? "</th><td class=\"address\">" : "</th><td>";
    html += escaped(value) + "</td></tr>\n";
}

void add_frames(std::string& html, const Diagnostic& d) {
    html += "<h2>프레임</h2>\n";
    if (d.frames.empty()) html += "<p>읽은 프레임이 없습니다.</p>\n";
    for (std::size_t i = 0; i < d.frames.size(); ++i) {
        const Diagnostic::Frame& frame = d.frames[i];
        // Frames are numbered from 1, and index 0 is labelled as the top-level document.
        html += "<h3>프레임 " + std::to_string(i + 1) + (i == 0 ? " (최상위 문서)" : "") + "</h3>\n";
        html += "<table>\n";
        add_fact(html, "주소", frame.url, true);
        add_fact(html, "제목", frame.title.empty() ? "(제목 없음)" : frame.title);
        // The frame's HTML is escaped inside pre, so it shows as source and is never parsed.
        html += "</table>\n<pre>" + escaped(frame.html) + "</pre>\n";
    }
}

// What the capture could not take, so that nobody looks for it in vain.
void add_not_taken(std::string& html, const Diagnostic& d) {
    // The section is left out entirely when nothing was missed.
    if (d.not_taken.empty()) return;
    html += "<h2>담지 못한 것</h2>\n<ul>\n";
    for (const std::string& item : d.not_taken) html += "<li>" + escaped(item) + "</li>\n";
    html += "</ul>\n";
}

}  // namespace

std::string diagnostic_file_name(const Diagnostic& d) {
    std::string printer = d.printer;
    for (char& c : printer)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c)) c = '_';
    return "진단-" + printer + "-" + common::local_time_text(d.at, "%Y%m%d-%H%M%S") + ".html";
}

std::string diagnostic_html(const Diagnostic& d) {
    const std::string at = common::local_time_text(d.at, "%Y-%m-%d %H:%M:%S");
    std::string html = head_start;
    // The printer name comes from the request, so it is escaped even in the title.
    html += "<title>진단 자료 - " + escaped(d.printer) + " - " + at + "</title>\n</head>\n<body>\n";
    html += "<h1>프린터 진단 자료</h1>\n";
    html += about;
    html += "<h2>요약</h2>\n<table>\n";
    add_fact(html, "프린터", d.printer);
    add_fact(html, "시각", at);
    add_fact(html, "실패", d.failure);
    add_fact(html, "종류", d.kind);
    add_fact(html, "프로그램 버전", d.program_version);
    add_fact(html, "브라우저 버전", d.browser_version);
    // The scheme row appears only when a scheme is known, and the certificate row only when one
    // was taken.
    if (!d.scheme.empty()) add_fact(html, "연결 방식", d.scheme);
    if (d.certificate) add_fact(html, "인증서", certificate_facts_text(*d.certificate));
    html += "</table>\n";
    add_not_taken(html, d);
    html += "<h2>화면 사진</h2>\n";
    // A note explaining the missing picture wins over the generic line. Non-empty text that fails
    // is_base64 is left out, because a quote or '>' in it could end the src attribute. Only
    // checked data is inserted unescaped.
    if (d.screenshot_png.empty() && !d.screenshot_note.empty())
        html += "<p>" + escaped(d.screenshot_note) + ".</p>\n";
    else if (d.screenshot_png.empty())
        html += "<p>화면 사진을 찍지 못했습니다.</p>\n";
    else if (!is_base64(d.screenshot_png))
        html += "<p>화면 사진이 온전하지 않아 넣지 않았습니다.</p>\n";
    else
        html +=
            "<p>작업이 멈춘 순간의 프린터 웹 페이지 모습입니다.</p>\n"
            "<img alt=\"실패 당시 프린터 웹 페이지의 화면\" src=\"data:image/png;base64," +
            d.screenshot_png + "\">\n";
    // Frames follow the picture and come before the log.
    add_frames(html, d);
    html += "<h2>로그</h2>\n<pre>";
    // Each log line is escaped and ends with a newline; an empty log gets a placeholder instead.
    for (const std::string& line : d.log) html += escaped(line) + "\n";
    if (d.log.empty()) html += "(기록 없음)";
    html += "</pre>\n</body>\n</html>\n";
    return html;
}

}  // namespace automation
