// The numbers of a data file in order, read from its text or laid out for writing. One
// pass of a file's procedure uses the same calls in both directions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmox {

// zones: every number but a line's last is padded with blanks to the next multiple of 14
// characters; run: numbers follow each other with only their own blanks.
enum class LineKind { zones, run };

class NumberRecord {
 public:
  static constexpr std::size_t numberTextLimit = 400;  // longest number a file may hold

  static NumberRecord reader(std::string_view text) { return NumberRecord(text, true); }
  static NumberRecord writer() { return NumberRecord({}, false); }

  bool reading() const { return reading_; }

  // Writing: starts a line of the kind, or ends it with CR LF. Reading ignores lines:
  // blanks, commas and line ends in any mix separate the numbers.
  void beginLine(LineKind kind);
  void endLine();

  // Reading takes the next number into v and is false, v untouched, when there is none
  // or it is not a number in lo..hi; a fraction in an integer rounds to the nearest.
  // Writing writes v as it stands and is always true.
  bool number(int16_t& v, int lo = INT16_MIN, int hi = INT16_MAX);
  bool number(double& v);  // written as a whole number
  bool number(float& v);   // written in plain decimal, at most 7 significant digits

  // The text written so far.
  const std::string& text() const { return out_; }

 private:
  NumberRecord(std::string_view in, bool reading) : in_(in), reading_(reading) {}
  // The next token in the numeric form of a file, exponent letter D taken as E; false at
  // the end of the text or for anything else.
  bool nextToken(char (&buffer)[numberTextLimit], std::size_t& length);
  // Writes the sign position ("-" or a blank), the digits of |v| and a trailing blank.
  void put(bool negative, std::string_view digits);

  std::string_view in_;
  std::size_t at_ = 0;
  bool reading_;
  std::string out_;
  std::size_t lineStart_ = 0;
  LineKind kind_ = LineKind::run;
  bool lineEmpty_ = true;
};

}  // namespace velmox
