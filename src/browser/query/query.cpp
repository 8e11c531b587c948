#include "browser/query/query.h"

namespace browser::detail {

std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Step selector_step(const std::string& selector) {
    if (selector.rfind("xpath=", 0) == 0) return Step{Step::Kind::xpath, selector.substr(6)};
    if (selector.rfind("//", 0) == 0 || selector.rfind("..", 0) == 0)
        return Step{Step::Kind::xpath, selector};
    if (selector.rfind("css=", 0) == 0) return Step{Step::Kind::css, selector.substr(4)};
    return Step{Step::Kind::css, selector};
}

std::shared_ptr<const Query> Query::with(Step step) const {
    auto next = std::make_shared<Query>(*this);
    next->steps.push_back(std::move(step));
    return next;
}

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

std::string step_description(const Step& step) {
    switch (step.kind) {
        case Step::Kind::css:
            return "locator(" + quoted(step.text) + ")";
        case Step::Kind::xpath:
            return "locator(" + quoted("xpath=" + step.text) + ")";
        case Step::Kind::role:
            return "get_by_role(" + quoted(step.text) +
                   (step.extra.empty() ? "" : ", name=" + quoted(step.extra)) + ")";
        case Step::Kind::text:
            return "get_by_text(" + quoted(step.text) + ")";
        case Step::Kind::text_regex:
            return "get_by_text(/" + step.text + "/" + step.extra + ")";
        case Step::Kind::title:
            return "get_by_title(" + quoted(step.text) + ")";
        case Step::Kind::has_text:
            return "filter(has_text=" + quoted(step.text) + ")";
        case Step::Kind::nth:
            return step.first ? "first()" : "nth(" + std::to_string(step.index) + ")";
        case Step::Kind::either:
            return "or_(" + step.other->description() + ")";
    }
    return {};
}

}  // namespace

std::string Query::description() const {
    std::string text;
    for (const auto& step : steps) {
        if (!text.empty()) text += '.';
        text += step_description(step);
    }
    return text;
}

std::string Query::frame_description() const {
    if (!frame_host) return {};
    std::string parent = frame_host->frame_description();
    const auto& host = frame_host->steps;
    const std::string selector = host.size() == 1 && host[0].kind == Step::Kind::css
                                     ? quoted(host[0].text)
                                     : frame_host->description();
    return (parent.empty() ? "" : parent + ".") + "frame_locator(" + selector + ")";
}

bool Query::same_frame_as(const Query& other) const {
    const Query* a = frame_host.get();
    const Query* b = other.frame_host.get();
    for (; a && b; a = a->frame_host.get(), b = b->frame_host.get()) {
        if (a != b && a->steps_json() != b->steps_json()) return false;
    }
    return a == b;
}

}  // namespace browser::detail
