/*
 * Holds three JavaScript sources as static string views for injection into the web view. The page
 * script gives the page window.__QUILLORY__. Its invoke numbers each call, keeps the call's
 * promise in a map and dispatches a request event. The isolated script, in the bridge world, turns
 * that event into an invoke message posted to the native handler. It answers with a reply event
 * carrying the same id, and that reply settles the promise. Native events come back through the
 * event delivery script as an event event, which the page script hands to listeners or queues.
 */
#include "linux/bridge/bridge_script.h"

namespace quillory {

// Re-running the page script does nothing once __QUILLORY__ exists. Events for a name with no
// listener are queued up to 32, and a 33rd push shifts out the oldest. The first listen for that
// name takes the queue and replays it on a timer through deliver, so if no listener is left by
// then, the payloads go back into the queue. Handlers run from a copy of the map, so one that
// stops itself does not disturb the loop, and one that throws is only logged. Listener ids are
// unique across names, which lets unlisten delete an id from every map.
std::string_view page_bridge_script() {
  // A reply that does not parse is still matched by the leading {"id":N, that the isolated script
  // writes, and that call rejects with "invalid bridge reply". A reply for an unknown or already
  // settled id is ignored. invoke rejects at once, before making a pending entry, when its
  // arguments cannot be made JSON, and it sends {} for undefined arguments. Clicks are taken over
  // only for the primary button without Meta or Alt, and only for the four listed schemes.
  // reportState sends unsaved as true only for exactly true, and a missing language as the text
  // "undefined".
  static constexpr std::string_view kScript = R"JS((() => {
  "use strict";
  if (window.__QUILLORY__) return;
  const REQUEST = "quillory-bridge:request";
  const REPLY = "quillory-bridge:reply";
  const EVENT = "quillory-bridge:event";
  const STATE = "quillory-bridge:state";
  // Events that arrive before anyone listens (the start-up announcement comes before the
  // page has mounted) wait for the first listener of their name.
  const UNHEARD_LIMIT = 32;
  const pending = new Map();
  const listeners = new Map();
  const unheard = new Map();
  let nextCall = 1;
  let nextListener = 1;

  const parseDetail = (event) => {
    if (typeof event.detail !== "string") return undefined;
    try { return JSON.parse(event.detail); } catch (_) { return undefined; }
  };

  // A reply whose answer is not JSON still names its call: that call fails.
  const unreadable = (event) => {
    const id = typeof event.detail === "string" && /^\{"id":([0-9]+),/.exec(event.detail);
    return id ? { id: Number(id[1]), envelope: undefined } : undefined;
  };

  document.addEventListener(REPLY, (event) => {
    const reply = parseDetail(event) || unreadable(event);
    const call = reply && pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
    const envelope = reply.envelope;
    if (envelope && envelope.ok === true) call.resolve(envelope.value);
    else call.reject(envelope ? envelope.error : "invalid bridge reply");
  });

  const deliver = (name, payload) => {
    const handlers = listeners.get(name);
    if (!handlers || handlers.size === 0) {
      const kept = unheard.get(name) || [];
      kept.push(payload);
      if (kept.length > UNHEARD_LIMIT) kept.shift();
      unheard.set(name, kept);
      return;
    }
    for (const [id, handler] of Array.from(handlers)) {
      try { handler({ event: name, id, payload }); } catch (error) { console.error(error); }
    }
  };

  document.addEventListener(EVENT, (event) => {
    const message = parseDetail(event);
    if (message && typeof message.event === "string") deliver(message.event, message.payload);
  });

  const invoke = (name, args) => new Promise((resolve, reject) => {
    const id = nextCall++;
    let detail;
    try {
      detail = JSON.stringify({ id, name: String(name), args: args === undefined ? {} : args });
    } catch (error) {
      reject(error);
      return;
    }
    pending.set(id, { resolve, reject });
    document.dispatchEvent(new CustomEvent(REQUEST, { detail }));
  });

  const unlisten = (id) => {
    for (const handlers of listeners.values()) handlers.delete(id);
  };

  const listen = (event, handler) => {
    if (typeof handler !== "function") return Promise.reject(new TypeError("handler is not a function"));
    const name = String(event);
    const id = nextListener++;
    if (!listeners.has(name)) listeners.set(name, new Map());
    listeners.get(name).set(id, handler);
    const kept = unheard.get(name);
    if (kept) {
      unheard.delete(name);
      setTimeout(() => kept.forEach((payload) => deliver(name, payload)), 0);
    }
    const stop = () => unlisten(id);
    stop.id = id;
    return Promise.resolve(stop);
  };

  const pickFolder = (options) => {
    const given = typeof options === "string" ? { title: options } : (options || {});
    return invoke("dialog:open", {
      directory: true,
      multiple: false,
      title: given.title == null ? null : String(given.title),
      defaultPath: given.defaultPath == null ? null : String(given.defaultPath),
    });
  };

  // Links that ask for a new window (target "_blank", or Ctrl or Shift held) to a web,
  // mail or telephone address open in the desktop's default handler.
  const EXTERNAL = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find((node) => node instanceof HTMLAnchorElement && node.href);
    if (!link || !(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    let url;
    try { url = new URL(link.href, location.href); } catch (_) { return; }
    if (!EXTERNAL.includes(url.protocol)) return;
    event.preventDefault();
    invoke("opener:open_url", { url: url.href }).catch((error) => console.error(error));
  });

  Object.defineProperty(window, "__QUILLORY__", {
    value: Object.freeze({
      invoke,
      listen,
      unlisten,
      pickFolder,
      setTitle: (title) => invoke("window:set_title", { title: String(title) }),
      getVersion: () => invoke("app:version", {}),
      restart: () => invoke("process:restart", {}),
      openUrl: (url) => invoke("opener:open_url", { url: String(url) }),
      // The page's language and whether an editor holds unsaved text, for the window's own
      // texts and its close; sent whenever either changes.
      reportState: (state) => {
        const given = state || {};
        document.dispatchEvent(new CustomEvent(STATE, {
          detail: JSON.stringify({ language: String(given.language), unsaved: given.unsaved === true }),
        }));
      },
    }),
    configurable: false,
    enumerable: false,
    writable: false,
  });
})();
)JS";
  return kScript;
}

std::string_view isolated_bridge_script() {
  // Without the quillory message handler the script leaves the document alone. The length check
  // refuses only texts surely over the native limit, so a text within it in UTF-16 units may still
  // be refused natively. A request without a numeric id or a text name is dropped with no reply.
  // An answer, or a rejection's message, that starts like an envelope is passed on unparsed, so
  // the page's id fallback still settles the call if that text is not JSON. Any other rejection
  // becomes an error envelope with its text, and any other answer becomes "invalid bridge reply".
  // Failed state and ready posts are ignored.
  static constexpr std::string_view kScript = R"JS((() => {
  "use strict";
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.quillory;
  if (!handler) return;
  const origin = location.protocol + "//" + location.host;
  // The native side takes messages of up to 128 MiB of UTF-8; a longer text (its length in
  // UTF-16 units is never more than its UTF-8 bytes) is refused here, before it is copied.
  const LIMIT = 128 * 1024 * 1024;
  const post = (message) => {
    const text = JSON.stringify(message);
    if (text.length > LIMIT) return Promise.reject(new Error("bridge message too large: the limit is 128 MiB"));
    return handler.postMessage(text);
  };
  const reply = (id, envelope) => {
    document.dispatchEvent(new CustomEvent("quillory-bridge:reply", {
      detail: JSON.stringify({ id, envelope }),
    }));
  };
  // The native side's envelope goes on as the text it came in: an answer of megabytes is
  // read once, by the page, rather than read, written and read again on the way.
  const passOn = (id, text) => {
    document.dispatchEvent(new CustomEvent("quillory-bridge:reply", {
      detail: '{"id":' + id + ',"envelope":' + text + "}",
    }));
  };
  const isEnvelope = (text) => text.startsWith('{"ok":true,') || text.startsWith('{"ok":false,');
  document.addEventListener("quillory-bridge:request", (event) => {
    if (typeof event.detail !== "string") return;
    let request;
    try { request = JSON.parse(event.detail); } catch (_) { return; }
    if (!request || typeof request.id !== "number" || typeof request.name !== "string") return;
    // The native side sends its envelope as the text of a rejection; a rejection whose text is
    // no envelope is a failure of the message itself.
    post({ kind: "invoke", name: request.name, args: request.args, origin }).then(
      (text) => {
        if (typeof text === "string" && isEnvelope(text)) passOn(request.id, text);
        else reply(request.id, { ok: false, error: "invalid bridge reply" });
      },
      (error) => {
        const text = String((error && error.message) || error);
        if (isEnvelope(text)) passOn(request.id, text);
        else reply(request.id, { ok: false, error: text });
      });
  });
  document.addEventListener("quillory-bridge:state", (event) => {
    if (typeof event.detail !== "string") return;
    let state;
    try { state = JSON.parse(event.detail); } catch (_) { return; }
    post({ kind: "state", args: state, origin }).catch(() => {});
  });
  const ready = () => { post({ kind: "ready", origin }).catch(() => {}); };
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", ready, { once: true });
  else ready();
})();
)JS";
  return kScript;
}

std::string_view event_delivery_script() {
  // Needs event and payload in scope. payload is parsed and written again inside one detail text,
  // and the page script delivers it only when event is text. A payload that is not JSON throws
  // before anything is dispatched.
  static constexpr std::string_view kScript = R"JS(document.dispatchEvent(new CustomEvent("quillory-bridge:event", {
  detail: JSON.stringify({ event: event, payload: JSON.parse(payload) }),
}));
)JS";
  return kScript;
}

}  // namespace quillory
