/*
 * Checks that a printer choice is read into a kind and a target, or refused.
 */
#include "platform/system/printer_spec.h"

#include <gtest/gtest.h>

namespace wayfarlex {
namespace {

TEST(PrinterSpec, ReadsTheThreeKindsAndRefusesTheRest) {
  EXPECT_EQ(parsePrinterSpec("cups"), (PrinterSpec{PrinterKind::kCups, ""}));
  EXPECT_EQ(parsePrinterSpec("cups:Office/duplex"),
            (PrinterSpec{PrinterKind::kCups, "Office/duplex"}));
  EXPECT_EQ(parsePrinterSpec("device:/dev/usb/lp0"),
            (PrinterSpec{PrinterKind::kDevice, "/dev/usb/lp0"}));
  // Only the first colon separates, so the target may contain more.
  EXPECT_EQ(parsePrinterSpec("file:out:1.prn"), (PrinterSpec{PrinterKind::kFile, "out:1.prn"}));
  // Kinds are lower case, and "cups" alone may omit the target.
  for (const char* bad : {"", "cups:", "file:", "device:", "lpt1", "lpt1:x", "FILE:x", "file"}) {
    EXPECT_EQ(parsePrinterSpec(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace wayfarlex
