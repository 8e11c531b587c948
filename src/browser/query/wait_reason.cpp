#include "browser/query/wait_reason.h"

#include "browser/errors.h"
#include "common/outside_text.h"
#include "common/text.h"

namespace browser::query {

namespace {

// Enough for a tag, an id and a few classes; a page's longer names are cut.
constexpr std::size_t covering_limit = 80;

}  // namespace

void WaitReason::note(const nlohmann::json& reason) {
    if (!reason.is_object()) return;
    why_ = reason.value("why", std::string());
    covering_ = reason.value("by", std::string());
    if (why_ != "missing") seen_ = true;
}

std::string WaitReason::text() const {
    if (why_ == "hidden") return " — 보이지 않음";
    if (why_ == "covered") {
        // The covering element's names are the printer's page's words.
        if (covering_.empty()) return std::string(covered_words);
        return std::string(covered_words) + ": " +
               common::outside_text(common::cut_to(covering_, covering_limit));
    }
    if (why_ == "disabled") return " — 비활성";
    if (why_ == "readonly") return " — 읽기 전용";
    if (why_ == "moving") return " — 움직이는 중";
    // Gone after an earlier round found it: within a round the page says so itself.
    if (why_ == "detached" || (why_ == "missing" && seen_)) return " — 문서에서 사라짐";
    return {};
}

}  // namespace browser::query
