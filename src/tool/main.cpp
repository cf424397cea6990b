/*
 * Passes the arguments after the program name to runTool with cout and cerr, and returns its
 * result as the exit status.
 */
#include "run.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tool::runTool(args, std::cout, std::cerr);
}
