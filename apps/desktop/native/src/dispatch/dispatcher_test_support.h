/*
 * Lists calls of a few commands, each with the exact rejection text it must get, or with an empty
 * text when the body is to run. The helpers build that text as "invalid args `key` for command
 * `name`: detail", with fixed details for a missing key and for a raw bytes payload. parse expects
 * the text to be valid JSON; every case here passes a literal.
 */
#pragma once

// Test-only: calls of a few commands with their arguments right and wrong, and the argument
// error each gets. The dispatcher's tests run them against spy rows of the same parameter
// types, the program's table tests against the real rows.

#include <string>
#include <vector>

#include "dispatch/invocation.h"
#include "json/reader.h"
#include "json/value.h"

namespace quillory::dispatcher_test {

inline json::Value parse(const std::string& text) { return json::parse_json_value(text).value(); }

// command names a row of whichever table is under test, and arguments can be a JSON value or
// RawBytes.
struct ArgumentCase {
  const char* command;
  InvokeArguments arguments;
  // The rejection text; empty when the body is to run.
  std::string error;
};

// For example, invalid("id", "update_person", "invalid number") gives "invalid args `id` for
// command `update_person`: invalid number".
inline std::string invalid(const char* key, const char* command, const std::string& detail) {
  return std::string("invalid args `") + key + "` for command `" + command + "`: " + detail;
}
inline std::string missing(const char* key, const char* command) {
  return invalid(key, command, std::string("command ") + command + " missing required key " + key);
}
// The cases pass the command's first key, because a bytes payload fails at the first key read:
// days for get_heatmap, form for get_graph.
inline std::string bytes(const char* key, const char* command) {
  return invalid(key, command,
                 std::string("command ") + command + " expected a value for key " + key +
                     " but the IPC call used a bytes payload");
}

// Keys match exactly, so "Id" and "person_id" do not count, and extra keys are ignored. A
// non-object such as an array, null or a string reads like an empty object. Only plain integers
// within the i64 range decode: 12.0, 1e3 and 2^63 are each "invalid number". Keys are read in row
// order and stop at the first failure. A null or absent optional passes, and a command that reads
// no key accepts raw bytes.
inline std::vector<ArgumentCase> argument_cases() {
  const char* up = "update_person";
  return {
      {up, parse("{}"), missing("id", up)},
      {up, parse(R"({"payload":{}})"), missing("id", up)},
      {up, parse(R"({"id":1})"), missing("payload", up)},
      {up, parse(R"({"Id":1,"payload":{}})"), missing("id", up)},
      {up, parse(R"({"id":null,"payload":{}})"), invalid("id", up, "invalid type: null, expected i64")},
      {up, parse(R"({"id":1,"payload":null})"),
       invalid("payload", up, "invalid type: null, expected struct PersonPayload")},
      {up, parse(R"({"id":1,"payload":"x"})"),
       invalid("payload", up, R"(invalid type: string "x", expected struct PersonPayload)")},
      {up, parse(R"({"id":12.0,"payload":{}})"), invalid("id", up, "invalid number")},
      {up, parse(R"({"id":1e3,"payload":{}})"), invalid("id", up, "invalid number")},
      {up, parse(R"({"id":"12","payload":{}})"),
       invalid("id", up, R"(invalid type: string "12", expected i64)")},
      {up, parse(R"({"id":9223372036854775808,"payload":{}})"), invalid("id", up, "invalid number")},
      {up, parse(R"({"id":-9223372036854775809,"payload":{}})"), invalid("id", up, "invalid number")},
      {up, parse(R"({"id":true,"payload":{}})"),
       invalid("id", up, "invalid type: boolean `true`, expected i64")},
      // The id fails first, so the bad payload is never looked at.
      {up, parse(R"({"id":"x","payload":7})"),
       invalid("id", up, R"(invalid type: string "x", expected i64)")},
      {up, parse("[1,{}]"), missing("id", up)},
      {up, parse("null"), missing("id", up)},
      {up, parse(R"("id")"), missing("id", up)},
      {up, RawBytes{"\x01\x02"}, bytes("id", up)},
      {up, parse(R"({"id":9223372036854775807,"payload":{"name":"x"}})"), ""},
      {up, parse(R"({"id":-9223372036854775808,"payload":{"name":"x"},"extra":1})"), ""},
      {"get_heatmap", parse(R"({"person_id":5})"), ""},
      {"get_heatmap", parse(R"({"days":null,"personId":2})"), ""},
      {"get_heatmap", parse(R"({"days":1.5})"), invalid("days", "get_heatmap", "invalid number")},
      {"get_heatmap", RawBytes{""}, bytes("days", "get_heatmap")},
      {"list_person_relationships", parse(R"({"person_id":5})"),
       missing("personId", "list_person_relationships")},
      {"list_persons", parse("{}"), ""},
      {"list_persons", parse(R"({"query":null})"), ""},
      {"list_persons", RawBytes{"{}"}, bytes("query", "list_persons")},
      {"list_tags", parse("{}"), missing("query", "list_tags")},
      {"list_tags", parse(R"({"query":5})"),
       invalid("query", "list_tags", "invalid type: number, expected struct TagQuery")},
      {"get_ego_graph", parse(R"({"depth":1})"), missing("nodeId", "get_ego_graph")},
      {"get_ego_graph", parse(R"({"nodeId":5,"depth":1})"),
       invalid("nodeId", "get_ego_graph", "invalid type: number, expected a string")},
      {"get_ego_graph", parse(R"({"nodeId":"p-1"})"), missing("depth", "get_ego_graph")},
      {"apply_archive_to_person", parse(R"({"id":1})"), ""},
      {"apply_archive_to_person", parse(R"({"id":1,"payload":null})"), ""},
      {"get_graph", parse(R"({"anything":[1]})"), ""},
      {"get_graph", parse(R"({"form":5})"),
       invalid("form", "get_graph", "invalid type: number, expected a string")},
      {"get_graph", RawBytes{"\xff"}, bytes("form", "get_graph")},
      {"get_network_stats", RawBytes{"\xff"}, ""},
  };
}

}  // namespace quillory::dispatcher_test
