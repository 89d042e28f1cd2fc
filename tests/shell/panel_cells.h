// Reading the status panel back from the text screen: a field's characters and the
// attribute of every one of its cells.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/pc/screen.h"

namespace velmox::testing {

inline std::string cellsText(const platform::TextScreen& s, int row, int col, int count) {
  std::string out;
  for (int c = col; c < col + count && c <= platform::screenCols; ++c)
    out += static_cast<char>(platform::screenChar(s, row, c));
  return out;
}

// text at (row, col), every cell of it in attr.
inline ::testing::AssertionResult fieldIs(const platform::TextScreen& s, int row, int col,
                                          std::string_view text, uint8_t attr) {
  const int n = static_cast<int>(text.size());
  const std::string shown = cellsText(s, row, col, n);
  if (shown != text)
    return ::testing::AssertionFailure()
           << "at " << row << "," << col << " \"" << shown << "\", not \"" << text << "\"";
  for (int c = col; c < col + n; ++c) {
    const uint8_t a = platform::screenAttr(s, row, c);
    if (a != attr) {
      char hex[32];
      std::snprintf(hex, sizeof hex, "0x%02X, not 0x%02X", a, attr);
      return ::testing::AssertionFailure() << "attribute at " << row << "," << c << " " << hex;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace velmox::testing
