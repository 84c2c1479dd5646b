#include "ui/tk/post.hpp"

#include "ui/tk/interp.hpp"

#include <tcl.h>

#include <mutex>

namespace kelvora::ui::tk {

namespace {

// A Tcl event carrying one posted function; Tcl frees the event itself after the handler returns 1.
struct PostedEvent {
    Tcl_Event header;   // must come first: Tcl sees only this part
    std::function<void()>* fn;
};

std::mutex ui_mutex;
Tcl_ThreadId ui_thread = nullptr;
int ui_interps = 0;

int run_posted(Tcl_Event* ev, int flags) {
    // Posted work runs with the ordinary events (as a zero-delay timer would), not in idle-only passes.
    if (!(flags & (TCL_WINDOW_EVENTS | TCL_FILE_EVENTS | TCL_TIMER_EVENTS))) return 0;
    auto* posted = reinterpret_cast<PostedEvent*>(ev);
    std::function<void()>* fn = posted->fn;
    posted->fn = nullptr;
    if (fn) {
        guarded("posted work", *fn);
        delete fn;
    }
    return 1;
}

}  // namespace

bool post(std::function<void()> fn) {
    std::lock_guard lock(ui_mutex);
    if (!ui_thread) return false;
    auto* ev = reinterpret_cast<PostedEvent*>(Tcl_Alloc(sizeof(PostedEvent)));
    ev->header.proc = &run_posted;
    ev->header.nextPtr = nullptr;
    ev->fn = new std::function<void()>(std::move(fn));
    // Queued while the lock is held, so events from any number of threads keep their posting order.
    Tcl_ThreadQueueEvent(ui_thread, &ev->header, TCL_QUEUE_TAIL);
    Tcl_ThreadAlert(ui_thread);
    return true;
}

namespace detail {
void set_ui_thread(bool present) {
    std::lock_guard lock(ui_mutex);
    ui_interps += present ? 1 : -1;
    ui_thread = ui_interps > 0 ? Tcl_GetCurrentThread() : nullptr;
}
}  // namespace detail

}  // namespace kelvora::ui::tk
