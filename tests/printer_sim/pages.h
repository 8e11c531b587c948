// The printer's pages, rendered from the templates for one model.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "printer_sim/printer_sim.h"
#include "printer_sim/wizard.h"

namespace printer_sim::pages {

// The frame set with `work_url` in its work frame.
std::string main_frame(std::string_view work_url);
// What the main page's address serves on a model whose main_page is not the printer's.
std::string not_a_printer(MainPage page);
// `login_form_url`: where the "로그인" link leads.
std::string header(bool logged_in, const Model& model, std::string_view login_form_url);
std::string guest();
// `kept_id`, `kept_pw`: what a refused login sent, kept in hidden fields (base64) when the model
// keeps them.
std::string login_form(const Model& model, std::string_view error, std::string_view kept_id = {},
                       std::string_view kept_pw = {});
std::string admin_top(const Model& model);
// The list's rows for `entries`, numbered from `first_number`.
std::string entry_rows(const Model& model, const std::vector<StoredEntry>& entries,
                       std::size_t first_number = 1);
// `rows`: entry_rows of every entry listed. end_session: the page also withdraws the header's
// logout and reloads the header.
std::string address_list(const Model& model, const std::string& rows, bool end_session);
// The page for the step the wizard expects next.
std::string wizard_page(const Model& model, const Wizard& wizard);
std::string wizard_error();
std::string login_busy();
std::string session_expired();
std::string book_full(int capacity);

}  // namespace printer_sim::pages
