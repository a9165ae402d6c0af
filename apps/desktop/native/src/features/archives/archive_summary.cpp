#include "features/archives/archive_summary.h"

namespace quillory {
namespace {

bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string archive_summary(std::string_view text) {
  if (text.size() <= kArchiveSummaryBytes) return std::string(text);
  size_t cut = kArchiveSummaryBytes;
  // Byte 100 is the first one left out; when it continues a character, that character
  // started inside the kept part and goes as a whole.
  while (cut > 0 && continues_character(text[cut])) --cut;
  std::string summary(text.substr(0, cut));
  summary += "...";
  return summary;
}

}  // namespace quillory
