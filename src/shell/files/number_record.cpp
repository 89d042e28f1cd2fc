/*
 * Turns numbers into the text of a data file and back, through one object whose direction is fixed
 * when it is made. Reading cuts the next token from the input, checks its form and converts it;
 * writing formats the value and appends it with its sign position and blanks. The overloads of
 * number hide the direction, so a caller's sequence of calls defines the file's layout for both.
 */
#include "shell/files/number_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace velmox {

namespace {

constexpr int zoneWidth = 14;

bool isSeparator(char c) {
  return c == ' ' || c == ',' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// [+-] digits [. digits] [E|D [+-] digits], with at least one digit before the exponent.
bool isNumberText(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." alone does
  // not.
  int digits = 0;
  while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    int exponentDigits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == t.size();
}

// The text needs no terminator but must hold at least one character. Anything left over, or a
// value out of T's range, fails and leaves out alone.
template <typename T>
bool parse(const char* text, std::size_t length, T& out) {
  const char* first = text;
  if (*first == '+') ++first;  // from_chars takes a minus only
  T v{};
  const auto [end, ec] = std::from_chars(first, text + length, v, std::chars_format::general);
  if (ec != std::errc() || end != text + length || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// A non-negative value rounded to 7 significant digits, in plain decimal: what %.7g writes
// from 0.0001 up to 10^7 (so every pause the game sets reads as before), and the same
// digits without an exponent outside that range.
std::string plainDecimal(double v) {
  char text[32];
  if (!std::isfinite(v)) {
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
  std::snprintf(text, sizeof text, "%.6e", v);  // d.dddddde[+-]x
  std::string digits = std::string(1, text[0]) + std::string(text + 2, 6);
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  // Drops trailing zeros but keeps the first digit, so that zero comes out as "0".
  digits.erase(std::max<std::size_t>(digits.find_last_not_of('0') + 1, 1));
  // 0.05 has digits "5" and exponent -2, so one zero goes in after the point.
  if (exponent < 0)
    return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  // The count of digits before the point: 12.5 has digits "125" and point 2, and 1500 has "15" and
  // point 4, filled up with two zeros.
  const auto point = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= point) return digits + std::string(point - digits.size(), '0');
  return digits.substr(0, point) + "." + digits.substr(point);
}

}  // namespace

void NumberRecord::beginLine(LineKind kind) {
  kind_ = kind;
  lineStart_ = out_.size();
  lineEmpty_ = true;
}

void NumberRecord::endLine() {
  if (!reading_) out_ += "\r\n";
  lineStart_ = out_.size();
  lineEmpty_ = true;
}

void NumberRecord::put(bool negative, std::string_view digits) {
  // Padding comes before the next number, not after the last, so a line's final number gets none.
  // After " 5 " the next sign position is at offset 14.
  if (kind_ == LineKind::zones && !lineEmpty_) {
    while ((out_.size() - lineStart_) % zoneWidth != 0) out_ += ' ';
  }
  out_ += negative ? '-' : ' ';
  out_ += digits;
  out_ += ' ';
  lineEmpty_ = false;
}

// A refused token is still passed over: at_ already stands behind it when the result is false.
bool NumberRecord::nextToken(char (&buffer)[numberTextLimit], std::size_t& length) {
  while (at_ < in_.size() && isSeparator(in_[at_])) ++at_;
  const std::size_t start = at_;
  while (at_ < in_.size() && !isSeparator(in_[at_])) ++at_;
  const std::string_view token = in_.substr(start, at_ - start);
  if (token.empty() || token.size() >= numberTextLimit || !isNumberText(token)) return false;
  for (std::size_t i = 0; i < token.size(); ++i)
    buffer[i] = token[i] == 'D' || token[i] == 'd' ? 'E' : token[i];
  length = token.size();
  return true;
}

bool NumberRecord::number(int16_t& v, int lo, int hi) {
  if (!reading_) {
    const int x = v;
    // Widened to int first, because -(-32768) does not fit in int16_t.
    put(x < 0, std::to_string(x < 0 ? -x : x));
    return true;
  }
  char buffer[numberTextLimit];
  std::size_t length = 0;
  double x = 0;
  if (!nextToken(buffer, length) || !parse(buffer, length, x)) return false;
  // Rounding comes before the range check: with hi = 2, 2.4 is taken as 2 and 2.5 is refused as 3.
  // The check is made on the double, so the cast below cannot overflow.
  x = std::round(x);
  if (x < lo || x > hi) return false;
  v = static_cast<int16_t>(x);
  return true;
}

bool NumberRecord::number(double& v) {
  if (!reading_) {
    const double whole = std::round(v);
    char digits[numberTextLimit];
    // The largest double has 309 digits before the point, which fits the buffer.
    std::snprintf(digits, sizeof digits, "%.0f", std::fabs(whole));
    put(whole < 0, digits);
    return true;
  }
  char buffer[numberTextLimit];
  std::size_t length = 0;
  return nextToken(buffer, length) && parse(buffer, length, v);
}

bool NumberRecord::number(float& v) {
  if (!reading_) {
    put(v < 0, plainDecimal(std::fabs(static_cast<double>(v))));
    return true;
  }
  char buffer[numberTextLimit];
  std::size_t length = 0;
  return nextToken(buffer, length) && parse(buffer, length, v);
}

}  // namespace velmox
