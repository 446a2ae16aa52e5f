#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/system/standard_output.h"
#include "roamr-data/command_line.h"
#include "roamr-data/temporary_cleanup.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  wayfarlex::data::removeTemporaryOnSignals();
  int status = 1;
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    status = wayfarlex::data::runDataTool(args, std::cout, std::cerr);
  } catch (const std::exception& error) {
    // Caught, so that the output file's temporary name is removed on the way.
    std::cerr << "roamr-data: " << error.what() << '\n';
    status = 1;
  }
  // A full disk or a closed pipe behind standard output is a failure, not a success.
  errno = 0;
  std::cout.flush();
  std::string problem;
  // A command that failed has told why already.
  if (!std::cout && status == 0) problem = errno != 0 ? std::strerror(errno) : "write error";
  const std::string closing = wayfarlex::closeStandardOutput();
  if (problem.empty()) problem = closing;
  if (!problem.empty()) {
    std::cerr << "roamr-data: cannot write standard output: " << problem << '\n';
    return 1;
  }
  return status;
}
