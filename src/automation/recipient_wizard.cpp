#include "automation/recipient_wizard.h"

#include <algorithm>
#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "automation/fallback.h"
#include "automation/page_statement.h"
#include "automation/printer_navigation.h"
#include "automation/timeouts.h"
#include "browser/errors.h"
#include "common/outside_text.h"
#include "common/text.h"

namespace automation {

namespace {

// Label texts of the e-mail field across printer models, most specific first.
constexpr std::array<const char*, 5> email_labels = {"이메일 주소(필수)", "이메일 주소", "E-mail Address",
                                                     "Email Address", "Email"};
constexpr const char* text_fields = "input[type='text'], input[type='email'], textarea";

// The seven fields of a dump record, in order; a password's value never leaves the page.
constexpr const char* input_record_js = R"JS((el) => {
    const text = (v) => (v === undefined || v === null) ? '' : String(v);
    const isPassword = text(el.type).toLowerCase() === 'password';
    return [el.tagName, el.type, el.name, el.id, el.placeholder, isPassword ? '' : el.value, el.className]
        .map(text);
})JS";

// The field's maxlength (-1 when it has none) and the value's length, both as the browser counts
// them: in UTF-16 units, which is what maxlength limits.
constexpr const char* length_limit_js = R"JS((el, value) => ({
    max: typeof el.maxLength === 'number' ? el.maxLength : -1,
    length: String(value).length,
}))JS";

constexpr std::array<const char*, 7> input_record_keys = {"tag",         "type",  "name",     "id",
                                                          "placeholder", "value", "className"};

std::string format_input_record(const nlohmann::json& fields) {
    std::string out = "{";
    for (std::size_t i = 0; i < input_record_keys.size(); ++i) {
        if (i) out += ", ";
        const std::string value =
            i < fields.size() && fields[i].is_string() ? fields[i].get<std::string>() : "";
        out += std::string("'") + input_record_keys[i] + "': '" + common::outside_text(value) + "'";
    }
    return out + "}";
}

browser::Locator next_button(const browser::FrameLocator& work_frame) {
    return work_frame.get_by_role("button", "다음으로 이동");
}

browser::Locator confirm_button(const browser::FrameLocator& work_frame) {
    return work_frame.get_by_role("button", "확인");
}

// The first text field of `container`, if it is there, becomes visible and is enabled.
std::optional<browser::Locator> usable_field_in(const browser::Locator& container) {
    if (container.count() == 0) return std::nullopt;
    browser::Locator field = container.locator(text_fields).first();
    if (field.count() == 0) return std::nullopt;
    field.wait_for({.timeout_ms = timeouts::email_field});
    if (!field.is_enabled()) return std::nullopt;
    return field;
}

// One pass over the label texts: the first usable field in the container that `container_of`
// finds for a label; `found` is the log message for a success.
std::optional<browser::Locator> email_field_by_label(
    common::UILogger& log, const std::function<browser::Locator(const char* label)>& container_of,
    const std::function<std::string(const char* label)>& found) {
    for (const char* label : email_labels) {
        std::optional<browser::Locator> field;
        if (try_step([&] { field = usable_field_in(container_of(label)); }) && field) {
            log.log(found(label));
            return field;
        }
    }
    return std::nullopt;
}

std::optional<browser::Locator> email_field_by_row(const browser::FrameLocator& work_frame,
                                                   common::UILogger& log) {
    return email_field_by_label(
        log,
        // The first row in document order: an outer layout row enclosing the label counts.
        [&](const char* label) { return work_frame.locator("tr").filter_has_text(label).first(); },
        [](const char* label) {
            return std::string("✅ 이메일 입력칸 탐지: tr:has-text('") + label + "') 내부";
        });
}

std::optional<browser::Locator> email_field_near_label(const browser::FrameLocator& work_frame,
                                                       common::UILogger& log) {
    return email_field_by_label(
        log,
        [&](const char* label) {
            return work_frame.get_by_text(label)
                .first()
                .locator("xpath=ancestor::tr[1] | ancestor::td[1]")
                .first();
        },
        [](const char* label) {
            return std::string("✅ 이메일 입력칸 탐지: text '") + label + "' 주변(ancestor) 내부";
        });
}

std::optional<browser::Locator> last_usable_text_field(const browser::FrameLocator& work_frame,
                                                       common::UILogger& log) {
    const browser::Locator fields = work_frame.locator(text_fields);
    for (int i = fields.count() - 1; i >= 0; --i) {
        const browser::Locator candidate = fields.nth(i);
        bool usable = false;
        if (try_step([&] { usable = candidate.is_visible() && candidate.is_enabled(); }) && usable) {
            log.log("⚠️ 이메일 입력칸 fallback(마지막 visible textbox): index=" +
                    std::to_string(i));
            return candidate;
        }
    }
    return std::nullopt;
}

// A value longer than the field takes would be cut as it is typed: it fails before that, saying so.
void fail_if_too_long(const browser::Locator& field, const std::string& value, common::UILogger& log,
                      const std::string& label, const browser::FrameLocator* work_frame) {
    nlohmann::json limit;
    if (!try_step([&] { limit = field.evaluate(length_limit_js, value); }) || !limit.is_object()) return;
    const int max = limit.value("max", -1);
    const int length = limit.value("length", 0);
    if (max < 0 || length <= max) return;
    if (work_frame) dump_inputs(*work_frame, log);
    throw std::runtime_error(label + " 값이 복합기 입력 칸의 최대 길이(" + std::to_string(max) +
                             "자)보다 깁니다(" + std::to_string(length) + "자): '" +
                             common::outside_text(value) + "'");
}

}  // namespace

void add_email_recipient(const browser::FrameLocator& work_frame, common::UILogger& log,
                         const std::string& entry_name, const std::string& email, bool* confirm_clicked) {
    log.log("등록 시작: 이름='" + common::outside_text(entry_name) + "', 이메일='" +
            common::outside_text(email) + "'");
    // After each click the page it leads to is raced against one that states a failure, which is
    // then named in the printer's words at once (page_statement.h).
    safe_click(work_frame.get_by_role("link", "사용자 추가"), log, "사용자 추가", true,
               timeouts::wizard_click);
    expect_page(work_frame, next_button(work_frame), timeouts::wizard_page);

    robust_check_email_recipient(work_frame, log);
    safe_click(next_button(work_frame), log, "다음(유형 선택 완료)", true, timeouts::wizard_click);

    const browser::Locator name_field = work_frame.locator("input[name=\"entryNameIn\"]").first();
    expect_page(work_frame, name_field, timeouts::name_field);
    fill_and_verify(name_field, entry_name, log, "이름", &work_frame);
    safe_click(next_button(work_frame), log, "다음(이름 완료)", true, timeouts::wizard_click);
    expect_page(work_frame, next_button(work_frame), timeouts::wizard_page);

    const browser::Locator email_field = find_email_input_by_label(work_frame, log);
    fill_and_verify(email_field, email, log, "이메일", &work_frame);
    if (try_step([&] {
            work_frame.get_by_role("checkbox", "수신처와 발신자로 모두 등록")
                .check({.timeout_ms = timeouts::sender_box});
        })) {
        log.log("체크: 수신처와 발신자로 모두 등록");
    } else {
        log.log("주의: '수신처와 발신자로 모두 등록' 옵션 없음(모델별 상이)");
    }
    safe_click(next_button(work_frame), log, "다음(이메일 완료)", true, timeouts::wizard_click);

    // Only some models have one more page before the confirmation; the page shows which it is.
    if (probe_page_after_email(work_frame, timeouts::extra_step) == PageAfterEmail::extra_page)
        try_step(
            [&] { safe_click(next_button(work_frame), log, "다음(추가 STEP)", true, timeouts::extra_step); });
    // Awaited before the click, as safe_click would anyway, so that confirm_clicked turns true only
    // once "확인" is there: from its click on, the printer may have stored the entry.
    const browser::Locator confirm = confirm_button(work_frame);
    expect_page(work_frame, confirm, timeouts::wizard_click);
    if (confirm_clicked) *confirm_clicked = true;
    safe_click(confirm, log, "확인(등록 완료)", true, timeouts::wizard_click);
    wait_addressbook_ready(work_frame, log, timeouts::addressbook_ready);
}

PageAfterEmail probe_page_after_email(const browser::FrameLocator& work_frame, int timeout_ms) {
    const browser::Locator next = next_button(work_frame);
    const browser::Locator confirm = confirm_button(work_frame);
    // A page that states a failure ends the look at once: it is neither, and says why.
    if (!try_step([&] {
            next.or_(confirm).or_(failure_statement(work_frame)).first().wait_for({.timeout_ms = timeout_ms});
        }) ||
        (!next.is_visible() && !confirm.is_visible()))
        return PageAfterEmail::neither;
    // A page offering both still has a step to go.
    return next.is_visible() ? PageAfterEmail::extra_page : PageAfterEmail::confirmation;
}

void robust_check_email_recipient(const browser::FrameLocator& work_frame, common::UILogger& log) {
    log.log("STEP: '이메일 수신처' 체크 시도");
    const browser::Locator box = work_frame.get_by_role("checkbox", "이메일 수신처");
    if (try_step([&] {
            box.wait_for({.timeout_ms = timeouts::email_box});
            box.check();
        })) {
        log.log("✅ 체크 성공: role checkbox(name='이메일 수신처')");
        return;
    }
    log.log("role checkbox 실패 → tr 기반 재시도");
    // Models whose box has no accessible name: the box in the row that carries the text.
    const browser::Locator row = work_frame.locator("tr").filter_has_text("이메일 수신처").first();
    row.wait_for({.timeout_ms = timeouts::email_row});
    row.locator("input[type='checkbox']").first().check();
    log.log("✅ 체크 성공: tr:has-text('이메일 수신처') 내부 checkbox");
}

browser::Locator find_email_input_by_label(const browser::FrameLocator& work_frame, common::UILogger& log) {
    if (auto field = email_field_by_row(work_frame, log)) return *field;
    if (auto field = email_field_near_label(work_frame, log)) return *field;
    if (auto field = last_usable_text_field(work_frame, log)) return *field;
    dump_inputs(work_frame, log);
    throw std::runtime_error("이메일 입력칸을 찾지 못했습니다(라벨 기반 탐색 실패).");
}

void fill_and_verify(const browser::Locator& locator, const std::string& value, common::UILogger& log,
                     const std::string& label, const browser::FrameLocator* work_frame) {
    locator.wait_for({.timeout_ms = timeouts::verify});
    fail_if_too_long(locator, value, log, label, work_frame);
    try_step([&] { locator.scroll_into_view_if_needed({.timeout_ms = timeouts::verify}); });
    locator.click();
    locator.fill(value);
    try_step([&] { locator.page().keyboard().press("Tab"); });
    std::string current;
    if (!try_step([&] { current = locator.input_value(); })) current.clear();
    // Blank counts as empty: an empty value, or one the field turned into spaces, never passes.
    if (common::trim(current).empty() || common::trim(current) != common::trim(value)) {
        const std::string shown = common::outside_text(current);
        log.log("❌ " + label + " 입력 검증 실패. 현재값='" + shown + "' 기대값='" +
                common::outside_text(value) + "'");
        if (work_frame) dump_inputs(*work_frame, log);
        throw std::runtime_error(label + " 입력 실패(값이 비었거나 다름). 현재값='" + shown + "'");
    }
    log.log("✅ " + label + " 입력 검증 OK");
}

void dump_inputs(const browser::FrameLocator& work_frame, common::UILogger& log, int limit) {
    try {
        const browser::Locator inputs = work_frame.locator("input, textarea");
        const int count = inputs.count();
        log.log("[디버그] input/textarea 후보 개수 = " + std::to_string(count));
        for (int i = 0; i < std::min(count, limit); ++i) {
            const browser::Locator input = inputs.nth(i);
            try {
                if (!input.is_visible()) continue;
            } catch (const browser::Error&) {
                continue;
            }
            const std::string index = std::to_string(i);
            try {
                log.log("[디버그] #" + index + " " + format_input_record(input.evaluate(input_record_js)));
            } catch (const browser::Error&) {
                log.log("[디버그] #" + index + " (정보 읽기 실패)");
            }
        }
    } catch (const browser::Error&) {
        // Never fails, not even on a gone browser: it only explains a failure already on its way.
        log.log("[디버그] 후보 덤프 실패");
    }
}

}  // namespace automation
