#pragma once

// The scripts that give the page its road to the native side.
//
// The page's own world gets `window.__QUILLORY__` (invoke, listen, unlisten and the shell
// operations the page uses). The message handler itself lives in a separate script world
// that only the top document of the window has, so no frame of another origin can post
// to it, and page scripts cannot replace what posts. The two worlds talk through DOM
// events on the document, carrying JSON text.

#include <string_view>

namespace quillory {

inline constexpr std::string_view kBridgeWorld = "quillory-bridge";
inline constexpr std::string_view kBridgeHandler = "quillory";

// Injected at document start into the page's own world, top frame only.
std::string_view page_bridge_script();
// Injected at document start into kBridgeWorld, top frame only.
std::string_view isolated_bridge_script();
// Run in kBridgeWorld with the arguments `event` (text) and `payload` (JSON text): hands
// one event to the page's listeners.
std::string_view event_delivery_script();

}  // namespace quillory
