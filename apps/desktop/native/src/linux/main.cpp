#include "app/command_table.h"
#include "linux/shell_app.h"

// Runs the shell with the command table; falling off main returns 0.
int main(int argc, char** argv) { quillory::run_shell(argc, argv, quillory::command_table()); }
