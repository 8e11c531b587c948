// The addresses a person may type for a printer: they become the host of the printer's URL.
#include "user_list/printer_address.h"

#include <gtest/gtest.h>

#include "support/named_case.h"

namespace {

// One row: the text a person types, and whether it is accepted as a printer address.
struct AddressCase : test_support::NamedCase {
    std::string text;
    bool accepted;
};

class PrinterAddress : public testing::TestWithParam<AddressCase> {};

// Both functions must agree on each row. is_printer_address says yes exactly when
// printer_address_problem gives nothing.
TEST_P(PrinterAddress, IsADottedIpv4AddressWithAnOptionalPort) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(user_list::is_printer_address(c.text), c.accepted);
    const std::optional<std::string> problem = user_list::printer_address_problem(c.text);
    if (c.accepted) {
        EXPECT_EQ(problem, std::nullopt);
    } else {
        // A refusal is a fixed prefix followed by the text. These rows have no surrounding blanks,
        // so the text appears as given.
        EXPECT_EQ(problem, "IP 주소 형식이 아닙니다: " + c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrinterAddress,
    testing::Values(
        AddressCase{"office_printer", "192.168.0.100", true}, AddressCase{"zeros", "0.0.0.0", true},
        AddressCase{"highest_groups", "255.255.255.255", true},
        AddressCase{"with_a_port", "10.0.0.5:8080", true}, AddressCase{"lowest_port", "10.0.0.5:1", true},
        AddressCase{"highest_port", "127.0.0.1:65535", true}, AddressCase{"empty", "", false},
        AddressCase{"three_groups", "192.168.0", false}, AddressCase{"five_groups", "192.168.0.1.5", false},
        AddressCase{"group_over_255", "192.168.0.256", false},
        AddressCase{"four_digit_group", "192.168.0.1000", false},
        AddressCase{"empty_group", "192.168..1", false}, AddressCase{"trailing_dot", "192.168.0.1.", false},
        AddressCase{"leading_zero_read_as_octal", "010.0.0.1", false}, AddressCase{"sign", "+1.2.3.4", false},
        AddressCase{"port_zero", "10.0.0.5:0", false},
        AddressCase{"port_over_65535", "10.0.0.5:65536", false},
        AddressCase{"empty_port", "10.0.0.5:", false},
        AddressCase{"port_with_leading_zero", "10.0.0.5:080", false},
        AddressCase{"two_ports", "10.0.0.5:80:81", false},
        AddressCase{"host_name", "printer.office.local", false},
        AddressCase{"user_part", "admin@10.0.0.5", false}, AddressCase{"path", "10.0.0.5/web", false},
        AddressCase{"query", "10.0.0.5?x=1", false},
        AddressCase{"second_host", "10.0.0.5#@evil.example", false},
        AddressCase{"http", "http://10.0.0.5", true}, AddressCase{"https", "https://10.0.0.5", true},
        AddressCase{"https_with_a_port", "https://10.0.0.5:8443", true},
        AddressCase{"other_scheme", "ftp://10.0.0.5", false},
        AddressCase{"upper_case_scheme", "HTTPS://10.0.0.5", false},
        AddressCase{"scheme_twice", "https://http://10.0.0.5", false},
        AddressCase{"schemes_twice", "http://https://10.0.0.5", false},
        AddressCase{"scheme_without_host", "https://", false},
        AddressCase{"scheme_with_path", "https://10.0.0.5/", false},
        AddressCase{"scheme_with_user_part", "https://admin@10.0.0.5", false},
        AddressCase{"ipv6", "[::1]", false}, AddressCase{"inner_space", "10.0.0. 5", false},
        AddressCase{"full_width_digits", "１０.0.0.5", false}),
    test_support::case_name);

// Blanks and tabs around the text are trimmed before the check, and a refusal quotes the trimmed
// text, not what was typed.
TEST(PrinterAddressTyped, IsTrimmedFirst) {
    EXPECT_EQ(user_list::printer_address_problem("  10.0.0.5:8080 \t"), std::nullopt);
    EXPECT_EQ(user_list::printer_address_problem(" 10.0.0 "), "IP 주소 형식이 아닙니다: 10.0.0");
}

// Discovery keeps any four groups of digits; what the typed check refuses is not offered.
TEST(PortAddresses, OfferOnlyWhatWouldBeTakenTypedAndSayWhyNot) {
    // Usable addresses keep their input order and are not sorted by number: the one ending in 10
    // stays ahead of the one ending in 2. A group of all zeros is taken, as in the typed check.
    const user_list::PortAddresses sorted =
        user_list::sort_port_addresses({"10.0.0.10", "192.168.010.005", "300.1.1.1", "10.0.0.2", "0.0.0.0"});
    EXPECT_EQ(sorted.usable, (std::vector<std::string>{"10.0.0.10", "10.0.0.2", "0.0.0.0"}));
    // Two addresses are skipped, in input order: the one with leading zeros in its groups and the
    // one with a group over 255.
    ASSERT_EQ(sorted.skipped.size(), 2u);
    // skipped_port_text gives the address followed by its reason in parentheses, after a fixed
    // warning prefix.
    EXPECT_EQ(user_list::skipped_port_text(sorted.skipped[0]),
              "주의: 프린터 포트 주소를 건너뜀: 192.168.010.005 (앞에 0이 붙은 숫자(8진수로 읽힘))");
    EXPECT_EQ(user_list::skipped_port_text(sorted.skipped[1]),
              "주의: 프린터 포트 주소를 건너뜀: 300.1.1.1 (255보다 큰 숫자)");
}

}  // namespace
