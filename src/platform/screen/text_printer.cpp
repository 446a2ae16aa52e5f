#include "platform/screen/text_printer.h"

#include "platform/screen/text_format.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {

void TextPrinter::locate(int row, int col) {
  if (row < 1 || row > grid_->rows() || col < 1 || col > grid_->cols()) {
    throw RuntimeError(err::kIllegalFunctionCall);
  }
  row_ = row;
  col_ = col;
  pendingWrap_ = false;
}

void TextPrinter::color(int fg, int bg) { attr_ = makeAttr(fg, bg); }

void TextPrinter::foreground(int fg) { attr_ = makeAttr(fg, attrBackground(attr_)); }

void TextPrinter::newLine() {
  pendingWrap_ = false;
  col_ = 1;
  if (row_ < grid_->rows() || !scrolls_) {
    ++row_;
  } else {
    grid_->scrollUp(0, grid_->rows() - 1, Cell{' ', attr_});
  }
}

void TextPrinter::putChar(uint8_t ch) {
  if (pendingWrap_) newLine();
  grid_->put(row_ - 1, col_ - 1, ch, attr_);
  if (col_ < grid_->cols()) {
    ++col_;
  } else {
    // The cursor waits at the edge so that a line of exactly full width does not leave an
    // empty line behind it.
    pendingWrap_ = true;
  }
}

void TextPrinter::print(std::string_view text, bool endLine) {
  for (char c : text) putChar(static_cast<uint8_t>(c));
  if (endLine) newLine();
}

void TextPrinter::printNumber(long value) { print(numberText(value), false); }

void TextPrinter::nextZone() {
  if (pendingWrap_) {
    newLine();
    return;
  }
  int zone = nextPrintZone(col_ - 1);
  if (zone >= grid_->cols()) {
    newLine();
  } else {
    // The gap is printed as blanks, in the current colours.
    while (col_ < zone + 1) putChar(' ');
  }
}

void TextPrinter::cls() {
  grid_->fillAll(Cell{' ', attr_});
  row_ = 1;
  col_ = 1;
  pendingWrap_ = false;
}

}  // namespace wayfarlex
