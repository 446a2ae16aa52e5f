/*
 * Checks that a printer string splits into a kind and a target, and that unknown, wrongly cased or
 * incomplete strings give nullopt.
 */
#include "platform/devices/printer_choice.h"

#include <gtest/gtest.h>

namespace wayfarlex {
namespace {

TEST(PrinterChoice, ReadsTheThreeKindsAndRefusesTheRest) {
  EXPECT_EQ(parsePrinterChoice("cups"), (PrinterChoice{PrinterKind::kCups, ""}));
  EXPECT_EQ(parsePrinterChoice("cups:Office/duplex"),
            (PrinterChoice{PrinterKind::kCups, "Office/duplex"}));
  EXPECT_EQ(parsePrinterChoice("device:/dev/usb/lp0"),
            (PrinterChoice{PrinterKind::kDevice, "/dev/usb/lp0"}));
  // Only the first colon separates, so the target here keeps its own: "out:1.prn".
  EXPECT_EQ(parsePrinterChoice("file:out:1.prn"), (PrinterChoice{PrinterKind::kFile, "out:1.prn"}));
  for (const char* bad : {"", "cups:", "file:", "device:", "lpt1", "lpt1:x", "FILE:x", "file"}) {
    EXPECT_EQ(parsePrinterChoice(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace wayfarlex
