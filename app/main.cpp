// The executable only hands its command line to the game's entry.
#include "Core/GameMain.h"

int main(int argc, char** argv) { return GameMain(argc, argv); }
