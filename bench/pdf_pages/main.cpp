// PDF page benchmark: how soon a page of a small PDF shows in the real program, under Xvfb,
// rendering in software on two cores, through the end-to-end driver.
//
//   bench_pdf_pages --binary PATH [--rounds N]
//
// Prints `name=value` lines (see measure.py beside this file): the route's answer times for
// the page list and for one page, the time from opening the preview to its first page, and
// the time from a page coming into view to its image on screen.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillory::bench {
namespace {

int run(int argc, char** argv) {
  std::string binary;
  std::string rounds = "10";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    if (arg == "--binary") binary = argv[i + 1];
    else if (arg == "--rounds") rounds = argv[i + 1];
    else binary.clear();
  }
  if (binary.empty() || argc % 2 == 0) {
    std::fprintf(stderr, "usage: bench_pdf_pages --binary PATH [--rounds N]\n");
    return 2;
  }
  std::vector<std::string> args = {"taskset", "-c", "0,1"};
  for (const std::string& arg : {std::string("python3"), std::string(BENCH_SOURCE_DIR) + "/measure.py",
                                 std::string("--binary"), std::filesystem::absolute(binary).string(),
                                 std::string("--rounds"), rounds}) {
    args.push_back(arg);
  }
  std::vector<char*> argv_out;
  for (std::string& arg : args) argv_out.push_back(arg.data());
  argv_out.push_back(nullptr);
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child < 0) return 1;
  if (child == 0) {
    ::execvp(argv_out[0], argv_out.data());
    std::fprintf(stderr, "# taskset is missing: the pages are measured on every core\n");
    ::execvp(argv_out[3], argv_out.data() + 3);
    std::perror("bench_pdf_pages: cannot run the measuring script");
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) < 0) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace
}  // namespace quillory::bench

int main(int argc, char** argv) { return quillory::bench::run(argc, argv); }
