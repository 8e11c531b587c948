#pragma once

// The object names of the window's controls, for tests and accessibility tools that find a
// control by name rather than by its wording. A field of App or RecipientRow is named as it is.
namespace ui::widget_names {

inline constexpr char ip_cb[] = "ip_cb";
inline constexpr char refresh_button[] = "refresh_button";
inline constexpr char choose_printers_button[] = "choose_printers_button";
inline constexpr char admin_id_var[] = "admin_id_var";
inline constexpr char admin_pw_var[] = "admin_pw_var";
inline constexpr char save_results_button[] = "save_results_button";
inline constexpr char csv_button[] = "csv_button";
inline constexpr char add_button[] = "add_button";
inline constexpr char remove_button[] = "remove_button";
inline constexpr char canvas[] = "canvas";
inline constexpr char inner[] = "inner";
inline constexpr char log_text[] = "log_text";
inline constexpr char headful_var[] = "headful_var";
inline constexpr char keep_going_var[] = "keep_going_var";
inline constexpr char progress_bar[] = "progress_bar";
inline constexpr char stop_button[] = "stop_button";
inline constexpr char run_button[] = "run_button";
inline constexpr char check_button[] = "check_button";
inline constexpr char diagnostics_button[] = "diagnostics_button";

// In each recipient row.
inline constexpr char row_frame[] = "row_frame";
inline constexpr char sel_var[] = "sel_var";
inline constexpr char idx_label[] = "idx_label";
inline constexpr char name_var[] = "name_var";
inline constexpr char email_var[] = "email_var";
inline constexpr char result_label[] = "result_label";

// In the "프린터 선택" dialog; each address's check box has the address as its accessible name.
inline constexpr char printer_box[] = "printer_box";
inline constexpr char typed_address[] = "typed_address";
inline constexpr char add_address_button[] = "add_address_button";
inline constexpr char address_problem[] = "address_problem";
inline constexpr char ok_button[] = "ok_button";
inline constexpr char cancel_button[] = "cancel_button";

}  // namespace ui::widget_names
