// mkcard: makes sample cards, card images and recordings for the tests and the demo.
#include "Command.h"

int main(int argc, char** argv) { return tools::RunCommand("mkcard", argc, argv); }
