// A line of standard input as the password's first line arrives from a script: written by a Unix
// shell or by cmd's echo, with or without its last line break, in any bytes.
#include "platform/console_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/named_case.h"

namespace {

struct LineCase : test_support::NamedCase {
    std::string bytes;
    std::vector<std::string> lines;  // then the input's end
};

class ReadLine : public testing::TestWithParam<LineCase> {};

TEST_P(ReadLine, TakesEachLineWithoutItsBreak) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::tmpfile(), std::fclose);
    ASSERT_TRUE(in);
    const std::string& bytes = GetParam().bytes;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), in.get()), bytes.size());
    std::rewind(in.get());

    std::vector<std::string> lines;
    while (std::optional<std::string> line = platform::read_line(in.get())) lines.push_back(*line);
    EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadLine,
    testing::Values(LineCase{"unix_breaks", "pw\nnext\n", {"pw", "next"}},
                    LineCase{"windows_breaks", "pw\r\nnext\r\n", {"pw", "next"}},
                    LineCase{"no_break_at_the_end", "pw\nnext", {"pw", "next"}},
                    LineCase{"an_empty_line_is_a_line", "\n", {""}}, LineCase{"nothing_at_all", "", {}},
                    LineCase{"a_carriage_return_inside_stays", "p\rw\n", {"p\rw"}},
                    LineCase{"only_the_break_s_own_return_goes", "pw\r\r\n", {"pw\r"}},
                    LineCase{"bytes_as_they_come", "\xEA\xB0\x80 \xFF\n", {"\xEA\xB0\x80 \xFF"}}),
    test_support::case_name);

}  // namespace
