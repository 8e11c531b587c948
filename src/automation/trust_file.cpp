/*
 * Reads and writes the JSON file of certificates the administrator confirmed, one entry per
 * printer with its fingerprint and public-key pin. A file is accepted only as a whole. A wrong
 * format name or version, any bad entry, an oversized file or an unreadable file yields no
 * confirmations and a Korean problem text naming the file. Storing reads the file again, replaces
 * that printer's entry, and writes the whole list back through platform::replace_file. It leaves a
 * file that reads as damaged untouched.
 */
#include "automation/trust_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/text.h"
#include "platform/config_folder.h"
#include "platform/replace_file.h"

namespace automation {

namespace {

// Written into each file and required on reading; a file carrying another name is refused whole.
constexpr const char* format_name = "scan-addressbook confirmed certificates";
// A file of confirmations is small; one larger than this is not one.
constexpr std::uintmax_t size_limit = 4 * 1024 * 1024;

// Checks shape only: 44 characters, the last '=', the other 43 letters, digits, '+' or '/'. That
// is the length of a base64-encoded 32-byte SHA-256 digest.
bool is_pin(const std::string& text) {
    if (text.size() != 44 || !text.ends_with('=')) return false;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '/') return false;
    }
    return true;
}

// at() and get() throw on a missing or non-string key, and the checks below throw on a bad value;
// read_trust_file catches both. A fingerprint must already be in normalized form: one written
// otherwise is rejected, not rewritten.
ConfirmedCertificate confirmation_of(const nlohmann::json& entry) {
    ConfirmedCertificate c{.printer = entry.at("printer").get<std::string>(),
                           .fingerprint = entry.at("sha256").get<std::string>(),
                           .public_key_pin = entry.at("public_key_sha256").get<std::string>()};
    const bool printer_ok = c.printer.starts_with("http://") || c.printer.starts_with("https://");
    if (!printer_ok || normalized_fingerprint(c.fingerprint) != c.fingerprint || !is_pin(c.public_key_pin))
        throw std::runtime_error("bad entry");
    return c;
}

std::string json_of(const std::vector<ConfirmedCertificate>& confirmed) {
    nlohmann::ordered_json printers = nlohmann::ordered_json::array();
    for (const ConfirmedCertificate& c : confirmed)
        printers.push_back(
            {{"printer", c.printer}, {"sha256", c.fingerprint}, {"public_key_sha256", c.public_key_pin}});
    const nlohmann::ordered_json file = {
        {"format", format_name}, {"version", 1}, {"printers", std::move(printers)}};
    // ordered_json keeps "format", "version" and "printers" in that order; the file is indented by
    // 2 and ends with a newline.
    return file.dump(2) + "\n";
}

}  // namespace

std::filesystem::path trust_file_path() {
    const std::filesystem::path folder = platform::config_folder();
    // An empty folder gives an empty path, which store_confirmation reports as no configuration
    // folder.
    return folder.empty() ? folder : folder / "certificates.json";
}

TrustFileRead read_trust_file(const std::filesystem::path& path) {
    const std::string damaged = "인증서 확인 파일이 손상되어 그 안의 인증서를 하나도 신뢰하지 않습니다: " +
                                common::path_to_utf8(path) + " (";
    std::error_code error;
    // exists() with an error_code returns false on error too, so both a missing file and an
    // unchecked one read as nothing confirmed, with no problem text.
    if (!std::filesystem::exists(path, error)) return {};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return {{}, damaged + error.message() + ")"};
    // Made empty and private before the first confirmation was written into it.
    if (size == 0) return {};
    // The 4 MiB limit is checked before anything is read, so an oversized file is never loaded
    // into memory.
    if (size > size_limit) return {{}, damaged + "파일이 너무 큽니다)"};
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    // The stream state after the copy tells whether the read itself failed.
    if (!file) return {{}, damaged + "읽을 수 없습니다)"};
    try {
        const nlohmann::json json = nlohmann::json::parse(bytes.str());
        // value() falls back to "" and 0, so a file without these keys is refused like one with
        // the wrong ones.
        if (json.value("format", "") != format_name || json.value("version", 0) != 1)
            return {{}, damaged + "이 프로그램의 파일 형식이 아닙니다)"};
        TrustFileRead read;
        // at() throws when "printers" is missing, and one bad entry throws out of the loop; the
        // partly filled list is dropped, so nothing from the file is trusted.
        for (const nlohmann::json& entry : json.at("printers"))
            read.confirmed.push_back(confirmation_of(entry));
        return read;
    } catch (const std::exception&) {
        return {{}, damaged + "내용을 읽을 수 없습니다)"};
    }
}

std::vector<ConfirmedCertificate> confirmed_certificates(common::UILogger& log) {
    TrustFileRead read = read_trust_file(trust_file_path());
    // The problem is only logged: the run goes on with no confirmed certificates.
    if (!read.problem.empty()) log.log("주의: " + read.problem);
    return std::move(read.confirmed);
}

std::optional<std::string> store_confirmation(const std::filesystem::path& path,
                                              const ConfirmedCertificate& confirmed) {
    if (path.empty()) return "설정 폴더를 찾지 못했습니다";
    TrustFileRead read = read_trust_file(path);
    if (!read.problem.empty()) return read.problem;
    // Matched on the exact printer text, so after the push this printer has exactly one entry.
    std::erase_if(read.confirmed,
                  [&](const ConfirmedCertificate& c) { return c.printer == confirmed.printer; });
    read.confirmed.push_back(confirmed);
    // The folder and an empty private file come first. An empty file reads as nothing confirmed,
    // so a failure between here and the write leaves a readable file.
    if (!platform::make_config_folder(path.parent_path()) || !platform::make_private_file(path))
        return "설정 폴더에 파일을 만들지 못했습니다: " + common::path_to_utf8(path);
    if (auto why = platform::replace_file(path, json_of(read.confirmed)))
        return "인증서 확인 파일을 쓰지 못했습니다: " + common::path_to_utf8(path) + " (" + *why + ")";
    return std::nullopt;
}

}  // namespace automation
