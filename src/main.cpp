/*
 * Passes the command line to runProgram, whose result becomes the exit status.
 */
#include "shell/run/program.h"

int main(int argc, char** argv) { return velmox::runProgram(argc, argv); }
