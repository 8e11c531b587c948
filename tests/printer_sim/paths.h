// The printer's page addresses. Guest pages need no login; every /web/entry/ page needs the session.
#pragma once

#include <string_view>

namespace printer_sim::paths {

// pages.cpp hands this address, header's and address_list's to every template as main_url,
// header_url and list_url.
inline constexpr std::string_view main_frame = "/web/guest/ko/websys/webArch/mainFrame.cgi";
inline constexpr std::string_view header = "/web/guest/ko/websys/webArch/header.cgi";
inline constexpr std::string_view guest = "/web/guest/ko/websys/webArch/topPage.cgi";
inline constexpr std::string_view login_form = "/web/guest/ko/websys/webArch/authForm.cgi";
inline constexpr std::string_view login = "/web/guest/ko/websys/webArch/login.cgi";
inline constexpr std::string_view login_busy = "/web/guest/ko/websys/webArch/loginBusy.cgi";
inline constexpr std::string_view logout = "/web/entry/ko/websys/webArch/logout.cgi";
inline constexpr std::string_view admin_top = "/web/entry/ko/websys/webArch/adminTop.cgi";
// pages.cpp builds the list's refresh link by adding ?refresh=1 to this address.
inline constexpr std::string_view address_list = "/web/entry/ko/address/adrsList.cgi";
inline constexpr std::string_view address_add = "/web/entry/ko/address/adrsAdd.cgi";
// The five wizard form addresses, one per step of the wizard.
inline constexpr std::string_view set_type = "/web/entry/ko/address/adrsSetType.cgi";
inline constexpr std::string_view set_name = "/web/entry/ko/address/adrsSetName.cgi";
inline constexpr std::string_view set_mail = "/web/entry/ko/address/adrsSetMail.cgi";
inline constexpr std::string_view set_extra = "/web/entry/ko/address/adrsSetExtra.cgi";
inline constexpr std::string_view set_confirm = "/web/entry/ko/address/adrsSetConfirm.cgi";
// Ends in '/', so appending a file name forms an image's full path.
inline constexpr std::string_view images = "/images/";
// Lies outside both /web/guest/ and /web/entry/.
inline constexpr std::string_view sim_state = "/__sim/state";

}  // namespace printer_sim::paths
