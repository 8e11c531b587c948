#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "browser/protocol/attempt.h"
#include "browser/protocol/page_session.h"

namespace browser::protocol {

// Calls into the injected code in our isolated world of a frame, so the page's own scripts never
// see it. The browser makes that world, with the code in it, for every new document; a document
// that was there before is given both on first use.
// A Retry when the frame or its document went away meanwhile.
//
// Returns the protocol's RemoteObject for `__scan_addressbook.run(op)`.
Attempt<nlohmann::json> run_in_world(PageSession& page, const std::string& frame_id, const nlohmann::json& op,
                                     const Deadline& deadline);

// Calls `function_declaration` (a function of one argument) with `arg` in our isolated world of
// the frame; returns its JSON value. A Retry when the frame or its document went away meanwhile.
Attempt<nlohmann::json> evaluate_in_world(PageSession& page, const std::string& frame_id,
                                          const std::string& function_declaration, const nlohmann::json& arg,
                                          const Deadline& deadline);

// Calls `function_declaration` with `this` and first argument the remote object, and `arg`
// second; returns its JSON value.
Attempt<nlohmann::json> call_on_object(PageSession& page, const std::string& object_id,
                                       const std::string& function_declaration, const nlohmann::json& arg,
                                       const Deadline& deadline);

// The id of the frame that the element hosts (a frame or iframe element), empty when it hosts
// none. Releases the element.
Attempt<std::string> content_frame(PageSession& page, const std::string& object_id, const Deadline& deadline);

void release_object(PageSession& page, const std::string& object_id);

}  // namespace browser::protocol
