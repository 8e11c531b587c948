#pragma once

#include <QLabel>
#include <QString>

namespace ui {

enum class RowResult { none, registered, failed };

// A row's outcome in the last run that reached it, "stored on this printer" or "failed there".
// Screen readers hear the shown text as its description; a failure's reason is its tool tip.
class ResultLabel : public QLabel {
public:
    static constexpr const char* registered_text = "✅ 등록됨";
    static constexpr const char* failed_text = "❌ 실패";

    explicit ResultLabel(QWidget* parent = nullptr);

    RowResult result() const { return result_; }
    // `reason` is shown only with a failure.
    void set_result(RowResult result, const QString& reason = {});

private:
    RowResult result_ = RowResult::none;
};

}  // namespace ui
