#include "engine/core/thread_priority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace engine {

void lowerThisThreadPriority() {
#if defined(__linux__)
    // On Linux a nice value belongs to the thread, not the process. The lowest nice value rather
    // than an idle class: a busy main thread (no vsync) must slow this work down, not starve it.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
}

} // namespace engine
