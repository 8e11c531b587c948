#pragma once

#include <stdexcept>
#include <string>

namespace automation {

// A printer's run ended before anything was typed because where its pages come from is in doubt:
// they lead to another host, or its certificate is not trusted. The printer's failure line says it
// as "❌ {printer}: {text}" (run_narration.h).
class PrinterRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "프린터가 다른 주소({host})로 보냅니다. 로그인하지 않았습니다."
inline std::string other_host_text(const std::string& host) {
    return "프린터가 다른 주소(" + host + ")로 보냅니다. 로그인하지 않았습니다.";
}

inline constexpr const char* not_trusted_text = "인증서를 신뢰하지 않아 중단했습니다";

}  // namespace automation
