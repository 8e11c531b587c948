// A list of people read from a file: the encodings Korean offices save in, and why a file holds none.
#include "user_list/csv_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "common/text.h"
#include "platform/temp_dir.h"
#include "support/named_case.h"

namespace {

using namespace std::string_literals;

// One row of the table: the file name and the bytes to write, and the people and the problem text
// that read_people_csv must return for them.
struct FileCase : test_support::NamedCase {
    const char* file_name;
    std::optional<std::string> bytes;  // nothing: no such file
    common::UserList people;
    std::string problem;
};

// gtest builds a new fixture for each test, so each case gets a new TempDir member to write its
// file into.
class ReadPeopleCsv : public testing::TestWithParam<FileCase> {
protected:
    platform::TempDir folder{"csv-test-"};

    // The file is written in binary mode so that CRLF ends, a byte order mark and NUL bytes reach
    // the disk as given. The name goes through utf8_to_path so that a Korean file name is kept.
    std::filesystem::path write(const char* name, const std::string& bytes) const {
        const std::filesystem::path path = folder.path() / common::utf8_to_path(name);
        // The unnamed ofstream is flushed and closed at the end of this statement, so the file is
        // complete before the path is returned and read.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_P(ReadPeopleCsv, GivesThePeopleOrSaysWhyNot) {
    const FileCase& c = GetParam();
    // A case with no bytes gets a path inside the folder but writes nothing there, and that is how
    // the missing-file case is built.
    const std::filesystem::path path =
        c.bytes ? write(c.file_name, *c.bytes) : folder.path() / common::utf8_to_path(c.file_name);

    const user_list::CsvRead read = user_list::read_people_csv(path);

    EXPECT_EQ(read.people, c.people);
    EXPECT_EQ(read.problem, c.problem);
}

// These bytes are in CP949, the encoding the case name says Korean Excel saves in, with CRLF ends
// and a header row. The trailing comments give the text of each line.
const std::string cp949_staff =
    "\xC0\xCC\xB8\xA7,\xC0\xCC\xB8\xDE\xC0\xCF\r\n"       // 이름,이메일
    "\xC8\xAB\xB1\xE6\xB5\xBF,hong@example.com\r\n"       // 홍길동
    "\xB1\xE8\xBF\xB5\xC8\xF1,yh.kim@example.co.kr\r\n";  // 김영희
// Every case that succeeds must give these two people. The header row is dropped in UTF-8 with or
// without a BOM, in CP949, and in tab-separated text.
const common::UserList staff{{"홍길동", "hong@example.com"}, {"김영희", "yh.kim@example.co.kr"}};
// The same problem text is expected for bytes that are neither UTF-8 nor CP949 and for UTF-16 text
// that starts with its byte order mark.
const std::string undecodable = "문자 인코딩을 알 수 없습니다 (UTF-8 또는 CP949가 아닙니다)";
const std::string nobody = "이름/이메일이 있는 줄이 없습니다";

// The UTF-16 bytes use the s suffix so that the std::string keeps its embedded NULs. Without it
// the literal would stop at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadPeopleCsv,
    testing::Values(
        FileCase{"utf8_with_header_and_crlf", "직원.csv",
                 "이름,이메일\r\n홍길동,hong@example.com\r\n김영희,yh.kim@example.co.kr\r\n", staff, ""},
        FileCase{"utf8_with_bom", "staff.csv",
                 "\xEF\xBB\xBFname,email\n홍길동,hong@example.com\n김영희,yh.kim@example.co.kr", staff, ""},
        FileCase{"cp949_as_korean_excel_saves_it", "staff.csv", cp949_staff, staff, ""},
        FileCase{"tabs_in_a_text_file", "staff.txt",
                 "홍길동\thong@example.com\n\n김영희\tyh.kim@example.co.kr\n", staff, ""},
        FileCase{"undecodable_bytes", "staff.csv", "Kim,\x80\xFFkim@example.com\r\n", {}, undecodable},
        FileCase{"utf16", "staff.txt", "\xFF\xFEK\0i\0m\0"s, {}, undecodable},
        FileCase{"empty_file", "staff.csv", "", {}, nobody},
        FileCase{"header_and_blank_lines_only", "staff.csv", "이름,이메일\r\n\r\n,\r\n", {}, nobody},
        FileCase{"just_over_the_size_limit",
                 "big.csv",
                 std::string(user_list::csv_size_limit + 1, 'a'),
                 {},
                 "파일이 너무 큽니다 (10MB 초과)"},
        FileCase{"missing_file", "gone.csv", std::nullopt, {}, "파일이 없습니다"}),
    test_support::case_name);

// A directory given as the path yields no people and a problem text of its own, not the text used
// for a missing file.
TEST(ReadPeopleCsvFolder, AFolderIsNoFile) {
    const platform::TempDir folder("csv-test-");
    const user_list::CsvRead read = user_list::read_people_csv(folder.path());
    EXPECT_TRUE(read.people.empty());
    EXPECT_EQ(read.problem, "파일을 열 수 없습니다 (일반 파일이 아닙니다)");
}

TEST(ReadPeopleCsvSize, AFileOfExactlyTheLimitIsRead) {
    const platform::TempDir folder("csv-test-");
    const std::string line = "Kim,kim@example.com\n";
    std::string bytes;
    while (bytes.size() + line.size() <= user_list::csv_size_limit) bytes += line;
    // Whole lines are added while they fit, and then spaces pad the file to exactly csv_size_limit
    // bytes. For example, with 20-byte lines and a limit of 45, two lines make 40 bytes and five
    // spaces make 45.
    bytes.append(user_list::csv_size_limit - bytes.size(), ' ');
    const std::filesystem::path path = folder.path() / "limit.csv";
    std::ofstream(path, std::ios::binary) << bytes;

    const user_list::CsvRead read = user_list::read_people_csv(path);

    EXPECT_EQ(read.problem, "");
    // The padding is shorter than one 20-byte line, so the integer division counts exactly the
    // whole lines. A tail of spaces alone adds no person.
    EXPECT_EQ(read.people.size(), bytes.size() / line.size());
}

}  // namespace
