#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/system/standard_output.h"
#include "roamr-data/base/standard_output_buffer.h"
#include "roamr-data/commands/command_line.h"
#include "roamr-data/files/temporary_cleanup.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // A reader that goes away ends every command at once and quietly, by SIGPIPE, as the GNU
  // tools end: even when the caller ignored it, so that there is one rule.
  std::signal(SIGPIPE, SIG_DFL);
  // Kept to the end of main: it holds why a write to standard output failed.
  wayfarlex::data::StandardOutputBuffer output;
  std::streambuf* const given = std::cout.rdbuf(&output);
  wayfarlex::data::removeTemporaryOnSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int failed = wayfarlex::data::failureStatus(args);
  int status = failed;
  try {
    status = wayfarlex::data::runDataTool(args, std::cout, std::cerr);
  } catch (const std::exception& error) {
    // Caught, so that the output file's temporary name is removed on the way.
    std::cerr << "roamr-data: " << error.what() << '\n';
    status = failed;
  }
  // A full disk behind standard output is a failure, not a success.
  std::cout.flush();
  const bool written = static_cast<bool>(std::cout);
  std::cout.rdbuf(given);  // which clears the stream's state
  std::string problem;
  // A command that failed has told why already; find's 1 (nothing selected) is no failure.
  const bool succeeded = !wayfarlex::data::failed(args, status);
  if (!written && succeeded) {
    problem = output.error() != 0 ? std::strerror(output.error()) : "write error";
  }
  const std::string closing = wayfarlex::closeStandardOutput();
  if (problem.empty()) problem = closing;
  if (!problem.empty()) {
    std::cerr << "roamr-data: cannot write standard output: " << problem << '\n';
    return failed;
  }
  return status;
}
