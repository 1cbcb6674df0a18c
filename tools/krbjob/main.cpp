// krbjob: drives the engine through the flat PZ_ interface as the windows do, headless, and prints
// what the notify window receives as JSON lines, then a summary line.
#include "Command.h"

int main(int argc, char** argv) { return tools::RunCommand("krbjob", argc, argv); }
