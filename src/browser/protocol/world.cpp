/*
 * Runs code in a frame's isolated world through Runtime commands. world_for finds the world's
 * execution context, cached in the FrameTree under the connection's mutex, or asks
 * Page.createIsolatedWorld and caches the answer; run_in_world and evaluate_in_world then call a
 * function in that context. A stale ProtocolError drops the cached context and becomes a Retry, so
 * the caller tries again against the new document; other protocol errors propagate. Script
 * exceptions become Errors whose page text passes through common::outside_text. call_on_object and
 * content_frame work on remote object ids instead of frames.
 */
#include "browser/protocol/world.h"

#include "browser/protocol/injected.h"
#include "common/outside_text.h"

namespace browser::protocol {

namespace {

// The page's words: a script error's text can quote what the page holds.
std::string exception_text(const nlohmann::json& details) {
    // Prefers the exception's description over the shorter text; the generic wording is used when
    // neither is a string.
    if (auto ex = details.find("exception"); ex != details.end() && ex->is_object()) {
        if (auto description = ex->find("description"); description != ex->end() && description->is_string())
            return common::outside_text(description->get<std::string>());
    }
    if (auto text = details.find("text"); text != details.end() && text->is_string())
        return common::outside_text(text->get<std::string>());
    return "스크립트 오류";
}

// Evaluates the whole injected code in the context; with silent on, a throw comes back in
// exceptionDetails, which becomes an Error here.
void install(PageSession& page, int context, const Deadline& deadline) {
    auto result = page.call(
        "Runtime.evaluate",
        {{"expression", std::string(injected_js)}, {"contextId", context}, {"silent", true}}, deadline);
    if (result.contains("exceptionDetails")) {
        throw Error("페이지에 스크립트를 넣지 못했습니다: " + exception_text(result["exceptionDetails"]));
    }
}

Attempt<int> world_for(PageSession& page, const std::string& frame_id, const Deadline& deadline) {
    {
        // Held only to read the cache, and released before the round trip: the reader thread needs
        // this mutex to apply the events that arrive meanwhile.
        std::lock_guard lock(page.connection().mutex());
        const auto* frame = page.frames().find(frame_id);
        // A frame not in the tree is a Retry, not a failure.
        if (!frame) return Retry{"the frame is gone"};
        // A cached world is nonzero; 0 means none cached yet.
        if (frame->world) return frame->world;
    }
    // The world of that name is made for every new document by the browser itself, with our code
    // in it (PageSession::enable_domains); asked for by the same name, it is the one given back.
    int context = 0;
    try {
        auto made = page.call("Page.createIsolatedWorld",
                              {{"frameId", frame_id},
                               {"worldName", FrameTree::world_name},
                               // Spelt so by the protocol. Lets us read parent frames' layout.
                               {"grantUniveralAccess", true}},
                              deadline);
        // 0 when the reply carries no context id.
        context = made.value("executionContextId", 0);
    } catch (const ProtocolError& e) {
        if (e.kind() == ErrorKind::stale) return Retry{e.what()};
        throw;
    }
    std::lock_guard lock(page.connection().mutex());
    // The frame may have gone during the call; then nothing is cached, but the context is still
    // returned for this one use.
    if (auto* frame = page.frames().find(frame_id)) frame->world = context;
    return context;
}

// What the call into a world answers when our code is not in it yet: a document that was there
// before the browser began adding it to new ones (the first about:blank).
constexpr const char* not_installed = "not installed";

nlohmann::json call_run(PageSession& page, int context, const nlohmann::json& op, const Deadline& deadline) {
    // No returnByValue, so the answer is a RemoteObject; awaitPromise waits for whatever run
    // returns to settle.
    return page.call(
        "Runtime.callFunctionOn",
        {{"functionDeclaration",
          std::string("function(op) { const s = globalThis.__scan_addressbook; return s ? s.run(op) : '") +
              not_installed + "'; }"},
         {"executionContextId", context},
         {"arguments", nlohmann::json::array({{{"value", op}}})},
         {"awaitPromise", true}},
        deadline);
}

}  // namespace

Attempt<nlohmann::json> run_in_world(PageSession& page, const std::string& frame_id, const nlohmann::json& op,
                                     const Deadline& deadline) {
    auto world = world_for(page, frame_id, deadline);
    if (!world.done()) return world.retry();
    const int context = *world;
    nlohmann::json result;
    try {
        result = call_run(page, context, op, deadline);
        // Only a string value equal to the marker matches. E.g. on the first about:blank: the
        // marker comes back, the code is installed, and the op runs once more, three round trips
        // in all.
        if (result["result"].value("value", nlohmann::json()) == not_installed) {
            install(page, context, deadline);
            result = call_run(page, context, op, deadline);
        }
    } catch (const ProtocolError& e) {
        // The cached context belongs to a document that is gone; forgetting it makes the next
        // world_for create a fresh one.
        if (e.kind() != ErrorKind::stale) throw;
        std::lock_guard lock(page.connection().mutex());
        page.frames().forget_world(context);
        return Retry{e.what()};
    }
    if (result.contains("exceptionDetails")) {
        const std::string text = exception_text(result["exceptionDetails"]);
        // A document torn down while our promise was pending.
        if (text.find("destroyed") != std::string::npos) return Retry{text};
        throw Error("페이지 안의 스크립트가 실패했습니다: " + text);
    }
    // The RemoteObject itself, leaving its value or objectId to the caller.
    return std::move(result["result"]);
}

Attempt<nlohmann::json> evaluate_in_world(PageSession& page, const std::string& frame_id,
                                          const std::string& function_declaration, const nlohmann::json& arg,
                                          const Deadline& deadline) {
    auto world = world_for(page, frame_id, deadline);
    if (!world.done()) return world.retry();
    nlohmann::json result;
    try {
        // Runs the caller's own function, so unlike run_in_world it does not check for the
        // injected code.
        result = page.call("Runtime.callFunctionOn",
                           {{"functionDeclaration", function_declaration},
                            {"executionContextId", *world},
                            {"arguments", nlohmann::json::array({{{"value", arg}}})},
                            {"returnByValue", true},
                            {"awaitPromise", true}},
                           deadline);
    } catch (const ProtocolError& e) {
        if (e.kind() != ErrorKind::stale) throw;
        std::lock_guard lock(page.connection().mutex());
        page.frames().forget_world(*world);
        return Retry{e.what()};
    }
    if (result.contains("exceptionDetails"))
        throw Error("페이지 안의 스크립트가 실패했습니다: " + exception_text(result["exceptionDetails"]));
    // A null JSON value when the result has no value.
    return result["result"].value("value", nlohmann::json());
}

Attempt<nlohmann::json> call_on_object(PageSession& page, const std::string& object_id,
                                       const std::string& function_declaration, const nlohmann::json& arg,
                                       const Deadline& deadline) {
    nlohmann::json result;
    try {
        // The object is both `this` and the first argument; a stale error has no cached world to
        // forget, so it is only a Retry.
        result =
            page.call("Runtime.callFunctionOn",
                      {{"functionDeclaration", function_declaration},
                       {"objectId", object_id},
                       {"arguments", nlohmann::json::array({{{"objectId", object_id}}, {{"value", arg}}})},
                       {"returnByValue", true},
                       {"awaitPromise", true}},
                      deadline);
    } catch (const ProtocolError& e) {
        if (e.kind() == ErrorKind::stale) return Retry{e.what()};
        throw;
    }
    if (result.contains("exceptionDetails"))
        throw Error("페이지 안의 스크립트가 실패했습니다: " + exception_text(result["exceptionDetails"]));
    return result["result"].value("value", nlohmann::json());
}

Attempt<std::string> content_frame(PageSession& page, const std::string& object_id,
                                   const Deadline& deadline) {
    nlohmann::json node;
    try {
        // The object is released on both the failing and the succeeding path; frameId is absent
        // for an element that hosts no frame, giving an empty string.
        node = page.call("DOM.describeNode", {{"objectId", object_id}}, deadline)["node"];
    } catch (const ProtocolError& e) {
        release_object(page, object_id);
        if (e.kind() == ErrorKind::stale) return Retry{e.what()};
        throw;
    }
    release_object(page, object_id);
    return node.value("frameId", std::string());
}

void release_object(PageSession& page, const std::string& object_id) {
    // Sent without awaiting a reply, so a release that fails is never reported.
    page.send("Runtime.releaseObject", {{"objectId", object_id}});
}

}  // namespace browser::protocol
