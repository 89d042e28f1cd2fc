/*
 * Turns the command line into an Options value or one error text. parseOptions walks the
 * arguments, splits name from value and hands the text to small parsers that accept it only as a
 * whole and within limits. Parsing stops at the first bad argument. Whether the options fit
 * together is decided after the last one, so their order does not matter, and a repeated option
 * keeps its last value.
 */
#include "selfplay/options.h"

#include <charconv>

#include "engine/tables.h"

namespace velmox::selfplay {
namespace {

// The text must be used up to its end: "12x" stops at the x and is refused, as are an empty text,
// a leading space or plus sign, and a number too large for the type. out may already be written
// when the answer is false, so callers use it only after true.
bool whole(std::string_view text, int64_t lo, int64_t hi, int64_t& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc{} && end == text.data() + text.size() && out >= lo &&
         out <= hi;
}

bool level(std::string_view text, int& out) {
  int64_t v = 0;
  if (!whole(text, 1, 9, v)) return false;
  out = static_cast<int>(v);
  return true;
}

// "L", "W:B" or "A-B" (each side drawn from A..B).
bool levels(std::string_view text, LevelChoice& out) {
  // "3:5" fixes WHITE at 3 and BLACK at 5, with low and high equal. A bad second half can leave
  // the first already stored, which does no harm as parseOptions then returns no options.
  if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
    if (!level(text.substr(0, colon), out.lo[1]) || !level(text.substr(colon + 1), out.lo[2]))
      return false;
    out.hi[1] = out.lo[1];
    out.hi[2] = out.lo[2];
    return true;
  }
  // "2-4" gives both sides the range 2 to 4; "4-2" is refused.
  if (const size_t dash = text.find('-'); dash != std::string_view::npos) {
    int lo = 0, hi = 0;
    if (!level(text.substr(0, dash), lo) || !level(text.substr(dash + 1), hi) || lo > hi)
      return false;
    out.lo[1] = out.lo[2] = lo;
    out.hi[1] = out.hi[2] = hi;
    return true;
  }
  int l = 0;
  if (!level(text, l)) return false;
  out.lo[1] = out.lo[2] = out.hi[1] = out.hi[2] = l;
  return true;
}

// Rows and columns of 0 stand for a random size, a value no accepted size can have. The text is
// split at the first small x, so in "4x8x2" the second part is "8x2" and fails.
bool size(std::string_view text, int& rows, int& cols) {
  if (text == "random") {
    rows = cols = 0;
    return true;
  }
  const size_t x = text.find('x');
  int64_t r = 0, c = 0;
  if (x == std::string_view::npos || !whole(text.substr(0, x), minBoardRows, maxBoardRows, r) ||
      !whole(text.substr(x + 1), minBoardCols, maxBoardCols, c))
    return false;
  rows = static_cast<int>(r);
  cols = static_cast<int>(c);
  return true;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  // Notes that such an option was given at all, even with its default value, for the test against
  // --replay.
  bool newGameOption = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    // Split at the first equals sign, so "--out=a=b" names the file "a=b".
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    if (name == "--help" || name == "-h") {
      o.help = true;
      continue;
    }
    if (name == "--by-move") {
      o.byMove = true;
      continue;
    }
    // A new option that takes a value needs its name here as well as a branch below; the last
    // branch relies on this list, since --replay is the one name left for it.
    static const char* const valued[] = {"--games", "--level",  "--size",   "--seed", "--jobs",
                                         "--out",   "--replay", "--sample", "--from"};
    bool known = false;
    for (const char* v : valued) known = known || name == v;
    if (!known) {
      error = "unknown option " + name;
      return std::nullopt;
    }
    // inlineValue tells "--out=" with nothing behind it from a missing value, so the next argument
    // isn't swallowed in its place.
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return std::nullopt;
      }
      // The next argument is taken as it stands, even if it begins with dashes, and the index
      // moves past it.
      value = args[++i];
    }
    const std::string shown = name + " " + value;
    int64_t n = 0;
    if (name == "--games") {
      if (!whole(value, 1, 100'000'000, n)) {
        error = shown + ": the number of games is 1 to 100000000";
        return std::nullopt;
      }
      o.games = n;
      newGameOption = true;
    } else if (name == "--from") {
      // Half the range leaves room to add the largest number of games, 100000000, without
      // overflow.
      if (!whole(value, 1, INT64_MAX / 2, n)) {
        error = shown + ": the first game's number is 1 or more";
        return std::nullopt;
      }
      o.from = n;
      newGameOption = true;
    } else if (name == "--level") {
      if (!levels(value, o.levels)) {
        error = shown + ": a level is 1 to 9, as L, W:B (per side) or A-B (drawn per game)";
        return std::nullopt;
      }
      newGameOption = true;
    } else if (name == "--size") {
      if (!size(value, o.rows, o.cols)) {
        error = shown + ": a size is RxC with 4 to 6 rows and 4 to 8 columns, or random";
        return std::nullopt;
      }
      newGameOption = true;
    } else if (name == "--seed") {
      uint64_t seed = 0;
      // Parsed as unsigned here because whole works on signed numbers and could not hold the upper
      // half of the seeds. A minus sign is refused.
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (value.empty() || ec != std::errc{} || end != value.data() + value.size()) {
        error = shown + ": a seed is a whole number 0 to 18446744073709551615";
        return std::nullopt;
      }
      o.seed = seed;
      newGameOption = true;
    } else if (name == "--jobs") {
      if (!whole(value, 1, 256, n)) {
        error = shown + ": jobs are 1 to 256";
        return std::nullopt;
      }
      o.jobs = static_cast<int>(n);
    } else if (name == "--sample") {
      if (!whole(value, 0, 1'000'000, n)) {
        error = shown + ": one move in N is checked, N 0 (none) to 1000000";
        return std::nullopt;
      }
      o.sampleEvery = static_cast<int>(n);
    } else if (value.empty()) {
      // Reached by --out and --replay alone. An empty name must be caught, because main takes an
      // empty string to mean that the option was not given.
      error = name + " needs a file name";
      return std::nullopt;
    } else if (name == "--out") {
      o.out = value;
    } else {
      o.replay = value;
    }
  }
  // --jobs, --sample, --out and --by-move still combine with a replay, as they do not change which
  // games are played.
  if (!o.replay.empty() && newGameOption) {
    error =
        "--replay plays the games of its file: --games, --level, --size, --seed and --from do not "
        "apply";
    return std::nullopt;
  }
  return o;
}

// The limits here and in the error texts are plain words and must be changed by hand along with
// the parsing. The 15 sizes are 3 row counts, 4 to 6, times 5 column counts, 4 to 8.
std::string usage() {
  return "usage: velmox-selfplay [options]\n"
         "Plays whole games computer against computer through the real match, checking every\n"
         "move, and prints a summary.\n"
         "  --games N      games to play (100)\n"
         "  --level L      both sides at level L (1-9); W:B a level per side; A-B each side's\n"
         "                 level drawn per game from A to B (3)\n"
         "  --size RxC     4-6 rows by 4-8 columns, or random: each game one of the 15 (random)\n"
         "  --seed S       every game's seed derives from S and its number (1)\n"
         "  --from N       the first game's number (1): machines with one seed take their own\n"
         "                 numbers, and their record files concatenate\n"
         "  --jobs J       games in parallel; the results are the same for any J (1)\n"
         "  --out FILE     one JSON line per game, in game order\n"
         "  --replay FILE  plays recorded games again and reports every move that differs\n"
         "  --sample N     one move in N at levels 1-4 checked against the search as written\n"
         "                 (50; 0: none)\n"
         "  --by-move      thinking time by move number in the summary\n"
         "Ctrl-C once finishes the games under way and prints the summary; twice stops at once.\n"
         "Exit status: 0 no fault, 1 faults or differences found, 2 bad input.\n";
}

}  // namespace velmox::selfplay
