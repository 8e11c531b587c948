#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "platform/text_decoding.h"

namespace platform {

namespace {

class Converter {
public:
    Converter() : cd_(iconv_open("UTF-8", "CP949")) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("CP949 변환을 쓸 수 없습니다 (iconv)");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

}  // namespace

std::optional<std::string> cp949_to_utf8(std::string_view bytes) {
    Converter converter;
    // A CP949 character of one or two bytes never takes more than three in UTF-8.
    std::string out(bytes.size() * 3 / 2 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());  // iconv's signature; it does not write there
    std::size_t in_left = bytes.size();
    char* to = out.data();
    std::size_t out_left = out.size();
    while (in_left > 0) {
        if (iconv(converter.get(), &in, &in_left, &to, &out_left) != static_cast<std::size_t>(-1)) continue;
        if (errno != E2BIG) return std::nullopt;  // EILSEQ: invalid; EINVAL: cut off at the end
        const std::size_t used = static_cast<std::size_t>(to - out.data());
        out.resize(out.size() * 2);
        to = out.data() + used;
        out_left = out.size() - used;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

}  // namespace platform
