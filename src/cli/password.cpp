#include "cli/password.h"

#include <cstdio>

#include "cli/console_input.h"
#include "common/secrets.h"

namespace cli {

namespace {

using common::password_variable;

PasswordRead password_from(bool from_stdin) {
    if (from_stdin) {
        // Bytes as they come: the password is whatever the script wrote. An empty input is an
        // empty password, as an empty field is in the window.
        if (auto line = read_line(stdin)) return {std::move(line), {}};
        if (!std::ferror(stdin)) return {std::string(), {}};
        return {std::nullopt, "표준 입력에서 비밀번호를 읽지 못했습니다."};
    }
    if (auto value = environment_variable(password_variable)) return {std::move(value), {}};
    if (!stdin_is_console())
        return {std::nullopt,
                "비밀번호가 없습니다: 표준 입력이 콘솔이 아니라 물어볼 수 없습니다.\n"
                "--password-stdin으로 표준 입력의 첫 줄에 주거나 환경 변수 " +
                    std::string(password_variable) + "에 넣으세요."};
    if (auto typed = read_hidden_line("관리자 PW: ")) return {std::move(typed), {}};
    return {std::nullopt, "콘솔에서 비밀번호를 읽지 못했습니다."};
}

}  // namespace

PasswordRead read_password(bool from_stdin) {
    PasswordRead read = password_from(from_stdin);
    remove_environment_variable(password_variable);
    return read;
}

}  // namespace cli
