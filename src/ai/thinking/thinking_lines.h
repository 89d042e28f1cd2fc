// What the thinking display writes on the text screen, one routine per hook, apart from
// the board drawing and the dialogs. Each writes in place and leaves colText set.
#pragma once

#include "ai/search/search_state.h"
#include "ui/board_view.h"
#include "ui/game_context.h"

namespace velmox {

// Start of principal line k (1..10) of the computer's side plySide(1).
ScreenPos principalLineStart(const GameContext& g, int k);
void clearPrincipalLinesOn(GameContext& g);
void showPrincipalLinesOn(GameContext& g, const SearchState& st);
// "EVALS:#########" at column 1 of sideToMove's message line.
void writeEvalCounter(GameContext& g, int64_t evalCount);

// Row of ply p's trace lines: T + p - 1, kept within T..22.
int traceRow(const GameContext& g, int p);
void writeTryLine(GameContext& g, const SearchState& st, int p, bool ok);
void writeWindow(GameContext& g, const SearchState& st, int p);
void writeNodeLine(GameContext& g, const SearchState& st, int p);
void dimTryLineOn(GameContext& g, int p);
void writeFailedTry(GameContext& g, const SearchState& st, int p);
void writeNoMoveFound(GameContext& g);

// n right-aligned in width characters, a minus sign inside the field.
std::string numberField(int64_t n, int width);

}  // namespace velmox
