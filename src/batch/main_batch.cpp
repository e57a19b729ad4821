/*
 * Returns as the process exit status what programMain gives for the batch profile and
 * runBatchProgram.
 */
#include "batch/batch_program.h"
#include "run/program_main.h"

int main() { return tolv::programMain(tolv::batchProfile(), &tolv::runBatchProgram); }
