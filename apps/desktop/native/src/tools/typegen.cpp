// Prints the page's command types (typegen/typescript.h) and writes them to the given file,
// or, with --check, compares them with it:
//   quillory_typegen --write FILE    writes FILE when it differs
//   quillory_typegen --check FILE    exits 1 when FILE is not what would be written
// Problems with the declarations (a type without a registered shape, a name given twice)
// are printed and exit 2.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/command_table.h"
#include "typegen/typescript.h"

namespace {

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc == 3 ? argv[1] : "";
  if (mode != "--write" && mode != "--check") {
    std::cerr << "usage: quillory_typegen --write FILE | --check FILE\n";
    return 2;
  }
  const std::string path = argv[2];
  auto printed = quillory::typegen::print_command_types(quillory::command_table().definitions());
  if (!printed.ok()) {
    for (const std::string& problem : printed.error()) std::cerr << problem << '\n';
    return 2;
  }
  const std::string& text = printed.value();
  const bool same = file_text(path) == text;
  if (mode == "--check") {
    if (same) return 0;
    std::cerr << path << " is stale: rebuild it with `cmake --build <build folder> --target "
              << "generated_commands`\n";
    return 1;
  }
  if (same) return 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "cannot write " << path << '\n';
    return 2;
  }
  std::cout << "wrote " << path << '\n';
  return 0;
}
