/*
 * Builds locator queries as chains of steps and renders them two ways: as JSON for the in-page
 * code, and as Korean text for messages. selector_step turns a selector string into a css or xpath
 * step. `with` extends a query by copying it, so a query that has been handed out is never
 * changed. The frame a query runs in is given by its chain of `frame_host` queries:
 * frame_description walks that chain, and same_frame_as compares two such chains.
 */
#include "browser/query/query.h"

namespace browser::query {

Step selector_step(const std::string& selector) {
    // rfind(prefix, 0) == 0 is a prefix test. "xpath=" and "css=" are stripped (6 and 4
    // characters), while "//" and ".." stay as part of the expression.
    if (selector.rfind("xpath=", 0) == 0) return Step{Step::Kind::xpath, selector.substr(6)};
    if (selector.rfind("//", 0) == 0 || selector.rfind("..", 0) == 0)
        return Step{Step::Kind::xpath, selector};
    if (selector.rfind("css=", 0) == 0) return Step{Step::Kind::css, selector.substr(4)};
    return Step{Step::Kind::css, selector};
}

std::shared_ptr<const Query> Query::with(Step step) const {
    // The copy shares `frame_host` and every step's `other` pointer and keeps `described`, so both
    // queries run in the same frame and start with the same wording.
    auto next = std::make_shared<Query>(*this);
    next->steps.push_back(std::move(step));
    return next;
}

// Each step becomes an object tagged by "kind". text and text_regex both use "text" and differ by
// carrying "text" or "pattern"; either nests the other query's steps only, since it runs in the
// same frame; `first` is not sent, only `index`.
nlohmann::json Query::steps_json() const {
    auto list = nlohmann::json::array();
    for (const auto& step : steps) {
        switch (step.kind) {
            case Step::Kind::css:
                list.push_back({{"kind", "css"}, {"selector", step.text}});
                break;
            case Step::Kind::xpath:
                list.push_back({{"kind", "xpath"}, {"expression", step.text}});
                break;
            case Step::Kind::role:
                list.push_back({{"kind", "role"}, {"role", step.text}, {"name", step.extra}});
                break;
            case Step::Kind::text:
                list.push_back({{"kind", "text"}, {"text", step.text}});
                break;
            case Step::Kind::text_regex:
                list.push_back({{"kind", "text"}, {"pattern", step.text}, {"flags", step.extra}});
                break;
            case Step::Kind::title:
                list.push_back({{"kind", "title"}, {"text", step.text}});
                break;
            case Step::Kind::has_text:
                list.push_back({{"kind", "has_text"}, {"text", step.text}});
                break;
            case Step::Kind::nth:
                list.push_back({{"kind", "nth"}, {"index", step.index}});
                break;
            case Step::Kind::either:
                list.push_back({{"kind", "or"}, {"steps", step.other->steps_json()}});
                break;
        }
    }
    return list;
}

namespace {

// What a role is called in Korean; roles without a usual name keep their own.
std::string role_name(const std::string& role) {
    static const std::pair<const char*, const char*> names[] = {
        {"link", "링크"},          {"button", "버튼"},        {"checkbox", "체크박스"},
        {"radio", "라디오 버튼"},  {"textbox", "입력칸"},     {"combobox", "선택 목록"},
        {"option", "선택 항목"},   {"row", "표의 행"},        {"cell", "표의 칸"},
        {"heading", "제목"},       {"img", "그림"},           {"list", "목록"},
        {"listitem", "목록 항목"}, {"menuitem", "메뉴 항목"}, {"tab", "탭"},
        {"dialog", "대화상자"},
    };
    for (const auto& [english, korean] : names) {
        if (role == english) return korean;
    }
    // A role not in the table is shown after a prefix word, followed by its own name.
    return "역할 " + role;
}

std::string in_quotes(const std::string& text) { return "'" + text + "'"; }

// How one step reads after the steps before it: a search inside them, or a narrowing of them.
std::string step_description(const Step& step) {
    switch (step.kind) {
        case Step::Kind::css:
            return "요소 " + in_quotes(step.text);
        case Step::Kind::xpath:
            return "요소 " + in_quotes("xpath=" + step.text);
        case Step::Kind::role:
            // The accessible name, when there is one, follows the role in quotes.
            return role_name(step.text) + (step.extra.empty() ? "" : ' ' + in_quotes(step.extra));
        case Step::Kind::text:
            return "텍스트 " + in_quotes(step.text);
        case Step::Kind::text_regex:
            return "텍스트 /" + step.text + "/" + step.extra;
        case Step::Kind::title:
            return "title " + in_quotes(step.text);
        case Step::Kind::has_text:
            return '(' + in_quotes(step.text) + " 포함)";
        case Step::Kind::nth:
            // `index` counts from 0 and is shown from 1: index 2 reads as the 3rd; a step written
            // as first() keeps its own wording.
            return step.first ? "중 첫 번째" : "중 " + std::to_string(step.index + 1) + "번째";
        case Step::Kind::either:
            return "또는 " + step.other->description();
    }
    return {};
}

// Steps that narrow what the steps before them matched, rather than search inside it.
bool narrows(const Step& step) {
    return step.kind == Step::Kind::has_text || step.kind == Step::Kind::nth ||
           step.kind == Step::Kind::either;
}

}  // namespace

// Starts from the caller's wording for the first `described_steps` steps and adds the rest. A
// narrowing step is joined with a space and a search step with " 안의 ": css "form", then role
// button "OK", then first() reads "요소 'form' 안의 버튼 'OK' 중 첫 번째".
std::string Query::description() const {
    std::string text = described;
    for (std::size_t i = described_steps; i < steps.size(); ++i) {
        if (!text.empty()) text += narrows(steps[i]) ? " " : " 안의 ";
        text += step_description(steps[i]);
    }
    return text;
}

// Recurses up the hosts first, so the outermost frame comes first. A host made of one css step is
// shown as just its quoted selector.
std::string Query::frame_description() const {
    if (!frame_host) return {};
    std::string parent = frame_host->frame_description();
    const auto& host = frame_host->steps;
    const std::string selector = host.size() == 1 && host[0].kind == Step::Kind::css
                                     ? in_quotes(host[0].text)
                                     : frame_host->description();
    return (parent.empty() ? "" : parent + " 안의 ") + "프레임 " + selector;
}

bool Query::same_frame_as(const Query& other) const {
    const Query* a = frame_host.get();
    const Query* b = other.frame_host.get();
    // Walks both chains level by level; at each level the same object or the same serialised steps
    // counts as the same host. `described` is not compared.
    for (; a && b; a = a->frame_host.get(), b = b->frame_host.get()) {
        if (a != b && a->steps_json() != b->steps_json()) return false;
    }
    // True only when both chains run out at the same depth.
    return a == b;
}

}  // namespace browser::query
