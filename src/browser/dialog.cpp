/*
 * Wraps a dialog's shared state. accept and dismiss only record the answer in that state, for the
 * code sharing it to act on.
 */
#include "browser/page.h"
#include "browser/protocol/dialog_state.h"

namespace browser {

Dialog::Dialog(std::shared_ptr<protocol::DialogState> state) : state_(std::move(state)) {}

std::string Dialog::type() const { return state_->type; }
std::string Dialog::message() const { return state_->message; }

void Dialog::accept(const std::string& prompt_text) {
    state_->answered = true;
    state_->accept = true;
    // An empty prompt_text falls back to the dialog's default prompt.
    state_->prompt_text = prompt_text.empty() ? state_->default_prompt : prompt_text;
}

void Dialog::dismiss() {
    state_->answered = true;
    state_->accept = false;
}

}  // namespace browser
