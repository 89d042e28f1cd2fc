/*
 * Reads and writes the settings, the tallies and a game under way, each through one routine that
 * names its numbers in file order. The same routine serves both directions, as the NumberRecord it
 * gets either fills the variables or prints them. readFile and writeFile wrap such a routine,
 * passed as a function pointer, between the disk and the record. Reading works directly on the
 * caller's Settings and Model, so the order of the calls is both the file format and the order in
 * which state changes.
 */
#include "shell/files/saved_files.h"

#include "util/data_file.h"

namespace velmox {

namespace {

int16_t clampInt(int16_t v, int lo, int hi) {
  return static_cast<int16_t>(v < lo ? lo : (v > hi ? hi : v));
}

bool isColourOfSide(int c) {
  return c >= 2 && c <= 7;
}

// Without colour mode the five colours are set from the fixed ones, whatever the file held. In
// colour mode only values that cannot be used are replaced.
void mendColours(Settings& s) {
  if (s.colorMode == 0) {
    s.colWhiteSide = s.colCyan;
    s.colBlackSide = s.colRed;
    s.colTie = s.colGreen;
    s.colSpare = s.colText;
    s.colReserved = s.colMagenta;
    return;
  }
  if (!isColourOfSide(s.colBlackSide)) s.colBlackSide = s.colRed;
  if (!isColourOfSide(s.colWhiteSide)) s.colWhiteSide = s.colCyan;
  if (!isColourOfSide(s.colTie)) s.colTie = s.colGreen;
  if (s.colSpare != s.colCyan && s.colSpare != s.colText) s.colSpare = s.colText;
  // Comes after the white side's colour is mended, since the spare colour must differ from the
  // final one: if both are colCyan, the spare becomes colText.
  if (s.colSpare == s.colWhiteSide) s.colSpare = s.colSpare == s.colText ? s.colCyan : s.colText;
}

// Edge numbers index the edge tables, counts bound the loops over them: both must fit.
bool edgeNumber(NumberRecord& r, int16_t& v) {
  return r.number(v, 0, maxEdges);
}

// When the file cannot be read, s and m stay as they were. The reader keeps only a view of text,
// so text must live until the pass is done.
void readFile(std::string_view folder, const char* name, Settings& s, Model* m,
              bool (*pass)(NumberRecord&, Settings&, Model*)) {
  std::string text;
  if (!readRegularFile(pathInFolder(folder, name), text)) return;
  NumberRecord r = NumberRecord::reader(text);
  pass(r, s, m);
}

// The whole text is built in memory before the file is replaced. The result of pass can be ignored
// because number does not fail when writing. s is not const, as a pass also corrects values in
// this direction.
void writeFile(std::string_view folder, const char* name, Settings& s, Model* m,
               bool (*pass)(NumberRecord&, Settings&, Model*)) {
  NumberRecord r = NumberRecord::writer();
  pass(r, s, m);
  replaceFile(folder, name, r.text());
}

// These wrappers give the three routines one signature. The model pointer is null for settings and
// scores, and only savedGamePass dereferences it.
bool settingsPass(NumberRecord& r, Settings& s, Model*) {
  return settingsRecord(r, s);
}
bool scoresPass(NumberRecord& r, Settings& s, Model*) {
  return scoresRecord(r, s.tally);
}
bool savedGamePass(NumberRecord& r, Settings& s, Model* m) {
  return savedGameRecord(r, s, *m);
}

}  // namespace

bool settingsRecord(NumberRecord& r, Settings& s) {
  r.beginLine(LineKind::zones);
  // A player type outside 1..2 would name neither a keyboard nor the computer.
  if (!r.number(s.playerType[1], 1, 2) || !r.number(s.playerType[2], 1, 2) ||
      !r.number(s.pauseSeconds) || !r.number(s.level))
    return false;
  r.endLine();
  if (s.pauseSeconds < 0.1f) s.pauseSeconds = 0.1f;
  if (s.pauseSeconds > 9.9f) s.pauseSeconds = 9.9f;
  // maxLevel is not in the file, so it must be set before the settings are read.
  s.level = clampInt(s.level, 1, s.maxLevel);

  r.beginLine(LineKind::zones);
  if (!r.number(s.whiteHomeAtBottom)) return false;
  r.endLine();

  r.beginLine(LineKind::zones);
  if (!r.number(s.colWhiteSide) || !r.number(s.colBlackSide) || !r.number(s.colTie) ||
      !r.number(s.colSpare))
    return false;
  r.endLine();
  // Only reading mends the colours; writing puts them out as they stand.
  if (r.reading()) mendColours(s);
  return true;
}

// The tally goes in index order on one line, and a failing read keeps the entries already taken.
bool scoresRecord(NumberRecord& r, int16_t (&tally)[3]) {
  r.beginLine(LineKind::zones);
  for (int16_t& t : tally)
    if (!r.number(t)) return false;
  r.endLine();
  return true;
}

constexpr double maxClockSeconds = 1e9;

bool savedGameRecord(NumberRecord& r, Settings& s, Model& m) {
  r.beginLine(LineKind::zones);
  for (double* t : {&s.gameTime, &s.sideTime[1], &s.sideTime[2]}) {
    // Kept so that a refused clock gets its old value back; clocks read before it on the line keep
    // their new ones.
    const double before = *t;
    if (!r.number(*t)) return false;
    // Play never reaches 31 years; a clock beyond that can only be a damaged file, and
    // every display turns the seconds into whole numbers.
    if (r.reading() && !(*t <= maxClockSeconds)) {
      *t = before;
      return false;
    }
  }
  r.endLine();
  // A negative clock is repaired to 0 instead of failing the file, and the sides and counters
  // below are treated the same way.
  for (double* t : {&s.gameTime, &s.sideTime[1], &s.sideTime[2]})
    if (*t < 0) *t = 0;

  r.beginLine(LineKind::zones);
  if (!r.number(m.sideToMove) || !r.number(s.firstSide)) return false;
  r.endLine();
  if (m.sideToMove != 1 && m.sideToMove != 2) m.sideToMove = 1;
  if (s.firstSide != 1 && s.firstSide != 2) s.firstSide = 1;

  r.beginLine(LineKind::zones);
  if (!r.number(s.moveNo) || !r.number(s.roundNo)) return false;
  r.endLine();
  if (s.moveNo < 1) s.moveNo = 1;
  if (s.roundNo < 1) s.roundNo = 1;

  // The geometry tables hold boards of 4..6 x 4..8 only; a size outside fails rather than
  // being clamped onto lists made for another board.
  if (r.reading()) geometryChanged(m);
  r.beginLine(LineKind::zones);
  // The edge count is held to 0..maxEdges here, before the edge lists that follow are read.
  if (!r.number(m.boardRows, minBoardRows, maxBoardRows) ||
      !r.number(m.boardCols, minBoardCols, maxBoardCols) || !r.number(m.edgeCount, 0, maxEdges))
    return false;
  r.endLine();
  m.boardRows = clampInt(m.boardRows, minBoardRows, maxBoardRows);
  m.boardCols = clampInt(m.boardCols, minBoardCols, maxBoardCols);

  r.beginLine(LineKind::run);
  for (int16_t& v : m.gameBoard)
    if (!r.number(v)) return false;
  r.endLine();

  r.beginLine(LineKind::run);
  // The loops run with the first subscript fastest and the row slowest. This nesting is the order
  // in the file, so swapping loops would make existing files read wrongly.
  for (int row = 0; row <= maxBoardRows; ++row)
    for (int col = 0; col <= maxBoardCols; ++col)
      for (int d = 0; d <= 4; ++d)
        if (!edgeNumber(r, m.cellEdge[d][col][row])) return false;
  // Element 0 is a count, yet all maxEdges slots follow whatever it says. The number of values in
  // the file is thus the same for every board.
  if (!r.number(m.protectedEdges[0], 0, maxEdges)) return false;
  for (int i = 1; i <= maxEdges; ++i)
    if (!edgeNumber(r, m.protectedEdges[i])) return false;
  r.endLine();

  r.beginLine(LineKind::run);
  for (int e = 0; e <= maxEdges; ++e)
    for (int k = 0; k <= 3; ++k)
      if (!r.number(m.edgeNode[k][e])) return false;
  r.endLine();

  r.beginLine(LineKind::run);
  for (int e = 0; e <= maxEdges; ++e) {
    // Row 0 holds how many neighbours an edge has and rows 1..maxNeighbours their numbers, so the
    // first is checked against maxNeighbours and the others against maxEdges.
    if (!r.number(m.edgeNeighbours[0][e], 0, maxNeighbours)) return false;
    for (int k = 1; k <= maxNeighbours; ++k)
      if (!edgeNumber(r, m.edgeNeighbours[k][e])) return false;
  }
  r.endLine();

  // The ring index of the history: 0 before the first move, then 1..10.
  r.beginLine(LineKind::zones);
  if (!r.number(m.positionHistory[0][0], 0, 10)) return false;
  r.endLine();
  for (int slot = 0; slot <= 10; ++slot) {
    r.beginLine(LineKind::run);
    for (int e = 0; e <= maxEdges; ++e) {
      // The ring index stands in the file twice: on its own line above and again as the first
      // value of slot 0. The second reading overwrites the first, so it gets the same 0..10 check.
      const bool ok = slot == 0 && e == 0 ? r.number(m.positionHistory[0][0], 0, 10)
                                          : r.number(m.positionHistory[slot][e]);
      if (!ok) return false;
    }
    r.endLine();
  }

  r.beginLine(LineKind::zones);
  if (!r.number(s.drawCountdownFlag) || !r.number(s.drawCountdownSide) ||
      !r.number(s.drawCountdownRound) || !r.number(s.drawCountdown[1]) ||
      !r.number(s.drawCountdown[2]))
    return false;
  r.endLine();

  // geometryChanged runs a second time here: the call before the board size covers a read that
  // stops midway, this one a read that has replaced all the lists.
  if (r.reading()) {
    // The chain search's index is derived from the lists just read.
    geometryChanged(m);
    s.resumedGame = -1;
  }
  return true;
}

void settingsFile(FileMode mode, Settings& s, std::string_view folder) {
  if (mode == FileMode::read)
    readFile(folder, settingsFileName, s, nullptr, settingsPass);
  else
    writeFile(folder, settingsFileName, s, nullptr, settingsPass);
}

void readScores(Settings& s, std::string_view folder) {
  readFile(folder, scoresFileName, s, nullptr, scoresPass);
}

void writeScores(const Settings& s, std::string_view folder) {
  NumberRecord r = NumberRecord::writer();
  // scoresRecord takes a reference it could read into, so the const settings lend it a copy of the
  // tally.
  int16_t tally[3] = {s.tally[0], s.tally[1], s.tally[2]};
  scoresRecord(r, tally);
  replaceFile(folder, scoresFileName, r.text());
}

void savedGameFile(FileMode mode, Settings& s, Model& m, std::string_view folder) {
  if (mode == FileMode::read)
    readFile(folder, savedGameFileName, s, &m, savedGamePass);
  else
    writeFile(folder, savedGameFileName, s, &m, savedGamePass);
}

void deleteSavedGame(std::string_view folder) {
  removeFile(folder, savedGameFileName);
}

}  // namespace velmox
