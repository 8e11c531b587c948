#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace browser::query {

// Why the page has not done what a query waits for, as the in-page code said at its last look of
// each round (injected.js, poll), kept across the rounds for the end of the time-out's text:
// "시간 초과(3000 ms): 링크 '주소록' 클릭 — 다른 요소에 가려짐: div#overlay.modal".
class WaitReason {
public:
    // One pending round's reason ({"why": …, "by": …}); null when the round gave none.
    void note(const nlohmann::json& reason);
    // " — 보이지 않음", …; empty while the page has given no reason, or only that nothing matches
    // and nothing ever did.
    std::string text() const;

private:
    std::string why_;
    std::string covering_;  // the covering element, as the page names it
    bool seen_ = false;     // a round found the element
};

}  // namespace browser::query
