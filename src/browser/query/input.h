#pragma once

#include <string>

#include "browser/protocol/page_session.h"

namespace browser::query {

// Real input events, as a person's mouse and keyboard would send them. Coordinates are CSS
// pixels in the top-level viewport.
void mouse_move(protocol::PageSession& page, double x, double y, const protocol::Deadline& deadline);
void mouse_click(protocol::PageSession& page, double x, double y, const protocol::Deadline& deadline);

// The frame whose document holds the focused element, where a key goes: the main frame when the
// focus is there, or while the page is between documents.
std::string focused_frame(protocol::PageSession& page, const protocol::Deadline& deadline);

// A key by name ("Tab", "Enter", "a"), optionally with modifiers ("Shift+Tab").
void key_press(protocol::PageSession& page, const std::string& key, const protocol::Deadline& deadline);
void insert_text(protocol::PageSession& page, const std::string& text, const protocol::Deadline& deadline);

}  // namespace browser::query
