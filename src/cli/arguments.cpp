/*
 * Turns the program's arguments into one of three results: a mode that needs no other option, the
 * options of a run, or a usage problem that ends by pointing at --help. The arguments are scanned
 * twice before any option is read, first for --help or -h and then for --version or
 * --list-printers, so these win even over a refused or unknown option. Otherwise a Parser walks
 * the arguments once with a cursor, and each value flag takes its value from "--flag=value" or
 * from the next argument. The first problem found ends the parse. usage_text holds what --help
 * prints.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <string_view>

#include "automation/certificate_trust.h"
#include "common/text.h"
#include "user_list/printer_address.h"

namespace cli {

namespace {

// problem() appends this to every usage message, so each one ends with how to get help.
constexpr std::string_view see_help = "\n사용법: scan-addressbook-cli --help";

// Returned for --password in either form before its value is read, and the parse stops there.
const std::string password_refused =
    "비밀번호는 명령줄로 받지 않습니다: 명령줄은 이 PC의 다른 사용자에게도 보입니다.\n"
    "표준 입력의 첫 줄로 주려면 --password-stdin을, 아니면 환경 변수 SCAN_ADDRESSBOOK_PASSWORD를 "
    "쓰세요. 둘 다 없으면 콘솔에서 입력을 받습니다.";

UsageProblem problem(const std::string& text) { return {text + std::string(see_help)}; }

bool is_flag(std::string_view arg, std::string_view flag) {
    return arg == flag || (arg.size() > flag.size() && arg.starts_with(flag) && arg[flag.size()] == '=');
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    // Help is looked for in every argument before version is, so "--version --help" prints help.
    // In the second pass, whichever of --version and --list-printers comes first wins.
    Arguments parse() {
        for (const std::string& arg : args_) {
            if (arg == "--help" || arg == "-h") return Mode::help;
        }
        for (const std::string& arg : args_) {
            if (arg == "--version") return Mode::version;
            if (arg == "--list-printers") return Mode::list_printers;
        }
        // take_one moves the cursor past one argument, or past two when the value is the next
        // argument, so the loop ends at the end of the list.
        while (at_ < args_.size()) {
            if (std::optional<UsageProblem> refused = take_one()) return *refused;
        }
        return options_;
    }

private:
    std::optional<UsageProblem> take_one() {
        const std::string arg = args_[at_++];
        if (is_flag(arg, "--password")) return UsageProblem{password_refused};
        if (arg == "--password-stdin") return set(options_.password_stdin);
        if (arg == "--keep-going") return set(options_.keep_going);
        if (arg == "--show-browser") return set(options_.show_browser);
        if (arg == "--allow-duplicates") return set(options_.allow_duplicates);
        if (arg == "--check") return set(options_.check);
        if (is_flag(arg, "--printer")) {
            std::optional<std::string> ip;
            if (auto missing = value_of(arg, "--printer", ip)) return missing;
            const std::string trimmed = common::trim(*ip);
            if (auto why = user_list::printer_address_problem(trimmed)) return problem(*why);
            // Twice would register every entry twice on it.
            if (std::find(options_.printers.begin(), options_.printers.end(), trimmed) !=
                options_.printers.end())
                return problem("같은 프린터가 두 번 주어졌습니다: " + trimmed);
            options_.printers.push_back(trimmed);
            return std::nullopt;
        }
        if (is_flag(arg, "--trust-certificate")) {
            std::optional<std::string> typed;
            if (auto missing = value_of(arg, "--trust-certificate", typed)) return missing;
            // A nullopt means the trimmed text is not a fingerprint. The message then quotes the
            // value as it was typed, untrimmed.
            const auto fingerprint = automation::normalized_fingerprint(common::trim(*typed));
            if (!fingerprint)
                return problem(
                    "--trust-certificate의 값은 인증서의 SHA-256 지문(16진수 32바이트, 콜론은 "
                    "있어도 없어도 됨)입니다: " +
                    *typed);
            options_.trusted_certificates.push_back(*fingerprint);
            return std::nullopt;
        }
        // Only one digit from 1 to 8 is accepted: "4" gives 4, while "0", "9", "08" and "10" are
        // refused. The count is the digit minus '0'. The raw text stays in parallel_, so value_of
        // can refuse a second --parallel.
        if (is_flag(arg, "--parallel")) {
            if (auto missing = value_of(arg, "--parallel", parallel_)) return missing;
            if (parallel_->size() != 1 || (*parallel_)[0] < '1' || (*parallel_)[0] > '8')
                return problem("--parallel은 1에서 8 사이의 수입니다: " + *parallel_);
            options_.parallel = static_cast<std::size_t>((*parallel_)[0] - '0');
            return std::nullopt;
        }
        // value_of lets --id be empty, so "--id=" gives an empty ID. Trimming happens after the
        // read, so "--id ' admin '" gives "admin".
        if (is_flag(arg, "--id")) {
            if (auto missing = value_of(arg, "--id", options_.admin_id)) return missing;
            options_.admin_id = common::trim(*options_.admin_id);
            return std::nullopt;
        }
        // The remaining value flags share this path. Each pointer leads to its own optional, which
        // lets value_of fill it and refuse a repeat.
        for (auto [flag, value] :
             {std::pair{"--csv", &options_.csv}, std::pair{"--skip-registered", &options_.skip_registered},
              std::pair{"--report", &options_.report}, std::pair{"--receipt", &options_.receipt},
              std::pair{"--diagnostics", &options_.diagnostics}}) {
            if (is_flag(arg, flag)) return value_of(arg, flag, *value);
        }
        // The tool takes no bare arguments, so anything left is refused: as an unknown option if
        // it starts with a dash, otherwise as a stray argument.
        if (arg.starts_with("-")) return problem("알 수 없는 옵션입니다: " + arg);
        return problem("옵션이 아닌 인수입니다: " + arg);
    }

    // A boolean flag may be repeated without complaint, since setting true twice changes nothing.
    static std::optional<UsageProblem> set(bool& flag) {
        flag = true;
        return std::nullopt;
    }

    // The flag's value, from "--flag=value" or the next argument; given once at most.
    std::optional<UsageProblem> value_of(const std::string& arg, const std::string& flag,
                                         std::optional<std::string>& value) {
        // --printer and --trust-certificate pass a fresh local optional on each use and may be
        // given many times. For every other flag, a value already held means the flag came
        // earlier.
        if (value && flag != "--printer" && flag != "--trust-certificate")
            return problem(flag + " 옵션이 두 번 주어졌습니다.");
        // A longer argument can only be "--flag=…", because callers pass only arguments that
        // is_flag matched, and substr skips the '='. The next argument is taken even if it starts
        // with a dash, so "--csv --report" reads "--report" as the CSV path.
        if (arg.size() > flag.size()) {
            value = arg.substr(flag.size() + 1);
        } else if (at_ < args_.size()) {
            value = args_[at_++];
        } else {
            return problem(flag + " 다음에 값이 필요합니다.");
        }
        // "--csv=" and an empty next argument are both refused here. --id is the one flag allowed
        // an empty value.
        if (flag != "--id" && value->empty()) return problem(flag + "의 값이 비어 있습니다.");
        return std::nullopt;
    }

    // A reference: the Parser must not outlive the vector, and parse_arguments uses it only as a
    // temporary inside the call.
    const std::vector<std::string>& args_;
    std::size_t at_ = 0;
    std::optional<std::string> parallel_;  // as given
    RunOptions options_;
};

}  // namespace

Arguments parse_arguments(const std::vector<std::string>& args) { return Parser(args).parse(); }

std::string usage_text() {
    return R"(scan-addressbook-cli — 복합기 주소록에 이메일 스캔 수신처를 등록합니다 (창 없이, 스크립트용).

사용법:
  scan-addressbook-cli --printer IP [--printer IP ...] --id ID --csv FILE [옵션...]
  scan-addressbook-cli --check --printer IP [--printer IP ...] --id ID [--diagnostics DIR]
  scan-addressbook-cli --list-printers
  scan-addressbook-cli --version

옵션:
  --printer IP              프린터 주소 (예: 192.168.0.21, 포트가 있으면 192.168.0.21:8080,
                            HTTPS만 쓰는 복합기는 https://192.168.0.21).
                            여러 번 주면 같은 명단을 프린터마다 등록합니다 (--parallel).
  --id ID                   복합기 관리자 ID
  --csv FILE                이름·이메일 명단 (UTF-8 또는 CP949; 창의 "CSV 불러오기"와 같은 규칙)
  --password-stdin          관리자 비밀번호를 표준 입력의 첫 줄에서 읽습니다
  --keep-going              한 항목이 실패해도 다시 로그인해 다음 항목을 계속합니다
  --show-browser            브라우저 창을 보이며 실행합니다
  --allow-duplicates        같은 이메일이 두 번 이상 있어도 실행합니다
  --skip-registered FILE    이전 --report 파일에서 프린터별로 등록된 항목은 건너뜁니다
  --report FILE             결과를 JSON(UTF-8)으로 저장합니다 (비밀번호와 ID는 들어가지 않음)
  --receipt FILE            결과를 창의 "결과 저장"과 같은 CSV로 저장합니다
  --check                   연결 확인: 프린터마다 로그인해 주소록을 열고 로그아웃만 합니다 (아무것도
                            등록하지 않음, --csv 필요 없음). 처음 쓰는 복합기에서 먼저 해 보세요.
  --parallel N              프린터 여러 대를 동시에 N대까지 등록합니다 (1~8, 기본 4; 1이면 한 대씩
                            차례로). 동시에 여러 대일 때 로그 줄마다 "[IP]"가 붙습니다.
  --diagnostics DIR         실패한 프린터마다 그때의 화면과 페이지를 담은 진단 파일(HTML)을 DIR에
                            저장합니다. 비밀번호·ID·입력값은 들어가지 않고 다른 사람의 이메일은
                            가려집니다. 보내기 전에 열어 확인할 수 있습니다.
  --trust-certificate 지문  이 SHA-256 지문의 HTTPS 인증서를 이번 실행에서만 신뢰합니다 (저장하지
                            않음; 여러 번 줄 수 있음; 콜론은 있어도 없어도, 대소문자 상관없음)
  --list-printers           이 PC에 설치된 프린터의 주소를 한 줄에 하나씩 출력합니다
  --version                 버전을 출력합니다
  --help                    이 도움말을 출력합니다

비밀번호는 명령줄로 받지 않습니다 (이 PC의 다른 사용자도 명령줄을 볼 수 있습니다):
  --password-stdin이 있으면 표준 입력에서, 아니면 환경 변수 SCAN_ADDRESSBOOK_PASSWORD에서,
  둘 다 없고 콘솔에서 실행했으면 "관리자 PW: "로 물어봅니다 (입력은 화면에 보이지 않음).
  환경 변수는 더 약한 방법입니다: 같은 사용자의 다른 프로그램이 읽을 수 있습니다. 이 프로그램은
  읽은 뒤 지우고 브라우저에 넘기지 않지만, 관리 에이전트와 스크립트에서는 --password-stdin을 쓰세요.

--report와 --receipt는 --csv 명단이나 서로와 같은 파일이면 거부합니다 (--skip-registered와
--report는 같은 파일이어도 됩니다: 새 결과가 이전 결과를 대신합니다). 결과 파일은 다 쓴 뒤에
바꿔 넣으므로, 쓰다가 실패하면 이전 파일이 그대로 남습니다.

HTTPS만 쓰는 복합기:
  이 PC가 신뢰하는 인증서(회사 인증 기관 등)는 묻지 않고 씁니다. 처음 보는 인증서면 로그인하기
  전에 멈추고, 표준 오류에 인증서의 SHA-256 지문과 붙일 옵션(--trust-certificate 지문)을 알립니다.
  먼저 --check로 지문을 확인하고, 복합기 조작부나 웹 페이지의 인증서 정보(장치 관리 > 인증서)에
  나오는 SHA-256 지문과 한 글자씩 같은지 비교한 뒤에만 --trust-certificate로 다시 실행하세요.
  창에서 "신뢰하고 계속"으로 확인한 인증서는 이 프로그램도 씁니다 (설정 폴더의 certificates.json).
  확인한 뒤 인증서가 바뀌면 누군가 가로채고 있을 수 있으므로 거부하며, 새 지문을 --trust-certificate로
  주어야 합니다. 프린터 페이지가 다른 주소로 보내면 로그인하지 않습니다.
  --show-browser로 보며 실행해도 인증서 옵션에 대한 경고 막대는 나오지 않았습니다(Chromium 156에서 확인);
  Edge나 Chrome이 그런 막대를 보여 주더라도 브라우저는 그 프린터의 인증서 키만 받아들입니다.

표준 출력에는 실행 로그("[HH:MM:SS] 메시지")가, 표준 오류에는 경고와 끝의 프린터별 요약이 나옵니다.

같은 이유로 3번 연속 실패하면(--keep-going) 그 프린터의 남은 항목은 시도하지 않습니다.
복합기가 주소록이 가득 찼다고 알리면 --keep-going이어도 그 프린터의 남은 항목은 바로 건너뜁니다.

종료 코드:
  0    모든 프린터에 모든 항목 등록
  1    일부 항목이나 프린터가 실패 (나머지는 완료)
  2    잘못된 사용법이나 입력 (아무것도 시작하지 않음)
  3    시간 초과로 프린터의 실행이 끝남 (그 밖의 실패 없음)
  4    그 밖의 실패
  130  Ctrl+C / Ctrl+Break로 중지 (지금 항목을 마치고 로그아웃; 두 번 누르면 바로 끝냄)
  --check도 같습니다: 0 모든 프린터 통과, 1 일부 실패, 3 시간 초과만, 4 그 밖의 실패.

예:
  scan-addressbook-cli --printer 192.168.0.21 --printer 192.168.0.22 --id admin --csv 명단.csv --keep-going --report 결과.json
  (일부가 실패했으면, 빠진 것만 다시)
  scan-addressbook-cli --printer 192.168.0.21 --printer 192.168.0.22 --id admin --csv 명단.csv --skip-registered 결과.json --report 결과2.json
)";
}

}  // namespace cli
