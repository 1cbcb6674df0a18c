// krbinspect: prints, as one JSON object, what the engine reads from a card, a card image or a recording.
#include "Command.h"

int main(int argc, char** argv) { return tools::RunCommand("krbinspect", argc, argv); }
