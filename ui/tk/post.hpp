// Handing work from any thread to the UI thread. Workers never touch Tcl: they post a function, which
// is queued on the UI thread's Tcl event queue (Tcl_ThreadQueueEvent) and the thread is woken up
// (Tcl_ThreadAlert). Functions posted from one thread run in the order they were posted.
#pragma once
#include <functional>

namespace kelvora::ui::tk {

// Queues `fn` for the UI thread (the thread of the living Interp). Returns false, dropping `fn`, when
// no interpreter exists. An exception thrown by `fn` is reported and the loop goes on.
bool post(std::function<void()> fn);

namespace detail {
// Called by Interp on the UI thread when it is created and deleted.
void set_ui_thread(bool present);
}

}  // namespace kelvora::ui::tk
