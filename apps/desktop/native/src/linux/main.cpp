#include "linux/shell_app.h"

int main(int argc, char** argv) { quillory::run_shell(argc, argv); }
