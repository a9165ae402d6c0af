/*
 * Gives the graph tests one fixed workspace: graph_fixture returns its records in snapshot order,
 * each made by testing::stored_record from a kind, an id below and a JSON body, and text or number
 * splice those ids into the bodies so tests can find each node by the same constant.
 */
#pragma once

// Test-only: a small workspace with every node kind and every edge kind, and the links
// that the graph must survive: a person related to themselves, references to records that
// are gone or were never there, links listed twice (the same edge id twice), upper-case and
// braced UUID texts, and project tags kept by number.

#include <string>
#include <string_view>
#include <vector>

#include "records/numeric_id.h"
#include "model/document.h"
#include "records/test_snapshot.h"
#include "shapes/test_records.h"

namespace quillory::graph_test {

// In snapshot order: by kind name, then by UUID.
inline constexpr std::string_view kAcme = "10010000-0000-4000-8000-000000000000";
inline constexpr std::string_view kAda = "20020000-0000-4000-8000-000000000000";
inline constexpr std::string_view kBob = "20030000-0000-4000-8000-000000000000";
inline constexpr std::string_view kCy = "20040000-0000-4000-8000-000000000000";
inline constexpr std::string_view kOwner = "30050000-0000-4000-8000-000000000000";
// A second profile; the commands test expects eight nodes from this fixture, which leaves one node
// for the two profiles together.
inline constexpr std::string_view kOtherOwner = "30060000-0000-4000-8000-000000000000";
inline constexpr std::string_view kApollo = "40070000-0000-4000-8000-000000000000";
inline constexpr std::string_view kKnows = "50080000-0000-4000-8000-000000000000";
inline constexpr std::string_view kLoop = "50090000-0000-4000-8000-000000000000";
inline constexpr std::string_view kDangling = "500a0000-0000-4000-8000-000000000000";
inline constexpr std::string_view kWork = "600b0000-0000-4000-8000-000000000000";
inline constexpr std::string_view kFriends = "600c0000-0000-4000-8000-000000000000";
// No record is stored under this id; Ada's tags, Bob's organization, the project's people and
// kDangling all point at it.
inline constexpr std::string_view kGone = "700d0000-0000-4000-8000-000000000000";

inline std::string text(std::string_view id) { return std::string(id); }
// The record's numeric_id in decimal, as the project's tag_ids use it; value() on the parse means
// only well-formed UUID texts may be passed.
inline std::string number(std::string_view id) {
  return std::to_string(numeric_id(Uuid::parse(id).value()));
}

// Returned by value; the commands test puts each record into its workspace in SetUp before any
// call.
inline std::vector<EntityDocument> graph_fixture() {
  using testing::stored_record;
  // Edge cases by record: Ada names Acme as urn:uuid text and lists Work twice, once upper-case,
  // plus Gone; Cy's tag_ids is a string and its relationship_type empty; Apollo lists Ada twice, a
  // bare string among its people and Acme braced; kKnows names Bob without hyphens.
  return {
      stored_record("organization", kAcme, R"({"name":"Acme","color":"#0a0"})"),
      stored_record(
          "person", kAda,
          R"({"name":"Ada","title":"CTO","relationship_type":"朋友","closeness":5,"importance":5,)"
          R"("is_starred":true,"notes":"爱喝咖啡","avatar":"preset:cartoon-3",)"
          R"("organization_id":"urn:uuid:10010000-0000-4000-8000-000000000000",)"
          R"("tag_ids":["600B0000-0000-4000-8000-000000000000",")" + text(kFriends) + R"(",")" + text(kWork) +
              R"(",")" + text(kGone) + R"("]})"),
      stored_record("person", kBob, R"({"name":"Bob","organization_id":")" + text(kGone) + R"("})"),
      stored_record("person", kCy, R"({"name":"Cy","relationship_type":"","tag_ids":"x"})"),
      stored_record("profile", kOwner, R"({"name":"我","bio":"写代码","city":"杭州"})"),
      stored_record("profile", kOtherOwner, R"({"name":"另一个我"})"),
      stored_record(
          "project", kApollo,
          R"({"name":"Apollo","people":[{"person_id":")" + text(kAda) + R"("},{"person_id":")" +
              text(kAda) + R"("},{"person_id":")" + text(kGone) + R"("},"x"],)"
              R"("organizations":[{"organization_id":"{)" + text(kAcme) + R"(}"}],)"
              R"("tag_ids":[)" + number(kFriends) + R"(,")" + text(kWork) + R"(",12345]})"),
      stored_record("relationship", kKnows,
                    R"({"source_person_id":")" + text(kAda) + R"(","target_person_id":)"
                    R"("20030000000040008000000000000000","relation_type":"同事","strength":4,)"
                    R"("direction":"source_to_target","notes":"大学同学"})"),
      stored_record("relationship", kLoop,
                    R"({"source_person_id":")" + text(kCy) + R"(","target_person_id":")" +
                        text(kCy) + R"(","relation_type":""})"),
      stored_record("relationship", kDangling,
                    R"({"source_person_id":")" + text(kBob) + R"(","target_person_id":")" +
                        text(kGone) + R"(","relation_type":"朋友"})"),
      stored_record("tag", kWork, R"({"name":"工作","color":"#f00"})"),
      stored_record("tag", kFriends, R"({"name":"朋友"})"),
  };
}

}  // namespace quillory::graph_test
