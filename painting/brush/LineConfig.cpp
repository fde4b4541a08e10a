// Line configuration.
#include "painting/brush/LineConfig.h"

#include "engine/log/Log.h"
#include "painting/brush/Brush.h"
#include "painting/filters/IFilter.h"

namespace kivvo {

// Reports a missing brush at start without supplying one, and defines Brush's destructor out of
// line.
void LineConfig::Start() {
    if (!Brush) Log::Error("you must provide default Brush tool here ");
}

Brush::~Brush() = default;

}  // namespace kivvo
