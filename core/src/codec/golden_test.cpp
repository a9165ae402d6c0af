// Stored files must come back byte for byte: every fixture under testdata/codec decodes and
// encodes to its own bytes, or to those of "<name>.expected.<ext>" when the fixture is not
// in the written form (CR LF, keys out of order, escapes another tool chose).

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codec/entity_codec.h"

namespace quillory {
namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::path(QUILLORY_TESTDATA) / "codec";

bool is_expectation(const fs::path& file) {
  return file.filename().string().find(".expected.") != std::string::npos;
}

fs::path expectation_of(const fs::path& file) {
  return file.parent_path() /
         (file.stem().string() + ".expected" + file.extension().string());
}

std::vector<std::string> fixture_names() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(kFolder, error)) {
    const fs::path& file = entry.path();
    const std::string extension = file.extension().string();
    if ((extension == ".md" || extension == ".json") && !is_expectation(file)) {
      names.push_back(file.filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GoldenFile : public testing::TestWithParam<std::string> {};

TEST_P(GoldenFile, DecodesAndEncodesToTheStoredBytes) {
  const fs::path input = kFolder / GetParam();
  const bool has_expectation = fs::exists(expectation_of(input));
  const std::string bytes = read_bytes(input);
  const std::string expected = has_expectation ? read_bytes(expectation_of(input)) : bytes;
  ASSERT_FALSE(expected.empty());

  auto decoded = decode_entity_file(GetParam(), bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  auto encoded = encode_entity_file(GetParam(), decoded.value());
  ASSERT_TRUE(encoded.ok()) << encoded.error().message;
  EXPECT_EQ(encoded.value(), expected);

  if (has_expectation) {
    // The written form is a fixed point: it reads as the same record.
    auto again = decode_entity_file(GetParam(), expected);
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(again.value(), decoded.value());
  }
}

std::string test_name(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(),
      [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(CodecFolder, GoldenFile, testing::ValuesIn(fixture_names()), test_name);

TEST(GoldenFolder, EveryExpectationHasItsInput) {
  size_t expectations = 0;
  for (const auto& entry : fs::directory_iterator(kFolder)) {
    if (!is_expectation(entry.path())) continue;
    ++expectations;
    std::string input = entry.path().filename().string();
    input.erase(input.find(".expected"), std::string(".expected").size());
    EXPECT_TRUE(fs::exists(kFolder / input)) << entry.path() << " expects a missing " << input;
  }
  EXPECT_GT(expectations, 0u);
}

}  // namespace
}  // namespace quillory
