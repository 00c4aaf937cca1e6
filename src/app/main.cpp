/*
 * Hands the command line to run_cli and returns its exit code.
 */
#include "app/cli.hpp"

int main(int argc, char** argv) { return qx::run_cli(argc, argv); }
