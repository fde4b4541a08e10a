// The game's entry point.
#include "app/Game.h"

int main(int argc, char** argv) { return kivvo::RunGame(argc, argv); }
