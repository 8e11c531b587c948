/*
 * Turns what a browser wrote to its standard error, and how it exited, into a reason the
 * administrator can read, and wraps that reason into LaunchError text. reason_in_output looks for
 * fixed known lines; exit_reason uses those first, then an exit code of 0 under elevation, then a
 * general message with the exit code; launch_failure_text joins the browser, the reason and the
 * last output.
 */
#include "browser/launch_failure.h"

#include <array>
#include <utility>

#include "common/outside_text.h"

namespace browser {

namespace {

// What Chromium writes to its standard error when it will not be driven, and what that means.
constexpr std::array<std::pair<const char*, const char*>, 2> known_lines = {{
    {"DevTools remote debugging is disallowed by the system admin.", launch_reasons::remote_debugging_policy},
    {"Remote debugging pipe file descriptors are not open.", launch_reasons::too_old},
}};

}  // namespace

// Substring search, so a known line matches anywhere in the tail among other lines; when both
// appear, the first pair in table order wins.
std::optional<std::string> reason_in_output(const std::string& last_lines) {
    for (const auto& [line, reason] : known_lines) {
        if (last_lines.find(line) != std::string::npos) return reason;
    }
    return std::nullopt;
}

std::string exit_reason(std::optional<int> exit_status, bool elevated, const std::string& last_lines) {
    if (auto reason = reason_in_output(last_lines)) return *reason;
    // An empty optional never equals 0, so an unknown exit status never gives the elevated reason;
    // exit 0 without elevation falls through to "(종료 코드 0).".
    if (exit_status == 0 && elevated) return launch_reasons::elevated;
    return "브라우저가 첫 응답 전에 종료되었습니다" +
           (exit_status ? "(종료 코드 " + std::to_string(*exit_status) + ")." : std::string("."));
}

std::string launch_failure_text(const std::string& browser, const std::string& reason,
                                const std::string& last_lines) {
    std::string text = "브라우저를 시작하지 못했습니다: " + browser + "\n" + reason;
    // Empty output adds nothing, so the text then ends with the reason line.
    if (!last_lines.empty())
        text += "\n브라우저가 마지막으로 남긴 출력:\n" +
                common::outside_text(last_lines, common::LineBreaks::keep);
    return text;
}

}  // namespace browser
