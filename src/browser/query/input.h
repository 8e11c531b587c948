#pragma once

#include <string>

#include "browser/protocol/page_session.h"

namespace browser::detail {

// Real input events, as a person's mouse and keyboard would send them. Coordinates are CSS
// pixels in the top-level viewport.
void mouse_move(PageSession& page, double x, double y, const Deadline& deadline);
void mouse_click(PageSession& page, double x, double y, const Deadline& deadline);

// The frame whose document holds the focused element, where a key goes: the main frame when the
// focus is there, or while the page is between documents.
std::string focused_frame(PageSession& page, const Deadline& deadline);

// A key by name ("Tab", "Enter", "a"), optionally with modifiers ("Shift+Tab").
void key_press(PageSession& page, const std::string& key, const Deadline& deadline);
void insert_text(PageSession& page, const std::string& text, const Deadline& deadline);

}  // namespace browser::detail
