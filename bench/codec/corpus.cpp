/*
 * Generates a benchmark corpus of person and interaction entities and reads its files back.
 * make_person and make_interaction seed a RandomSource from their index, and the two use different
 * seed bases. They fill an envelope and a JSON field object from fixed word lists that mix Chinese
 * and accented Latin text. finish then sorts members at every depth, so field order does not
 * depend on push order. write_corpus wipes the root and writes one person (.md) and one
 * interaction (.json) per index through encode_entity_file. read_folder loads one folder's files
 * sorted by path.
 */
#include "corpus.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "codec/entity_codec.h"
#include "random_source.h"

namespace quillory::bench {
namespace {

using json::Array;
using json::Member;
using json::Object;
using json::Value;

// Two surnames have two characters, so names are not all of one length.
const std::vector<std::string> kSurnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵",
                                            "吴", "周", "徐", "孙", "马", "朱", "胡", "林",
                                            "郭", "何", "高", "罗", "欧阳", "司马"};
const std::vector<std::string> kGivenNames = {"伟", "芳", "娜", "秀英", "敏", "静", "丽",
                                              "强", "磊", "军", "洋", "勇", "艳", "杰",
                                              "娟", "涛", "明", "超", "秀兰", "霞", "子涵",
                                              "欣怡", "浩然", "梓轩"};
// The accented names and the apostrophe in O'Brien put non-ASCII and quote characters into the
// encoded text.
const std::vector<std::string> kFirstNames = {"Emma", "Liam", "Olivia", "Noah", "Ava",
                                              "Lucas", "Mia", "Hugo", "Sofia", "Mateo",
                                              "Chloé", "Jonas", "Zoë", "Björn", "Ana"};
const std::vector<std::string> kLastNames = {"Schmidt", "Müller", "García", "Rossi", "Dubois",
                                             "Nakamura", "Kim", "Nguyen", "O'Brien", "Silva",
                                             "Novák", "Jensen", "Kowalski"};
const std::vector<std::string> kTags = {"家人", "同事", "大学同学", "朋友", "客户", "mentor",
                                        "climbing", "book-club", "投资人", "邻居", "design",
                                        "open-source", "前同事", "hiking"};
const std::vector<std::string> kCities = {"北京", "上海", "深圳", "杭州", "成都", "Berlin",
                                          "Lisbon", "Tokyo", "Singapore", "Toronto"};
// The country of each city above, by position.
const std::vector<std::string> kCountries = {"中国", "中国", "中国", "中国", "中国", "Germany",
                                             "Portugal", "日本", "Singapore", "Canada"};
const std::vector<std::string> kCompanies = {"晨光科技", "Northwind Traders", "蓝海咨询",
                                             "Contoso Labs", "星河设计工作室", "Fabrikam",
                                             "云杉资本", "Tailspin Studio"};
const std::vector<std::string> kTitles = {"产品经理", "Software Engineer", "设计师",
                                          "Founder", "研究员", "Sales Lead", "教师", "CTO"};
// Sentences mix Chinese and English and include an em dash. They are joined by paragraphs() into
// notes and Markdown bodies.
const std::vector<std::string> kSentences = {
    "上次见面是在朋友的婚礼上，聊了很多关于创业的想法。",
    "We talked about her move to a new team and the trip she is planning next spring.",
    "他对咖啡很讲究，下次可以带一包云南的豆子给他。",
    "Prefers messages over calls; replies are slow on weekends.",
    "孩子今年刚上小学，最近在学钢琴。",
    "Introduced me to two people from the climbing gym — follow up about the workshop.",
    "记得在生日前一周提醒自己准备礼物。",
    "Has strong opinions about typography and keeps a reading list worth asking about.",
    "我们一起参加过两次马拉松，成绩都比我好。",
    "Moved back from abroad last year; still settling in and looking for a flat.",
    "对开源社区很熟悉，可以请教关于维护者的问题。",
    "Owes me a book recommendation; I owe her the photos from the hike."};
const std::vector<std::string> kInteractionKinds = {"meeting", "call", "message", "meal",
                                                    "video_call", "event"};
const std::vector<std::string> kSummaries = {
    "一起吃午饭，聊了新项目", "Quick call about the conference talk", "周末爬山",
    "Coffee to catch up after the move", "帮忙看简历", "Dinner with the book club",
    "讨论合作的可能性", "Birthday drinks"};

// Fills 16 bytes from two 64-bit draws, lowest byte first, then stamps the standard version-4 and
// variant bits.
Uuid make_uuid(RandomSource& random) {
  Uuid uuid;
  for (size_t i = 0; i < 16; i += 8) {
    uint64_t word = random.next();
    for (size_t j = 0; j < 8; ++j) uuid.bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
  }
  // The high nibble of byte 6 becomes 4, marking version 4.
  uuid.bytes[6] = static_cast<uint8_t>((uuid.bytes[6] & 0x0f) | 0x40);
  // The top two bits of byte 8 become binary 10, marking the variant.
  uuid.bytes[8] = static_cast<uint8_t>((uuid.bytes[8] & 0x3f) | 0x80);
  return uuid;
}

// 2020-01-01 plus up to about five years, whole seconds or milliseconds.
Timestamp make_time(RandomSource& random) {
  // Adds up to 157,680,000 seconds (5 × 365 days) to the starting point.
  const int64_t seconds = 1577836800 + random.between(0, 5 * 365 * 86400);
  // The fraction is either zero or whole milliseconds. For example, a draw of 250 gives
  // 250,000,000 nanoseconds.
  const uint32_t nanos = random.chance(50) ? 0 : static_cast<uint32_t>(random.between(0, 999)) * 1000000;
  return Timestamp::from_unix(seconds, nanos);
}

std::string two_digits(int64_t value) {
  char text[8];
  // %02d pads, so 7 becomes "07". Callers only pass 1 to 28, which fits the buffer.
  std::snprintf(text, sizeof text, "%02d", static_cast<int>(value));
  return text;
}

// A decimal with the given number of fraction digits, as stored number text.
Value decimal(RandomSource& random, int64_t low, int64_t high, int digits) {
  // scale is 10^digits, so digits = 2 gives 100.
  int64_t scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;
  // Drawing a scaled integer keeps the decimal exact. For example, the range -1..1 with 2 digits
  // draws from -100..100.
  const int64_t raw = random.between(low * scale, high * scale);
  char text[48];
  // The sign is written separately and both parts use the magnitude. So raw -37 with 2 digits
  // prints "-0.37", and raw 5 prints "0.05".
  std::snprintf(text, sizeof text, "%s%lld.%0*lld", raw < 0 ? "-" : "",
                static_cast<long long>((raw < 0 ? -raw : raw) / scale), digits,
                static_cast<long long>((raw < 0 ? -raw : raw) % scale));
  std::string number = text;
  // Shortest form: no trailing zeros, but keep one fraction digit.
  while (number.size() > 2 && number.back() == '0' && number[number.size() - 2] != '.') {
    number.pop_back();
  }
  // The number is stored as text, so the output keeps exactly this spelling.
  return Value::number(number);
}

std::string person_name(RandomSource& random) {
  // The second chance is drawn only when the first fails, so its share applies to the remaining
  // cases.
  if (random.chance(60)) return random.pick(kSurnames) + random.pick(kGivenNames);
  if (random.chance(20)) return random.pick(kFirstNames) + " " + random.pick(kSurnames);
  return random.pick(kFirstNames) + " " + random.pick(kLastNames);
}

Array pick_tags(RandomSource& random) {
  Array tags;
  // Makes 0 to 4 draws. A repeated tag is skipped, so the list can be shorter than count.
  const int64_t count = random.between(0, 4);
  for (int64_t i = 0; i < count; ++i) {
    const std::string& tag = random.pick(kTags);
    if (std::find(tags.begin(), tags.end(), Value(tag)) == tags.end()) tags.emplace_back(tag);
  }
  return tags;
}

std::string paragraphs(RandomSource& random, int64_t low, int64_t high, const char* separator) {
  std::string text;
  const int64_t count = random.between(low, high);
  for (int64_t p = 0; p < count; ++p) {
    if (p > 0) text += separator;
    // Each paragraph has 2 to 4 sentences joined by spaces. Paragraphs are joined by separator.
    const int64_t sentences = random.between(2, 4);
    for (int64_t s = 0; s < sentences; ++s) {
      if (s > 0) text += ' ';
      text += random.pick(kSentences);
    }
  }
  return text;
}

EntityEnvelope make_envelope(RandomSource& random, std::string type) {
  EntityEnvelope envelope;
  envelope.type = std::move(type);
  envelope.id = make_uuid(random);
  // Revisions run from 1 to 40, and updated_by is a random UUID unrelated to any generated person.
  envelope.revision = static_cast<uint64_t>(random.between(1, 40));
  envelope.updated_at = make_time(random);
  envelope.updated_by = make_uuid(random);
  return envelope;
}

Object finish(Object object) {
  Value value(std::move(object));
  // The deep sort also orders nested objects such as organization and coordinates.
  json::sort_members_deep(value);
  return std::move(value.as_object());
}

Result<void, std::string> write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed as well, so this one check covers both opening and
  // writing.
  if (!out) return std::string("cannot write ") + path.string();
  return {};
}

}  // namespace

EntityDocument make_person(uint64_t index) {
  // Every draw below comes from this seed. Adding, removing or reordering a draw, including a
  // conditional one like the nickname, changes all later fields of this document, but not of other
  // indexes.
  RandomSource random(0x5eed0000 + index);
  EntityDocument document;
  document.envelope = make_envelope(random, "person");
  const std::string name = person_name(random);
  Object fields;
  fields.push_back({"name", Value(name)});
  if (random.chance(40)) fields.push_back({"nickname", Value(random.pick(kGivenNames))});
  // Days stop at 28, so every month yields a real date.
  fields.push_back({"birthday", Value(std::to_string(random.between(1960, 2005)) + "-" +
                                      two_digits(random.between(1, 12)) + "-" +
                                      two_digits(random.between(1, 28)))});
  fields.push_back({"tags", Value(pick_tags(random))});
  Array emails;
  for (int64_t i = random.between(0, 2); i > 0; --i) {
    emails.emplace_back("contact" + std::to_string(index) + "." + std::to_string(i) + "@example.com");
  }
  fields.push_back({"emails", Value(std::move(emails))});
  Array phones;
  for (int64_t i = random.between(1, 2); i > 0; --i) {
    // The counter runs downward, so with two phones the first is labelled "work" and the last
    // "手机".
    phones.emplace_back(Object{{"label", Value(i == 1 ? "手机" : "work")},
                               {"number", Value("+86 1" + std::to_string(random.between(30, 89)) +
                                                " " + std::to_string(random.between(1000, 9999)) +
                                                " " + std::to_string(random.between(1000, 9999)))}});
  }
  fields.push_back({"phones", Value(std::move(phones))});
  fields.push_back({"organization", Value(Object{{"name", Value(random.pick(kCompanies))},
                                                 {"title", Value(random.pick(kTitles))},
                                                 {"since", Value::integer(random.between(2005, 2024))}})});
  // One index picks both the city and the country at the same position, so the pair always
  // matches.
  const size_t city = static_cast<size_t>(random.between(0, static_cast<int64_t>(kCities.size()) - 1));
  fields.push_back({"address", Value(Object{{"city", Value(kCities[city])},
                                            {"country", Value(kCountries[city])}})});
  fields.push_back({"closeness", Value::integer(random.between(1, 5))});
  fields.push_back({"score", decimal(random, 0, 100, 1)});
  fields.push_back({"favorite", Value(random.chance(20))});
  // A null Value stands for never contacted.
  fields.push_back({"last_contacted_at", random.chance(80) ? Value(make_time(random).to_rfc3339()) : Value()});
  if (random.chance(30)) fields.push_back({"how_we_met", Value(paragraphs(random, 1, 2, "\n"))});
  document.fields = finish(std::move(fields));
  // The body is a Markdown heading with the name, followed by 2 to 5 paragraphs separated by blank
  // lines.
  document.body = "# " + name + "\n\n" + paragraphs(random, 2, 5, "\n\n") + "\n";
  return document;
}

EntityDocument make_interaction(uint64_t index) {
  // A different seed base from make_person, so interaction i does not repeat person i's draws.
  RandomSource random(0x1a7e0000 + index);
  EntityDocument document;
  document.envelope = make_envelope(random, "interaction");
  Object fields;
  fields.push_back({"kind", Value(random.pick(kInteractionKinds))});
  fields.push_back({"occurred_at", Value(make_time(random).to_rfc3339())});
  fields.push_back({"duration_minutes", Value::integer(random.between(5, 240))});
  Array people;
  // These are fresh random UUIDs from this document's own sequence, not ids of generated persons.
  for (int64_t i = random.between(1, 4); i > 0; --i) people.emplace_back(make_uuid(random).to_string());
  fields.push_back({"person_ids", Value(std::move(people))});
  fields.push_back({"summary", Value(random.pick(kSummaries))});
  fields.push_back({"notes", Value(paragraphs(random, 1, 3, "\n\n"))});
  fields.push_back({"location", Value(Object{
      {"name", Value(random.pick(kCompanies))},
      {"city", Value(random.pick(kCities))},
      {"coordinates", Value(Object{{"lat", decimal(random, -60, 60, 4)},
                                   {"lng", decimal(random, -170, 170, 4)}})}})});
  fields.push_back({"tags", Value(pick_tags(random))});
  fields.push_back({"sentiment", decimal(random, -1, 1, 2)});
  fields.push_back({"follow_up", Value(Object{
      {"needed", Value(random.chance(30))},
      {"due", random.chance(30) ? Value(make_time(random).to_rfc3339()) : Value()}})});
  Array attachments;
  for (int64_t i = random.between(0, 2); i > 0; --i) {
    // Attachment names restart at 1 in each interaction, so names repeat across documents.
    attachments.emplace_back(Object{{"name", Value("照片-" + std::to_string(i) + ".jpg")},
                                    {"size", Value::integer(random.between(20000, 4000000))}});
  }
  fields.push_back({"attachments", Value(std::move(attachments))});
  document.fields = finish(std::move(fields));
  return document;
}

Result<void, std::string> write_corpus(const std::filesystem::path& root, size_t count) {
  std::error_code error;
  // A failure to remove is ignored here. Any leftover shows up in the directory creation below or
  // in later writes.
  std::filesystem::remove_all(root, error);
  for (const char* folder : {"people", "interactions"}) {
    std::filesystem::create_directories(root / folder, error);
    if (error) return "cannot create " + (root / folder).string() + ": " + error.message();
  }
  for (size_t i = 0; i < count; ++i) {
    for (bool person : {true, false}) {
      // Indexes are interleaved: person i and then interaction i are written before index i + 1.
      EntityDocument document = person ? make_person(i) : make_interaction(i);
      const std::string path = std::string(person ? "people/" : "interactions/") +
                               document.envelope.id.to_string() + (person ? ".md" : ".json");
      auto bytes = encode_entity_file(path, document);
      // The first encoding or write failure stops the run, and files already written stay on disk.
      if (!bytes.ok()) return "cannot encode " + path + ": " + bytes.error().message;
      auto written = write_file(root / path, bytes.value());
      if (!written.ok()) return written.error();
    }
  }
  return {};
}

Result<std::vector<CorpusFile>, std::string> read_folder(const std::filesystem::path& root,
                                                         const std::string& folder) {
  std::vector<CorpusFile> files;
  std::error_code error;
  // If listing fails, the iterator equals end, the loop does not run, and the error is reported
  // after it.
  for (const auto& entry : std::filesystem::directory_iterator(root / folder, error)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading to the end sets eof. A stream that is neither good nor at eof means the read failed.
    if (!in.good() && !in.eof()) return "cannot read " + entry.path().string();
    // Stored paths are relative to the root, for example "people/<name>.md", the same form
    // write_corpus uses.
    files.push_back({folder + "/" + entry.path().filename().string(), std::move(bytes)});
  }
  if (error) return "cannot list " + (root / folder).string() + ": " + error.message();
  // Directory order is unspecified, so sorting by path gives every run the same order.
  std::sort(files.begin(), files.end(),
            [](const CorpusFile& a, const CorpusFile& b) { return a.path < b.path; });
  return files;
}

}  // namespace quillory::bench
