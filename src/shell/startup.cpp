#include "shell/startup.h"

namespace velmox {

int runProgram(int, char**) { return 0; }  // replaced by the start-up sequence

}  // namespace velmox
