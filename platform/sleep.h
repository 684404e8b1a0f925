// Sleeping the calling thread.
#pragma once
#include <cstdint>

// Sleeps ms milliseconds (interrupted sleeps resume); 0 yields.
void platform_sleep_ms(uint32_t ms);
