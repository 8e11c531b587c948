/*
 * Helpers shared by the fuzz targets: reporting a broken property as a crash, an independent UTF-8
 * check and decoder, and scratch files for readers that take a path. broken() prints the property
 * and, through quoted(), the offending bytes, then aborts so libFuzzer keeps the input.
 * file_holding() keeps every file in one scratch folder, created at its first call and removed
 * when the process exits normally.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {

namespace {

// Bytes as a C string literal would spell them: the input that broke a property is often
// binary.
std::string quoted(std::string_view bytes) {
    // Each byte is copied as it is or escaped on its own, so a multibyte UTF-8 character becomes
    // one escape per byte.
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // A quote or backslash is escaped like a control byte, so the output reads back as one
        // literal: a newline becomes \x0A and '"' becomes \x22.
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            out += c;
        } else {
            // Eight bytes hold the four characters of \xHH and the terminating zero.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        }
    }
    return out + "\"";
}

// Removed at exit (a crash leaves it). In memory where the system has such a folder: on disk, a
// file per input costs half the time.
class Folder {
public:
    Folder() {
        std::error_code no_shm;
        // The error_code form keeps a missing /dev/shm from throwing, so the system temporary
        // folder is used instead.
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", no_shm)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "fuzz-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer it is given, which is why a writable
        // std::string is passed; if no folder can be made, broken() aborts the run.
        if (!::mkdtemp(pattern.data())) broken("a folder for the reader's files", pattern);
        path_ = pattern;
    }
    // This only runs on a normal exit; abort() from broken() skips it, which is why a crash leaves
    // the folder behind.
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

void broken(std::string_view property, std::string_view detail) {
    // %.*s prints the view by its length, since a string_view need not end in a zero byte.
    std::fprintf(stderr, "broken property: %.*s\n", static_cast<int>(property.size()), property.data());
    if (!detail.empty()) std::fprintf(stderr, "  on: %s\n", quoted(detail).c_str());
    // abort() rather than exit() makes libFuzzer treat the broken property as a crash and save the
    // input.
    std::abort();
}

// RFC 3629's table of well-formed sequences, written apart from the program's own decoder so
// that the two can disagree.
bool is_utf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned lead = byte(i);
        std::size_t length = 0;
        // A lead byte that is not listed here, such as C0, C1, F5 to FF or a bare continuation
        // byte, leaves length at 0 and fails the text.
        if (lead <= 0x7F) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = continuation(i + 1) ? 2 : 0;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            // After E0 the second byte must be A0 or higher, which refuses overlong forms; after
            // ED it must be at most 9F, which refuses the surrogates.
            const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
            length = continuation(i + 1, low, high) && continuation(i + 2) ? 3 : 0;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            // After F0 the second byte must be 90 or higher, which refuses overlong forms; after
            // F4 it must be at most 8F, which keeps code points at or below U+10FFFF.
            const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
            length = continuation(i + 1, low, high) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
        }
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::u32string code_points_of(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length is read from the lead byte alone, so it relies on the text having passed
        // is_utf8.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead's payload bits. For "가" (EA B0 80) the mask is 0x0F, giving 0xA;
        // shifting in 0x30 gives 0x2B0, and shifting in 0x00 gives 0xAC00.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += code;
        i += length;
    }
    return out;
}

std::filesystem::path file_holding(std::string_view bytes, std::string_view name) {
    // The function-local static creates the folder once, at the first call, and its destructor
    // runs at exit.
    static const Folder folder;
    const std::filesystem::path path = folder.path() / name;
    // trunc makes a second call with the same name replace the earlier bytes instead of appending
    // to them.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checking the stream after close() also catches a failure while the buffered bytes are
    // flushed.
    require(static_cast<bool>(file), "the reader's file is written", path.string());
    return path;
}

}  // namespace fuzz
