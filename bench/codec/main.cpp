// Codec benchmark: our decode (and decode + encode) of 10,000 Markdown person files and
// 10,000 JSON interaction files, against gray-matter and JSON.parse in Node over the same
// files. Both sides hold the files in memory and time only the parse.
//
//   bench_codec [--count N] [--runs N] [--data DIR]
//
// Ends with two lines, our decode time over the peer's:
//   md_decode_vs_gray_matter=<ratio>
//   json_decode_vs_json_parse=<ratio>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "best_of.h"
#include "codec/entity_codec.h"
#include "corpus.h"
#include "peer_run.h"

namespace quillory::bench {
namespace {

// Defaults give 10,000 files of each kind, five timed runs and a codec-data folder relative to the
// working directory.
struct Options {
  size_t count = 10000;
  size_t runs = 5;
  std::filesystem::path data = "codec-data";
};

// Times in milliseconds for one pass over a file set: decode alone, and decode followed by encode
// of the decoded document.
struct Measure {
  double decode_ms = 0;
  double round_trip_ms = 0;
};

size_t total_bytes(const std::vector<CorpusFile>& files) {
  size_t bytes = 0;
  for (const auto& file : files) bytes += file.bytes.size();
  return bytes;
}

// Decodes every file once outside the timing, so a codec fault stops the run instead of
// being measured.
bool all_decode(const std::vector<CorpusFile>& files) {
  for (const auto& file : files) {
    auto decoded = decode_entity_file(file.path, file.bytes);
    if (!decoded.ok()) {
      std::fprintf(stderr, "%s does not decode: %s\n", file.path.c_str(),
                   decoded.error().message.c_str());
      return false;
    }
  }
  return true;
}

// Both passes go through best_of_ms with the same run count, and the header printed by run calls
// the result the best of those runs. A file that fails adds nothing, though all_decode has already
// stopped the program on any decode failure.
Measure measure(const std::vector<CorpusFile>& files, size_t runs) {
  Measure result;
  // Field counts and encoded sizes are added into this volatile so each pass leaves an effect that
  // outlives its loop and the work cannot be dropped as unused.
  volatile size_t sink = 0;
  result.decode_ms = best_of_ms(runs, [&] {
    size_t fields = 0;
    for (const auto& file : files) {
      auto decoded = decode_entity_file(file.path, file.bytes);
      fields += decoded.ok() ? decoded.value().fields.size() : 0;
    }
    sink = sink + fields;
  });
  // The round trip encodes each decoded document back under its own path, so this time covers both
  // directions.
  result.round_trip_ms = best_of_ms(runs, [&] {
    size_t bytes = 0;
    for (const auto& file : files) {
      auto decoded = decode_entity_file(file.path, file.bytes);
      if (!decoded.ok()) continue;
      auto encoded = encode_entity_file(file.path, decoded.value());
      bytes += encoded.ok() ? encoded.value().size() : 0;
    }
    sink = sink + bytes;
  });
  return result;
}

// Per-file and throughput figures come from the whole set: for example 10,000 files totalling 5
// MiB in 250 ms print 25.00 us/file and 20.0 MiB/s.
void print_row(const char* who, const char* what, double ms, const std::vector<CorpusFile>& files) {
  const double mib = static_cast<double>(total_bytes(files)) / (1024.0 * 1024.0);
  std::printf("  %-30s %-18s %9.1f ms  %7.2f us/file  %7.1f MiB/s\n", who, what, ms,
              ms * 1000.0 / static_cast<double>(files.size()), mib / (ms / 1000.0));
}

// Each flag must be followed by a value; an unknown flag, or a last flag with no value, fails.
// Text that strtoul cannot read gives 0, which the final check rejects for --count and --runs.
bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--count") options.count = std::strtoul(value, nullptr, 10);
    else if (arg == "--runs") options.runs = std::strtoul(value, nullptr, 10);
    else if (arg == "--data") options.data = value;
    else return false;
  }
  return options.count > 0 && options.runs > 0;
}

// The order matters: the corpus is written and read back, every file is decoded once untimed, then
// our passes run before the Node peer, whose file counts must match ours before any row is
// printed. Bad options exit with 2, any other failure with 1.
int run(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: bench_codec [--count N] [--runs N] [--data DIR]\n");
    return 2;
  }
  // This absolute path is what the corpus writer, the header and the peer's command line all
  // receive.
  const std::filesystem::path data = std::filesystem::absolute(options.data);
  if (auto written = write_corpus(data, options.count); !written.ok()) {
    std::fprintf(stderr, "%s\n", written.error().c_str());
    return 1;
  }
  auto markdown = read_folder(data, "people");
  auto json = read_folder(data, "interactions");
  if (!markdown.ok() || !json.ok()) {
    std::fprintf(stderr, "%s\n", (!markdown.ok() ? markdown.error() : json.error()).c_str());
    return 1;
  }
  if (!all_decode(markdown.value()) || !all_decode(json.value())) return 1;

  std::printf("codec benchmark: %zu Markdown person files (%.1f MiB), %zu JSON interaction files "
              "(%.1f MiB) in %s; best of %zu runs\n",
              markdown.value().size(), static_cast<double>(total_bytes(markdown.value())) / 1048576.0,
              json.value().size(), static_cast<double>(total_bytes(json.value())) / 1048576.0,
              data.string().c_str(), options.runs);
  // Flushed so the header shows before the timed passes and the peer, which take a while.
  std::fflush(stdout);

  const Measure ours_md = measure(markdown.value(), options.runs);
  const Measure ours_json = measure(json.value(), options.runs);
  auto peer = run_peer(BENCH_SOURCE_DIR "/peer", data, options.runs);
  if (!peer.ok()) {
    std::fprintf(stderr, "%s\n", peer.error().c_str());
    return 1;
  }
  // Differing counts would mean the two sides timed different inputs, so the ratios would not
  // compare like with like.
  if (peer.value().markdown_files != markdown.value().size() ||
      peer.value().json_files != json.value().size()) {
    std::fprintf(stderr, "the peer read a different number of files\n");
    return 1;
  }

  print_row("quillory decode_entity_file", "people .md", ours_md.decode_ms, markdown.value());
  print_row("quillory decode + encode", "people .md", ours_md.round_trip_ms, markdown.value());
  print_row("node gray-matter (js-yaml)", "people .md", peer.value().markdown_ms, markdown.value());
  print_row("quillory decode_entity_file", "interactions .json", ours_json.decode_ms, json.value());
  print_row("quillory decode + encode", "interactions .json", ours_json.round_trip_ms, json.value());
  print_row("node JSON.parse", "interactions .json", peer.value().json_ms, json.value());
  std::printf("  (node %s; lower is better; ratios are our decode time over the peer's)\n",
              peer.value().node_version.c_str());
  // A ratio below 1 means our decode was faster: 120 ms against the peer's 200 ms prints 0.600.
  std::printf("md_decode_vs_gray_matter=%.3f\n", ours_md.decode_ms / peer.value().markdown_ms);
  std::printf("json_decode_vs_json_parse=%.3f\n", ours_json.decode_ms / peer.value().json_ms);
  return 0;
}

}  // namespace
}  // namespace quillory::bench

int main(int argc, char** argv) { return quillory::bench::run(argc, argv); }
