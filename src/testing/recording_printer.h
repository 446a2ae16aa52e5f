#pragma once

#include "testing/test_printer.h"

namespace wayfarlex {

// The test printer under its first name: without faults it only records.
using RecordingPrinter = TestPrinter;

}  // namespace wayfarlex
