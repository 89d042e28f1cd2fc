/*
 * Turns a game record into one line of JSON and reads such a line back. Writing is a single pass
 * that appends to a string. Reading takes two stages: Parser builds a tree of Value nodes and
 * knows only the syntax, then parseRecord() and parseMove() take the fields out through Fields,
 * which checks names, kinds and ranges. The caller's record is filled only once the whole line has
 * passed. Number nodes are views into the line, so the line has to outlive the tree.
 */
#include "selfplay/report/record.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace velmox::selfplay {
namespace {

// Sixteen digits with leading zeros, the exact length hex64() asks for: 255 becomes
// "00000000000000ff". With both quotes and the end mark that takes 19 of the 24 bytes.
void hex(std::string& out, uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(v));
  out += text;
}

// Escapes just the two characters that Parser::string() can undo, so quotes and backslashes come
// back as they were.
void quoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Parser::string() refuses control characters, so the blank keeps the line readable; the
      // character itself is lost.
      out += ' ';  // faults are one-line texts; a control character has no business there
    } else {
      out += c;
    }
  }
  out += '"';
}

// A JSON value as far as records need it: no exponents, no escapes but \" and \\.
struct Value {
  // Tells which of the members below is filled; the others stay empty.
  enum Kind { number, string, array, object } kind = number;
  // Left as text because only the reader of a field knows the wanted type: integer() and real()
  // convert the same digits differently.
  std::string_view numberText;
  std::string text;
  std::vector<Value> items;
  std::vector<std::pair<std::string, Value>> members;
};

// Recursive descent over one position, at_, that only moves forward. A method that fails returns
// false and leaves at_ where it stopped, which is how parse() can name the column.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}
  bool parse(Value& v, std::string& error) {
    if (!value(v, 0)) {
      error = error_ + " at column " + std::to_string(at_ + 1);
      return false;
    }
    // Blanks and tabs may follow the record, but a line end may not: space() does not skip it, so
    // the caller has to strip it first.
    space();
    if (at_ != s_.size()) {
      error = "text after the record at column " + std::to_string(at_ + 1);
      return false;
    }
    return true;
  }

 private:
  void space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t')) ++at_;
  }
  bool fail(const char* what) {
    if (error_.empty()) error_ = what;
    return false;
  }
  bool value(Value& v, int depth) {
    // Four is just what a record needs: the record is at depth 0, its moves list at 1, a move at
    // 2, its chain at 3 and an edge number at 4. The limit also bounds the recursion.
    if (depth > 4) return fail("nesting too deep");
    space();
    if (at_ >= s_.size()) return fail("record ends early");
    const char c = s_[at_];
    if (c == '{') return object(v, depth);
    if (c == '[') return array(v, depth);
    if (c == '"') {
      v.kind = Value::string;
      return string(v.text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      v.kind = Value::number;
      // Takes digits and dots without checking their order. Texts such as "-" or "1.2.3" get
      // through here and are refused in Fields, where from_chars must use up the whole text.
      const size_t start = at_;
      if (s_[at_] == '-') ++at_;
      while (at_ < s_.size() && ((s_[at_] >= '0' && s_[at_] <= '9') || s_[at_] == '.')) ++at_;
      v.numberText = s_.substr(start, at_ - start);
      return true;
    }
    return fail("not a value");
  }
  // Starts on the opening quote, which both callers have checked, and ends just past the closing
  // one.
  bool string(std::string& out) {
    ++at_;
    while (at_ < s_.size() && s_[at_] != '"') {
      if (s_[at_] == '\\') {
        if (++at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\\'))
          return fail("unknown escape in a string");
      } else if (static_cast<unsigned char>(s_[at_]) < 0x20) {
        return fail("control character in a string");
      }
      // After a backslash at_ already stands on the escaped character, so a quote there is copied
      // and does not end the text.
      out += s_[at_++];
    }
    if (at_ >= s_.size()) return fail("string not closed");
    ++at_;
    return true;
  }
  bool array(Value& v, int depth) {
    v.kind = Value::array;
    ++at_;
    space();
    // The empty list is handled before the loop, because the loop demands a value after each comma
    // and so refuses "[1,]".
    if (at_ < s_.size() && s_[at_] == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      v.items.emplace_back();
      // Filled in place: deeper calls grow only the new item's own vectors, so the reference to it
      // stays valid.
      if (!value(v.items.back(), depth + 1)) return false;
      space();
      if (at_ < s_.size() && s_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < s_.size() && s_[at_] == ']') {
        ++at_;
        return true;
      }
      return fail("expected , or ] in a list");
    }
  }
  bool object(Value& v, int depth) {
    v.kind = Value::object;
    ++at_;
    space();
    if (at_ < s_.size() && s_[at_] == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      space();
      if (at_ >= s_.size() || s_[at_] != '"') return fail("expected a field name");
      std::string key;
      if (!string(key)) return false;
      // Fields::get() returns the first match, so a second field of the same name would go
      // unnoticed if it were let in.
      for (const auto& [name, _] : v.members)
        if (name == key) return fail("a field given twice");
      space();
      if (at_ >= s_.size() || s_[at_] != ':') return fail("expected : after a field name");
      ++at_;
      v.members.emplace_back(std::move(key), Value{});
      if (!value(v.members.back().second, depth + 1)) return false;
      space();
      if (at_ < s_.size() && s_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < s_.size() && s_[at_] == '}') {
        ++at_;
        return true;
      }
      return fail("expected , or } in an object");
    }
  }

  std::string_view s_;
  size_t at_ = 0;
  std::string error_;
};

// Typed reads of one object's fields; every field must be read exactly once.
class Fields {
 public:
  // Keeps a reference to the object, so the Value must outlive this. The second argument goes in
  // front of the message, as in "move 3: ".
  Fields(const Value& v, std::string where) : v_(v), where_(std::move(where)) {}
  const Value* get(const char* name) {
    for (const auto& [key, value] : v_.members)
      if (key == name) {
        return &value;
      }
    // Replaces an earlier problem, unlike bad(). The callers stop asking after the first failure,
    // so there is none to lose.
    problem_ = "missing field \"" + std::string(name) + "\"";
    return nullptr;
  }
  bool integer(const char* name, int64_t lo, int64_t hi, int64_t& out) {
    const Value* v = get(name);
    return v && toInteger(*v, name, lo, hi, out);
  }
  // Split from integer() so that the items of a list can be checked under the list's name.
  bool toInteger(const Value& v, const char* name, int64_t lo, int64_t hi, int64_t& out) {
    const auto [end, ec] =
        v.kind == Value::number
            ? std::from_chars(v.numberText.data(), v.numberText.data() + v.numberText.size(), out)
            : std::from_chars_result{nullptr, std::errc::invalid_argument};
    // The whole text must be used up: "1.5" stops at the dot and fails. A number too large for 64
    // bits fails here too, before the range is looked at.
    if (ec != std::errc{} || end != v.numberText.data() + v.numberText.size())
      return bad(name, "is not a whole number");
    if (out < lo || out > hi)
      return bad(name, ("is outside " + std::to_string(lo) + ".." + std::to_string(hi)).c_str());
    return true;
  }
  bool real(const char* name, double& out) {
    const Value* v = get(name);
    if (!v) return false;
    if (v->kind != Value::number) return bad(name, "is not a number");
    const auto [end, ec] =
        std::from_chars(v->numberText.data(), v->numberText.data() + v->numberText.size(), out);
    if (ec != std::errc{} || end != v->numberText.data() + v->numberText.size() || out < 0 ||
        !std::isfinite(out))
      return bad(name, "is not a time");
    return true;
  }
  bool hex64(const char* name, uint64_t& out) {
    const Value* v = get(name);
    if (!v) return false;
    // The length comes first because from_chars below is given 16 characters outright. Its end
    // check then catches any that are not hex digits.
    if (v->kind != Value::string || v->text.size() != 16) return bad(name, "is not 16 hex digits");
    const auto [end, ec] = std::from_chars(v->text.data(), v->text.data() + 16, out, 16);
    if (ec != std::errc{} || end != v->text.data() + 16) return bad(name, "is not 16 hex digits");
    return true;
  }
  // Null means missing or of the wrong kind. problem_ is set either way, so callers need only test
  // the pointer.
  const Value* list(const char* name) {
    const Value* v = get(name);
    if (v && v->kind != Value::array) {
      bad(name, "is not a list");
      return nullptr;
    }
    return v;
  }
  // Call it last. It compares names with the expect() list, so a field that a caller newly reads
  // must be added to that list too, or it is reported as unknown.
  bool done() {
    if (!problem_.empty()) return false;
    for (const auto& [key, _] : v_.members)
      if (!known(key)) {
        problem_ = "unknown field \"" + key + "\"";
        return false;
      }
    return true;
  }
  bool bad(const char* name, const char* what) {
    if (problem_.empty()) problem_ = "field \"" + std::string(name) + "\" " + what;
    return false;
  }
  std::string problem() const { return where_ + problem_; }
  void expect(std::initializer_list<const char*> names) { names_ = names; }

 private:
  bool known(const std::string& key) const {
    for (const char* n : names_)
      if (key == n) return true;
    return false;
  }
  const Value& v_;
  std::string where_;
  std::string problem_;
  std::vector<const char*> names_;
};

// On failure out may be partly filled; parseRecord() then drops the whole record it belongs to.
bool parseMove(const Value& v, size_t index, MoveEntry& out, std::string& error) {
  const std::string where = "move " + std::to_string(index + 1) + ": ";
  if (v.kind != Value::object) {
    error = where + "not an object";
    return false;
  }
  Fields f(v, where);
  f.expect({"side", "chain", "score", "ms", "evals"});
  int64_t side = 0, score = 0, evals = 0;
  // The && chain stops at the first field that fails, which makes that one the reported problem.
  bool ok = f.integer("side", 1, 2, side) && f.integer("score", -32767, 32767, score) &&
            f.real("ms", out.thinkMs) && f.integer("evals", 0, INT64_MAX, evals);
  const Value* chain = ok ? f.list("chain") : nullptr;
  if (chain) {
    // The count is bounded before the loop writes chain[1] up to chain[count]. A list of 12 and 13
    // is stored as 2, 12, 13.
    if (chain->items.size() < 2 || chain->items.size() > maxChainLength) {
      ok = f.bad("chain", "does not hold 2 to 5 edges");
    } else {
      out.chain[0] = static_cast<int16_t>(chain->items.size());
      for (size_t k = 0; ok && k < chain->items.size(); ++k) {
        int64_t e = 0;
        ok = f.toInteger(chain->items[k], "chain", 1, maxEdges, e);
        out.chain[k + 1] = static_cast<int16_t>(e);
      }
    }
  }
  // done() runs only when the known fields were good, so a bad field is reported ahead of an
  // unknown one.
  if (!chain || !ok || !f.done()) {
    error = f.problem();
    return false;
  }
  out.side = static_cast<int>(side);
  out.score = static_cast<int>(score);
  out.evals = evals;
  return true;
}

}  // namespace

std::string toJson(const GameRecord& r) {
  std::string out;
  // A rough estimate that spares reallocations; a longer record still grows as needed.
  out.reserve(128 + r.moves.size() * 64);
  char text[64];
  out += "{\"game\":" + std::to_string(r.game) + ",\"seed\":";
  hex(out, r.seed);
  out += ",\"build\":";
  hex(out, r.build);
  out += ",\"rows\":" + std::to_string(r.rows) + ",\"cols\":" + std::to_string(r.cols) +
         ",\"levels\":[" + std::to_string(r.level[1]) + "," + std::to_string(r.level[2]) +
         "],\"first\":" + std::to_string(r.firstSide) + ",\"winner\":" + std::to_string(r.winner) +
         ",\"rounds\":" + std::to_string(r.rounds) + ",\"sampled\":" + std::to_string(r.sampled) +
         ",\"moves\":[";
  for (size_t i = 0; i < r.moves.size(); ++i) {
    const MoveEntry& m = r.moves[i];
    if (i > 0) out += ',';
    out += "{\"side\":" + std::to_string(m.side) + ",\"chain\":[";
    for (int k = 1; k <= m.chain[0]; ++k) {
      if (k > 1) out += ',';
      out += std::to_string(m.chain[k]);
    }
    // Fixed notation, since the parser knows no exponents. Times are rounded to a thousandth of a
    // millisecond, so 1.23456 is read back as 1.235.
    std::snprintf(text, sizeof text, "%.3f", m.thinkMs);
    out += "],\"score\":" + std::to_string(m.score) + ",\"ms\":" + text +
           ",\"evals\":" + std::to_string(m.evals) + "}";
  }
  out += "],\"faults\":[";
  for (size_t i = 0; i < r.faults.size(); ++i) {
    if (i > 0) out += ',';
    quoted(out, r.faults[i]);
  }
  out += "]}";
  return out;
}

bool parseRecord(std::string_view line, GameRecord& out, std::string& error) {
  // The pointers levels, moves and faults below lead into this tree, so it must stay unchanged
  // until the last of them is used.
  Value v;
  if (!Parser(line).parse(v, error)) return false;
  if (v.kind != Value::object) {
    error = "a record is an object";
    return false;
  }
  Fields f(v, "");
  f.expect({"game", "seed", "build", "rows", "cols", "levels", "first", "winner", "rounds",
            "sampled", "moves", "faults"});
  GameRecord r;
  int64_t game = 0, rows = 0, cols = 0, first = 0, winner = 0, rounds = 0, sampled = 0;
  bool ok = f.integer("game", 1, INT64_MAX, game) && f.hex64("seed", r.seed) &&
            f.hex64("build", r.build) && f.integer("rows", minBoardRows, maxBoardRows, rows) &&
            f.integer("cols", minBoardCols, maxBoardCols, cols) &&
            f.integer("first", 1, 2, first) && f.integer("winner", 0, 2, winner) &&
            f.integer("rounds", 0, 32767, rounds) && f.integer("sampled", 0, 32767, sampled);
  const Value* levels = ok ? f.list("levels") : nullptr;
  if (levels) {
    if (levels->items.size() != 2) {
      ok = f.bad("levels", "does not hold two levels");
    } else {
      // The list counts from 0 and the sides from 1: items[0] goes to level[1]. level[0] is not
      // part of the line and stays 0.
      for (int side = 1; ok && side <= 2; ++side) {
        int64_t level = 0;
        ok = f.toInteger(levels->items[side - 1], "levels", 1, 9, level);
        r.level[side] = static_cast<int>(level);
      }
    }
  }
  // Each list is looked up only when what came before was good, so a null faults pointer stands
  // for a failure in any of these steps.
  const Value* moves = ok && levels ? f.list("moves") : nullptr;
  const Value* faults = moves ? f.list("faults") : nullptr;
  if (!faults || !ok || !f.done()) {
    error = f.problem();
    return false;
  }
  // Moves are decoded after done(), so a problem in the record's own fields is named before one
  // inside a move.
  for (size_t i = 0; i < moves->items.size(); ++i) {
    r.moves.emplace_back();
    if (!parseMove(moves->items[i], i, r.moves.back(), error)) return false;
  }
  for (const Value& fault : faults->items) {
    if (fault.kind != Value::string) {
      error = "field \"faults\" holds something other than texts";
      return false;
    }
    r.faults.push_back(fault.text);
  }
  r.game = game;
  r.rows = static_cast<int>(rows);
  r.cols = static_cast<int>(cols);
  r.firstSide = static_cast<int>(first);
  r.winner = static_cast<int>(winner);
  r.rounds = static_cast<int>(rounds);
  r.sampled = static_cast<int>(sampled);
  // The only write to out: a line that fails leaves the caller's record as it was.
  out = std::move(r);
  return true;
}

// The result is a view into the argument and lives no longer than that text. "clock: late" gives
// "clock"; a text without a colon is its own kind.
std::string_view faultKind(std::string_view fault) {
  const size_t colon = fault.find(':');
  return colon == std::string_view::npos ? fault : fault.substr(0, colon);
}

}  // namespace velmox::selfplay
