// The confirmed certificates' file: what is stored comes back, nothing else is kept, a damaged file
// is named and trusted in nothing; and the words fingerprints are given in.
#include "automation/trust_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "automation/certificate_trust.h"
#include "automation/printer_url.h"
#include "common/text.h"
#include "platform/temp_dir.h"
#include "support/environment.h"
#include "support/named_case.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using automation::ConfirmedCertificate;

// Two fixed fingerprints in colon-separated upper-case hex, with two pin strings, used only as
// sample values.
const std::string fingerprint_a =
    "40:C5:78:D1:64:66:3E:70:B4:80:5E:60:DE:F9:2F:BC:5A:07:7C:BB:1E:94:B8:44:1E:F2:79:8A:40:B1:DC:14";
const std::string fingerprint_b =
    "A9:2B:9D:0D:13:CD:AE:C2:B5:F4:9C:CD:A1:FF:28:BF:77:6C:9F:9B:B9:ED:3B:02:3D:54:D3:AE:99:E7:C5:88";
const std::string pin_a = "yn2odD1Z+v+Usyax8r+26Q2WJVBWwpw4w4Pk6bCEiUw=";
const std::string pin_b = "Tux5NzuftcyGgevqicE7f6rurxJxaSptGdKMWicj7UM=";

// Returns every byte of the file unchanged, so the damaged cases can be compared byte for byte.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class TrustFile : public testing::Test {
protected:
    // Both XDG_CONFIG_HOME and APPDATA point at a temporary folder, so the file's location
    // resolves inside it on either platform.
    platform::TempDir config{"config-"};
    test_support::ScopedEnv xdg{"XDG_CONFIG_HOME", test_support::utf8(config.path())};
    test_support::ScopedEnv appdata{"APPDATA", test_support::utf8(config.path())};
    // This is declared after the environment members, so it is computed only once they are set,
    // because members initialise in declaration order.
    std::filesystem::path path = automation::trust_file_path();
};

TEST_F(TrustFile, LivesInTheUsersConfigurationFolder) {
    // A file that does not exist reads as empty and with no problem.
    EXPECT_EQ(path, config.path() / "scan-addressbook" / "certificates.json");
    EXPECT_TRUE(automation::read_trust_file(path).confirmed.empty());
    EXPECT_TRUE(automation::read_trust_file(path).problem.empty());
}

TEST_F(TrustFile, KeepsOneConfirmationPerPrinter) {
    const ConfirmedCertificate a{"https://10.0.0.5:443", fingerprint_a, pin_a};
    const ConfirmedCertificate b{"http://10.0.0.6:80", fingerprint_b, pin_b};
    // nullopt means the confirmation was stored without error.
    ASSERT_EQ(automation::store_confirmation(path, a), std::nullopt);
    ASSERT_EQ(automation::store_confirmation(path, b), std::nullopt);
    // The printer's new certificate takes the place of its old one.
    const ConfirmedCertificate a_again{"https://10.0.0.5:443", fingerprint_b, pin_b};
    // A second confirmation for the same printer key replaces the first rather than being added.
    ASSERT_EQ(automation::store_confirmation(path, a_again), std::nullopt);

    const automation::TrustFileRead read = automation::read_trust_file(path);
    EXPECT_TRUE(read.problem.empty()) << read.problem;
    ASSERT_EQ(read.confirmed.size(), 2u);
    // The replaced printer moves to the end, so b now comes before a.
    EXPECT_EQ(read.confirmed[0].printer, b.printer);
    EXPECT_EQ(read.confirmed[1].printer, a.printer);
    // The entry for a holds the new certificate's fingerprint and pin.
    EXPECT_EQ(read.confirmed[1].fingerprint, fingerprint_b);
    EXPECT_EQ(read.confirmed[1].public_key_pin, pin_b);
#ifndef _WIN32
    // The file is readable and writable only by its owner, and its folder grants nothing to group
    // or others.
    struct stat made {};
    ASSERT_EQ(stat(path.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(path.parent_path().c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0077, 0u);
#endif
}

struct DamageCase : test_support::NamedCase {
    std::string bytes;
};

class DamagedTrustFile : public TrustFile, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedTrustFile, IsNamedTrustedInNothingAndLeftAsItIs) {
    std::filesystem::create_directories(path.parent_path());
    // The damaged bytes are written as they are, with no newline translation.
    std::ofstream(path, std::ios::binary) << GetParam().bytes;

    automation::TrustFileRead read = automation::read_trust_file(path);
    EXPECT_TRUE(read.confirmed.empty());
    // The problem text names the file's path so the user knows which file is damaged.
    EXPECT_NE(read.problem.find(common::path_to_utf8(path)), std::string::npos) << read.problem;

    std::vector<std::string> lines;
    common::UILogger log([&](const std::string& line) { lines.push_back(line); });
    // confirmed_certificates reads the same path, which comes from the same environment, and logs
    // exactly one warning.
    EXPECT_TRUE(automation::confirmed_certificates(log).empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("주의: 인증서 확인 파일이 손상되어"), std::string::npos) << lines[0];

    // Not silently reset: a new confirmation is refused, and the file stays as it was.
    EXPECT_NE(automation::store_confirmation(path, {"https://10.0.0.5:443", fingerprint_a, pin_a}),
              std::nullopt);
    // The refused store left the damaged bytes untouched.
    EXPECT_EQ(read_file(path), GetParam().bytes);
}

// A well-formed entry, reused in the damaged cases so that only one part of each file is wrong.
const std::string valid_entry = R"({"printer": "https://10.0.0.5:443", "sha256": ")" + fingerprint_a +
                                R"(", "public_key_sha256": ")" + pin_a + R"("})";

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedTrustFile,
    testing::Values(
        DamageCase{"cut_short",
                   R"({"format": "scan-addressbook confirmed certificates", "version": 1, "printe)"},
        DamageCase{"not_json", "\x1b[31m<html>\x07"},
        DamageCase{"another_program", R"({"printers": [)" + valid_entry + "]}"},
        DamageCase{"bad_fingerprint",
                   R"({"format": "scan-addressbook confirmed certificates", "version": 1, "printers": [)" +
                       valid_entry + R"(, {"printer": "https://10.0.0.6:443", "sha256": "40C5", )" +
                       R"("public_key_sha256": ")" + pin_a + R"("}]})"},
        DamageCase{"bad_pin",
                   R"({"format": "scan-addressbook confirmed certificates", "version": 1, "printers": [)"
                   R"({"printer": "https://10.0.0.5:443", "sha256": ")" +
                       fingerprint_a + R"(", "public_key_sha256": "abc"}]})"}),
    test_support::case_name);

struct FingerprintCase : test_support::NamedCase {
    std::string typed;
    std::optional<std::string> normalised;
};

class Fingerprints : public testing::TestWithParam<FingerprintCase> {};

TEST_P(Fingerprints, TakeColonsOrNoneInAnyCase) {
    // Expects the upper-case, colon-separated form, or nullopt when the typed text is rejected.
    EXPECT_EQ(automation::normalized_fingerprint(GetParam().typed), GetParam().normalised);
}

std::string without_colons(std::string text) {
    std::erase(text, ':');
    return text;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Hex digits are taken in either case, with colons between every byte or none at all.
// colons_out_of_place keeps the same digits but moves the first colon. one_byte_short drops the
// first "40:".
INSTANTIATE_TEST_SUITE_P(
    Typed, Fingerprints,
    testing::Values(
        FingerprintCase{"as_shown", fingerprint_a, fingerprint_a},
        FingerprintCase{"lower_case", lower(fingerprint_a), fingerprint_a},
        FingerprintCase{"without_colons", without_colons(fingerprint_a), fingerprint_a},
        FingerprintCase{"lower_without_colons", lower(without_colons(fingerprint_a)), fingerprint_a},
        FingerprintCase{"one_byte_short", fingerprint_a.substr(3), std::nullopt},
        FingerprintCase{"one_digit_more", without_colons(fingerprint_a) + "0", std::nullopt},
        FingerprintCase{"colons_out_of_place", "4:0C5" + fingerprint_a.substr(5), std::nullopt},
        FingerprintCase{"not_hex", "ZZ" + fingerprint_a.substr(2), std::nullopt},
        FingerprintCase{"sha1_length", "40:C5:78:D1:64:66:3E:70:B4:80:5E:60:DE:F9:2F:BC:5A:07:7C:BB",
                        std::nullopt},
        FingerprintCase{"empty", "", std::nullopt}),
    test_support::case_name);

struct KeyCase : test_support::NamedCase {
    std::string printer;
    std::string key;
    std::string main_page;
};

class PrinterKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(PrinterKeys, NameOnePrinterHoweverItIsTyped) {
    // A bare address defaults to http. The key always carries the port, 80 or 443 when none is
    // typed. The main page drops that default port and keeps any other.
    EXPECT_EQ(automation::printer_key(GetParam().printer), GetParam().key);
    EXPECT_EQ(automation::main_page_url(GetParam().printer),
              GetParam().main_page + "/web/guest/ko/websys/webArch/mainFrame.cgi");
}

INSTANTIATE_TEST_SUITE_P(
    Typed, PrinterKeys,
    testing::Values(KeyCase{"bare", "10.0.0.5", "http://10.0.0.5:80", "http://10.0.0.5"},
                    KeyCase{"bare_with_port", "10.0.0.5:8080", "http://10.0.0.5:8080",
                            "http://10.0.0.5:8080"},
                    KeyCase{"http", "http://10.0.0.5", "http://10.0.0.5:80", "http://10.0.0.5"},
                    KeyCase{"https", "https://10.0.0.5", "https://10.0.0.5:443", "https://10.0.0.5"},
                    KeyCase{"https_with_port", "https://10.0.0.5:8443", "https://10.0.0.5:8443",
                            "https://10.0.0.5:8443"}),
    test_support::case_name);

}  // namespace
