#pragma once

#include <QPointer>
#include <vector>

class QWidget;

namespace ui {

// For the length of a run (or a check) the window takes no input but a stop and its close
// request: everything in `disabled` is disabled and `stop` enabled. All is given back as it was
// when the guard goes, the focus included.
class RunGuard {
public:
    RunGuard(std::vector<QWidget*> disabled, QWidget* stop);
    ~RunGuard();
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

private:
    std::vector<QWidget*> disabled_;
    QWidget* stop_;
    QPointer<QWidget> focus_;
};

}  // namespace ui
