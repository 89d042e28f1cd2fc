// The product's own texts shown at start and on the status panel.
#pragma once

namespace velmox {

extern const char* const velmoxVersion;
extern const char* const bannerText;
extern const char* const rightsNotices[3];

}  // namespace velmox
