#pragma once

// Why a browser cannot be driven, as the administrator reads it (see LaunchError in errors.h).

#include <optional>
#include <string>

namespace browser {

namespace launch_reasons {
// The organisation's policy RemoteDebuggingAllowed is off: the browser takes no commands at all
// (it blocks the pipe as well as the port) and says so on its standard error.
inline constexpr const char* remote_debugging_policy =
    "회사 정책(RemoteDebuggingAllowed)이 브라우저 자동 제어를 막고 있습니다. IT 담당자에게 문의하세요.";
// DeveloperToolsAvailability is 2: the browser answers, but refuses to let a page be attached.
inline constexpr const char* developer_tools_policy =
    "회사 정책(DeveloperToolsAvailability)이 브라우저 자동 제어를 막고 있습니다. IT 담당자에게 "
    "문의하세요.";
// A browser older than the pipe handles it is given on Windows (--remote-debugging-io-pipes).
inline constexpr const char* too_old = "브라우저가 너무 오래되었습니다. Edge/Chrome을 업데이트하세요.";
// Started from an elevated program, Chrome starts itself again without elevation and ends the
// process we started (exit code 0): the pipes go with it.
inline constexpr const char* elevated =
    "관리자 권한으로 실행하면 브라우저에 연결할 수 없습니다. 프로그램을 일반 권한으로 다시 실행하세요.";
}  // namespace launch_reasons

// The reason the browser's last lines name, or nothing when they name none we know.
std::optional<std::string> reason_in_output(const std::string& last_lines);

// Why a browser that exited before its first answer cannot be driven: what its last lines say,
// else what its exit tells (`elevated`: this program runs with an elevated token).
std::string exit_reason(std::optional<int> exit_status, bool elevated, const std::string& last_lines);

// "브라우저를 시작하지 못했습니다: {browser}\n{reason}", then what it wrote last, when it wrote anything.
std::string launch_failure_text(const std::string& browser, const std::string& reason,
                                const std::string& last_lines);

}  // namespace browser
