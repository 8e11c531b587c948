#pragma once

#include <QLabel>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

#include "automation/engine.h"

namespace ui {

// What one printer of the last run that reached a row made of it.
struct PrinterMark {
    std::string ip;
    automation::EntryOutcome outcome;
    bool stopped = false;  // not attempted because the run was stopped
};

// A row's outcome in the last run that reached it, on each of that run's printers. With one
// printer: "✅ 등록됨", "❌ 실패", "⚠️ 확인 필요" or, not tried for a reason, "시도 안
// 함", the reason as the tool tip. With several: "✅ 등록됨" on all, "✅ {r}/{p}" on some, "❌" on none, the
// tool tip one line per printer. Nothing is shown while no printer has attempted the row. Screen readers hear
// the shown text as its description.
class ResultLabel : public QLabel {
public:
    static constexpr const char* registered_text = "✅ 등록됨";
    static constexpr const char* failed_text = "❌ 실패";
    static constexpr const char* unknown_text = "⚠️ 확인 필요";
    static constexpr const char* on_none_text = "❌";
    static constexpr const char* untried_text = "시도 안 함";
    static constexpr const char* unknown_hint =
        "확인 버튼을 누른 뒤 실패했습니다. 복합기 주소록에서 등록 여부를 확인하세요.";

    explicit ResultLabel(QWidget* parent = nullptr);

    const std::vector<PrinterMark>& marks() const { return marks_; }
    // One mark per printer of the run, in its order; empty: no result.
    void set_marks(std::vector<PrinterMark> marks);
    void set_mark(std::size_t printer, const automation::EntryOutcome& outcome, bool stopped = false);
    void clear() { set_marks({}); }

    bool registered_on(std::size_t printer) const;
    bool registered_anywhere() const;
    bool needs_check() const;  // "확인 필요" on some printer
    bool attempted() const;    // some printer has a result for it

private:
    void show_marks();

    std::vector<PrinterMark> marks_;
};

}  // namespace ui
