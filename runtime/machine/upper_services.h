// The machine connects the layers: each service that a lower layer calls
// upward becomes the function of the layer that provides it.
#pragma once

namespace basicrt::internal {

// The start of the run, before any other thread: connects every service.
void connect_upper_services();

}  // namespace basicrt::internal
