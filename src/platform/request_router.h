// Routing of a worker thread's window requests.
#pragma once
#include <functional>

namespace platform {

// A worker thread may hand its window requests to a router instead (one that has them served in
// a fixed order): while a router is set on the calling thread, RunOnWindowThread passes fn to it,
// and the router returns once fn has run. Null sets the usual way again.
using RequestRouter = void (*)(const std::function<void()>& fn);
void SetThreadRequestRouter(RequestRouter router);

}  // namespace platform
