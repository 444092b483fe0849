#pragma once

#include "LookupRequest.h"

#include <functional>

// F1 in a code field: shows the pick-list `frmHLPItem` modally for the request and returns when it has
// closed. `LookupTable` holds the request's table while the list is under way. Afterwards `LookupCode`
// and `LookupName` hold the chosen code and name (both empty after Esc or when nothing was found) and
// `LookupTable` is empty, except after the close box, which leaves the row last moved to and the table.
// The caller copies LookupCode and LookupName into its boxes and empties both.
void ShowLookupList(const LookupRequest& request);

namespace LookupList
{
// Tests replace the window with a scripted handler; an empty handler restores the window. The handler
// is called with `LookupTable` already set and answers through the three variables.
using Handler = std::function<void(const LookupRequest&)>;
void setHandler(Handler handler);
} // namespace LookupList
