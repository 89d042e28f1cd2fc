/*
 * Defines the product texts; VELMOX_VERSION must be a string literal macro, because the banner
 * joins it to its neighbours at compile time.
 */
#include "shell/banner.h"

namespace velmox {

const char* const velmoxVersion = VELMOX_VERSION;
const char* const bannerText = "VELMOX " VELMOX_VERSION " - A GAME OF CHAINS FOR TWO PLAYERS";
const char* const rightsNotices[3] = {
    "Copyright (C) 2026 the Velmox developers. All rights reserved.",
    "Velmox is provided as is, without warranty of any kind.",
    "You may copy it and give it away unchanged, but not sell it.",
};

}  // namespace velmox
