/*
 * Entry point that hands the single-file profile and runSingleProgram to programMain and returns
 * its status.
 */
#include "run/program_main.h"
#include "single/single_program.h"

int main() { return tolv::programMain(tolv::singleProfile(), &tolv::runSingleProgram); }
