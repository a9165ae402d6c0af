/*
 * Makes random version 4 UUIDs, reads UUID text, writes the lowercase hyphenated form and tests
 * for the all-zero value. parse picks a reader by text length: 32 hex digits, 8-4-4-4-12
 * hyphenated, braced, or with a "urn:uuid:" prefix. Only when that fails does diagnose look at the
 * text again to name its first fault. Random bytes come from getrandom, then from /dev/urandom if
 * needed, and the program aborts rather than go on with fewer bytes.
 */
#include "base/uuid.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "base/file_descriptor.h"
#include "json/utf8.h"

namespace quillory {

namespace {

// Returns -1 for any byte that is not a hex digit, so callers check for a negative result.
int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_hex(unsigned char c) { return hex_value(c) >= 0; }

// 32 hex digits, either case.
std::optional<Uuid> parse_simple(std::string_view s) {
  if (s.size() != 32) return std::nullopt;
  Uuid id;
  for (size_t i = 0; i < 16; ++i) {
    int hi = hex_value(static_cast<unsigned char>(s[2 * i]));
    int lo = hex_value(static_cast<unsigned char>(s[2 * i + 1]));
    if (hi < 0 || lo < 0) return std::nullopt;
    id.bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return id;
}

// 8-4-4-4-12 hex digits, either case.
std::optional<Uuid> parse_hyphenated(std::string_view s) {
  // Hyphens are checked only at positions 8, 13, 18 and 23. A hyphen anywhere else stays in the
  // digits and fails parse_simple as a non-hex character.
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') {
    return std::nullopt;
  }
  std::string digits;
  digits.reserve(32);
  for (size_t i = 0; i < s.size(); ++i) {
    if (i != 8 && i != 13 && i != 18 && i != 23) digits.push_back(s[i]);
  }
  return parse_simple(digits);
}

// Works out why a text that did not parse is wrong, naming the first fault found.
std::string diagnose(std::string_view text) {
  const size_t length = text.size();
  // 45 is the longest accepted form, the urn prefix plus 36 characters.
  if (length == 0 || length > 45) return "invalid length: found " + std::to_string(length);
  if (!json::utf8::valid(text)) return "non-UTF8 input";

  enum class Form { Any, Hyphenated, Braced, Urn };
  size_t start = 0;
  size_t end = length;
  Form form = Form::Any;
  // Braces or a urn prefix are stripped, and positions in messages are still counted from the
  // start of the whole text.
  if (length >= 2 && text.front() == '{' && text.back() == '}') {
    start = 1;
    end = length - 1;
    form = Form::Braced;
  } else if (text.substr(0, 9) == "urn:uuid:") {
    start = 9;
    form = Form::Urn;
  }

  const std::string_view body = text.substr(start, end - start);
  size_t hyphens = 0;
  size_t bounds[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < body.size();) {
    const auto c = static_cast<unsigned char>(body[i]);
    if (c == '-') {
      // Without braces or a urn prefix, the text counts as hyphenated only once a hyphen is seen.
      // An all-hex text of the wrong length therefore gets the length message at the check after
      // this loop.
      if (form == Form::Any) form = Form::Hyphenated;
      // Only the first four hyphen positions are kept; further hyphens are only counted.
      if (hyphens < 4) bounds[hyphens] = i;
      ++hyphens;
      ++i;
    } else if (is_hex(c)) {
      ++i;
    } else {
      // Positions count bytes from the start of the whole text, from 0. The text is known
      // to be UTF-8 by now, so the character is whole.
      char32_t cp = 0;
      const size_t n = json::utf8::decode(body, i, cp);
      return "invalid character: found `" + std::string(body.substr(i, n)) + "` at " +
             std::to_string(start + i);
    }
  }

  if (form == Form::Any) return "invalid length: found " + std::to_string(length);
  // The group count is the number of hyphens plus one; for example, three hyphens report "found
  // 4".
  if (hyphens != 4) return "invalid group count: expected 5, found " + std::to_string(hyphens + 1);

  static constexpr size_t kStarts[5] = {0, 9, 14, 19, 24};
  static constexpr size_t kLengths[5] = {8, 4, 4, 4, 12};
  for (size_t g = 0; g < 4; ++g) {
    // Hyphen g must sit at 8, 13, 18 or 23. Groups are checked left to right, and each earlier
    // group has already matched, so bounds[g] is never below kStarts[g]. For example, a first
    // hyphen at 7 reports group 0, "found 7".
    if (bounds[g] != kStarts[g + 1] - 1) {
      return "invalid group length in group " + std::to_string(g) + ": expected " +
             std::to_string(kLengths[g]) + ", found " + std::to_string(bounds[g] - kStarts[g]);
    }
  }
  // All four hyphens are in place by now, so only the last group's length can be wrong.
  return "invalid group length in group 4: expected 12, found " +
         std::to_string(body.size() - kStarts[4]);
}

// Fills the buffer from the kernel's random source; an identifier made from anything
// weaker could collide with another device's records, so failing for good stops the program.
void fill_random(uint8_t* out, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    // Flags 0 read the same source as /dev/urandom and can block until it is ready. A short read
    // only advances filled, and an interrupted call is retried.
    ssize_t got = getrandom(out + filled, size - filled, 0);
    if (got > 0) {
      filled += static_cast<size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  if (filled == size) return;

  // Kernels without getrandom(2) still offer the device.
  FileDescriptor device(::open("/dev/urandom", O_RDONLY | O_CLOEXEC));
  if (!device.valid()) std::abort();
  while (filled < size) {
    ssize_t got = ::read(device.get(), out + filled, size - filled);
    if (got > 0) {
      filled += static_cast<size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // abort does not run destructors, so the descriptor is closed by hand first.
      device.reset();
      std::abort();
    }
  }
}

}  // namespace

Uuid Uuid::random_v4() {
  Uuid id;
  fill_random(id.bytes.data(), id.bytes.size());
  // The high nibble of byte 6 becomes 4, the version, and the top two bits of byte 8 become 10,
  // the variant. The other 122 bits stay random.
  id.bytes[6] = static_cast<uint8_t>((id.bytes[6] & 0x0F) | 0x40);
  id.bytes[8] = static_cast<uint8_t>((id.bytes[8] & 0x3F) | 0x80);
  return id;
}

Result<Uuid, std::string> Uuid::parse(std::string_view text) {
  std::optional<Uuid> parsed;
  // Lengths 38 and 45 only reach the hyphenated reader when their braces or prefix match; any
  // other length goes straight to diagnose.
  switch (text.size()) {
    case 32:
      parsed = parse_simple(text);
      break;
    case 36:
      parsed = parse_hyphenated(text);
      break;
    case 38:
      if (text.front() == '{' && text.back() == '}') parsed = parse_hyphenated(text.substr(1, 36));
      break;
    case 45:
      if (text.substr(0, 9) == "urn:uuid:") parsed = parse_hyphenated(text.substr(9));
      break;
    default:
      break;
  }
  if (parsed) return *parsed;
  return diagnose(text);
}

Result<Uuid, std::string> Uuid::parse_canonical(std::string_view text) {
  auto parsed = parse(text);
  // Moving out of the rvalue Result hands its error string on without copying.
  if (!parsed) return std::move(parsed).error();
  // Only text equal to to_string's output passes: lowercase, hyphenated and exactly 36 characters.
  // Uppercase, braced, urn and unhyphenated forms all get kCanonicalUuidMessage.
  if (parsed->to_string() != text) return std::string(kCanonicalUuidMessage);
  return parsed;
}

std::string Uuid::to_string() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < 16; ++i) {
    // A hyphen before bytes 4, 6, 8 and 10 gives groups of 8, 4, 4, 4 and 12 hex digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[bytes[i] >> 4]);
    out.push_back(kHex[bytes[i] & 0x0F]);
  }
  return out;
}

bool Uuid::is_nil() const {
  for (uint8_t b : bytes) {
    if (b != 0) return false;
  }
  return true;
}

}  // namespace quillory
