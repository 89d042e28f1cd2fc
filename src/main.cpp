/*
 * Hands the command line to runProgram and returns its result.
 */
#include "shell/startup.h"

int main(int argc, char** argv) { return velmox::runProgram(argc, argv); }
